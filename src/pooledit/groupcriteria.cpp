/*
 * Decides which nektoids belong to the group of a clicked one. LaterBoxCriterion and
 * FirstBoxCriterion turn combo box items into criteria, from which an expression of a first
 * criterion and joined terms can be made. GroupMatches runs that expression for each nektoid of
 * the context through one Matcher, which holds the clicked nektoid's data and is given the
 * candidates one by one. The result has one entry per nektoid, 1 for a match and 0 otherwise.
 */
#include "pooledit/groupcriteria.h"

#include <algorithm>

#include "model/genes.h"
#include "model/numbers.h"

namespace vmfm {

namespace {

// Indexed by the item number of a later box, so the order here must follow the order of that box's
// items; the numbers differ from those of the first box.
const Criterion kLaterItems[kLaterCriterionItems] = {
    Criterion::Never,          Criterion::SimilarAge,         Criterion::SimilarLength,
    Criterion::SimilarMass,    Criterion::SameColors,         Criterion::SameBaseColor,
    Criterion::SameColorOrder, Criterion::SameNumberOfColors, Criterion::SameColorSequence,
    Criterion::AgeOrOlder,     Criterion::AgeOrYounger,       Criterion::MassOrHeavier,
    Criterion::MassOrLighter,  Criterion::SameSegmentCount,
};

int usedSegments(const NektoidRecord& n) {
    // A count outside the range would make the colour loops read past the segments array.
    return std::clamp(n.segmentCount, 0, kMaxSegments);
}

std::int32_t colorOf(const NektoidRecord& n, int segment) {
    return n.segments[static_cast<std::size_t>(segment)].color;
}

// Integers banded in 64-bit products.
bool similarInt(std::int32_t j, std::int32_t i, const SimilarityBand& band) {
    // The band lies around the candidate's value, not the clicked one's. With a band of 0.9 to 1.1
    // and a clicked value of 100, the candidates 91 to 111 match: 111 x 0.9 is 99.9, still at most
    // 100, and 91 x 1.1 is 100.1, at least 100.
    const double vj = j, vi = i;
    return vj * band.low <= vi && vj * band.high >= vi;
}

// Floats banded in products rounded to 32-bit floats.
bool similarFloat(float j, float i, const SimilarityBand& band) {
    const double vj = j;
    return StoreF32(vj * band.low) <= i && StoreF32(vj * band.high) >= i;
}

// True when both bodies use the same set of colours in whatever order. Signatures hold no colour
// twice, so equal counts and finding each colour of i in j are enough; no search the other way is
// needed.
bool sameColors(const ColorSignature& i, const ColorSignature& j) {
    if (i.count != j.count) return false;
    const std::int32_t* end = j.colors.data() + j.count;
    for (int k = 0; k < i.count; ++k)
        if (std::find(j.colors.data(), end, i.colors[static_cast<std::size_t>(k)]) == end) return false;
    return true;
}

// Compares only the common start of the two signatures: colours 1, 2 match 1, 2, 3 but not 2, 1.
// An empty signature matches every other one.
bool sameColorOrder(const ColorSignature& i, const ColorSignature& j) {
    const int n = std::min(i.count, j.count);
    return std::equal(i.colors.begin(), i.colors.begin() + n, j.colors.begin());
}

// Equal colours position by position over the shorter body; the longer body's further
// segments must all have the colour of the shorter body's last segment. A body without
// segments has no last colour to match.
bool sameColorSequence(const NektoidRecord& i, const NektoidRecord& j) {
    const int si = usedSegments(i), sj = usedSegments(j);
    // From here on either both bodies have segments or neither has.
    if ((si == 0) != (sj == 0)) return false;
    const int m = static_cast<int>(MinNonZero(si, sj));
    for (int k = 0; k < m; ++k)
        if (colorOf(i, k) != colorOf(j, k)) return false;
    const NektoidRecord& longer = si < sj ? j : i;
    const NektoidRecord& shorter = si < sj ? i : j;
    const int from = std::min(si, sj), to = static_cast<int>(MaxOf(si, sj));
    // Bodies of equal length are done. This also catches two empty bodies, for which from - 1
    // below would be -1.
    if (from == to) return true;
    const std::int32_t last = colorOf(shorter, from - 1);
    // Colours 5, 7 match 5, 7, 7, 7, since the tail repeats the last colour 7, but not 5, 7, 7, 5.
    for (int k = from; k < to; ++k)
        if (colorOf(longer, k) != last) return false;
    return true;
}

// Tests one candidate at a time against the clicked nektoid, whose band and signature are worked
// out once in the constructor. It keeps references into the context, which must outlive it, and
// the clicked index must be valid before it is constructed. Call candidate() before holds().
class Matcher {
public:
    explicit Matcher(const GroupContext& c)
        : c_(c), i_(c.neks[c.clicked]), band_(BandOf(c.threshold)), signatureI_(ColorSignatureOf(i_)) {}

    // Prepares the candidate's colour signature when a criterion needs it.
    void candidate(int j, bool needsSignature) {
        j_ = j;
        // When skipped, signatureJ_ still describes an earlier candidate or none, so holds() must
        // not be asked for a colour signature criterion then.
        if (needsSignature) signatureJ_ = ColorSignatureOf(c_.neks[j]);
    }

    bool holds(Criterion criterion) const {
        const NektoidRecord& j = c_.neks[j_];
        const NektoidRecord& i = i_;
        switch (criterion) {
            case Criterion::Never:
            case Criterion::Individual:
                return false;
            case Criterion::LocalSpecies:
                return GenesSimilar(j.genes, i.genes, c_.threshold, c_.geneCompareLimit);
            case Criterion::ExtendedSpecies:
                // Relies on the group numbers already in the context; nothing is compared gene by
                // gene here.
                return c_.groups[j_] == c_.groups[c_.clicked];
            case Criterion::SimilarAge:
                return similarInt(j.age, i.age, band_);
            case Criterion::SimilarLength:
                return similarFloat(j.totalLength, i.totalLength, band_);
            case Criterion::SimilarMass:
                return similarFloat(j.mass, i.mass, band_);
            case Criterion::SameColors:
                return sameColors(signatureI_, signatureJ_);
            case Criterion::SameBaseColor:
                return colorOf(j, 0) == colorOf(i, 0);
            case Criterion::SameColorOrder:
                return sameColorOrder(signatureI_, signatureJ_);
            case Criterion::SameNumberOfColors:
                return signatureJ_.count == signatureI_.count;
            case Criterion::SameColorSequence:
                return j_ == c_.clicked || sameColorSequence(i, j);
            case Criterion::AgeOrOlder:
                // This and the following one-sided comparisons include equality, so the clicked
                // nektoid meets its own bound.
                return j.age >= i.age;
            case Criterion::AgeOrYounger:
                return j.age <= i.age;
            case Criterion::LengthOrHigher:
                return j.totalLength >= i.totalLength;
            case Criterion::LengthOrLower:
                return j.totalLength <= i.totalLength;
            case Criterion::MassOrHeavier:
                return j.mass >= i.mass;
            case Criterion::MassOrLighter:
                return j.mass <= i.mass;
            case Criterion::EnergyOrHigher:
                return j.energy >= i.energy;
            case Criterion::EnergyOrLower:
                return j.energy <= i.energy;
            case Criterion::EfficiencyOrHigher:
                return j.energyEfficiency >= i.energyEfficiency;
            case Criterion::EfficiencyOrLower:
                return j.energyEfficiency <= i.energyEfficiency;
            case Criterion::MaternalOrHigher:
                return j.maternalOffspring >= i.maternalOffspring;
            case Criterion::MaternalOrLower:
                return j.maternalOffspring <= i.maternalOffspring;
            case Criterion::PaternalOrHigher:
                return j.paternalOffspring >= i.paternalOffspring;
            case Criterion::PaternalOrLower:
                return j.paternalOffspring <= i.paternalOffspring;
            case Criterion::MealsOrHigher:
                return j.mealsEaten >= i.mealsEaten;
            case Criterion::MealsOrLower:
                return j.mealsEaten <= i.mealsEaten;
            case Criterion::SameSegmentCount:
                return j.segmentCount == i.segmentCount;
        }
        return false;
    }

private:
    const GroupContext& c_;
    const NektoidRecord& i_;
    SimilarityBand band_;
    ColorSignature signatureI_;
    ColorSignature signatureJ_;
    int j_ = 0;
};

// Must name every criterion for which holds() reads signatureJ_; one left out would be judged by a
// stale signature.
bool needsSignature(Criterion c) {
    return c == Criterion::SameColors || c == Criterion::SameColorOrder || c == Criterion::SameNumberOfColors;
}

}  // namespace

Criterion LaterBoxCriterion(int item) {
    // A box without a choice has item -1, which yields a criterion that matches nothing.
    if (item < 0 || item >= kLaterCriterionItems) return Criterion::Never;
    return kLaterItems[item];
}

Criterion FirstBoxCriterion(int item) {
    if (item < 0 || item >= kFirstCriterionItems) return Criterion::Never;
    // The item number is used as the enumerator's value, so the first enumerators of Criterion
    // must stay in the order of the first box's items.
    return static_cast<Criterion>(item);
}

// Collects the distinct colours in the order in which they first appear along the body: segments
// coloured 3, 3, 5, 3 give 3, 5 with a count of 2.
ColorSignature ColorSignatureOf(const NektoidRecord& n) {
    ColorSignature s;
    const int segments = usedSegments(n);
    for (int k = 0; k < segments; ++k) {
        const std::int32_t c = colorOf(n, k);
        const std::int32_t* begin = s.colors.data();
        if (std::find(begin, begin + s.count, c) == begin + s.count)
            s.colors[static_cast<std::size_t>(s.count++)] = c;
    }
    return s;
}

// A threshold of 90 gives a spread of 0.1 and the factors 0.9 and 1.1; at 100 both factors are 1
// and only equal values are similar.
SimilarityBand BandOf(float threshold) {
    const double spread = (100.0 - static_cast<double>(threshold)) / 100.0;
    return {1.0 - spread, 1.0 + spread};
}

std::vector<char> GroupMatches(const GroupContext& context, const GroupExpression& expression) {
    std::vector<char> out(static_cast<std::size_t>(std::max(context.count, 0)), 0);
    // Without a valid clicked nektoid nothing matches; the test has to come before the Matcher,
    // which reads that record at once.
    if (context.clicked < 0 || context.clicked >= context.count) return out;
    bool signatures = needsSignature(expression.first);
    // One signature criterion anywhere in the expression is enough to have the signature made for
    // each candidate.
    for (const auto& term : expression.terms) signatures = signatures || needsSignature(term.criterion);

    Matcher matcher(context);
    for (int j = 0; j < context.count; ++j) {
        matcher.candidate(j, signatures);
        // The running result starts with the first criterion, and each term is joined to it
        // without precedence: A Or B And C means (A Or B) And C.
        bool combined = matcher.holds(expression.first);
        for (const auto& term : expression.terms) {
            // Strictly left to right; a term that cannot change the result is not evaluated.
            switch (term.joiner) {
                case Joiner::And:
                    combined = combined && matcher.holds(term.criterion);
                    break;
                case Joiner::Or:
                    combined = combined || matcher.holds(term.criterion);
                    break;
                case Joiner::Xor:
                    // Unlike And and Or, Xor and Eqv depend on both sides, so their term is
                    // evaluated every time.
                    combined = combined != matcher.holds(term.criterion);
                    break;
                case Joiner::Eqv:
                    combined = combined == matcher.holds(term.criterion);
                    break;
                case Joiner::None:
                    // A term without a joiner leaves the result as it is, and the terms after it
                    // still count.
                    break;
            }
        }
        // The clicked nektoid gets no special treatment: with Never as the only criterion its own
        // entry is 0 too.
        out[static_cast<std::size_t>(j)] = combined ? 1 : 0;
    }
    return out;
}

}  // namespace vmfm
