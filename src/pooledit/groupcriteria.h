#pragma once
// The rules of the nektoid list's group selection, free of the window: which nektoids j a
// click on nektoid i takes along, by a left-to-right expression of up to four criteria
// (the first box's criteria, and the shorter list of the three boxes after it) joined by
// And, Or, Xor and Eqv.

#include <array>
#include <cstdint>
#include <vector>

#include "model/records.h"

namespace vmfm {

// Items of the first criterion box, comboSpeciatePoolGroup0.
enum class Criterion : int {
    Never = -1,  // no choice
    Individual = 0,
    LocalSpecies,
    ExtendedSpecies,
    SimilarAge,
    SimilarLength,
    SimilarMass,
    SameColors,
    SameBaseColor,
    SameColorOrder,
    SameNumberOfColors,
    SameColorSequence,
    AgeOrOlder,
    AgeOrYounger,
    LengthOrHigher,
    LengthOrLower,
    MassOrHeavier,
    MassOrLighter,
    EnergyOrHigher,
    EnergyOrLower,
    EfficiencyOrHigher,
    EfficiencyOrLower,
    MaternalOrHigher,
    MaternalOrLower,
    PaternalOrHigher,
    PaternalOrLower,
    MealsOrHigher,
    MealsOrLower,
    SameSegmentCount,
};
constexpr int kFirstCriterionItems = 28;
constexpr int kLaterCriterionItems = 14;

// The criterion of an item of comboSpeciatePoolGroup1 .. 3 (item 0 is blank: Never).
Criterion LaterBoxCriterion(int item);
// The criterion of an item of comboSpeciatePoolGroup0 (anything outside it: Never).
Criterion FirstBoxCriterion(int item);

// Items of the operator boxes comboSpeciatePoolBool0 .. 2.
enum class Joiner : int { None = 0, And = 1, Or = 2, Xor = 3, Eqv = 4 };

// A nektoid's distinct segment colours in order of first appearance from segment 0.
struct ColorSignature {
    std::array<std::int32_t, kMaxSegments> colors{};
    int count = 0;
};
ColorSignature ColorSignatureOf(const NektoidRecord& n);

// Factors of the "similar" criteria from the species threshold T (percent): a candidate is
// similar when value(j) x low <= value(i) <= value(j) x high.
struct SimilarityBand {
    double low = 1, high = 1;
};
SimilarityBand BandOf(float threshold);

// The expression as the visible boxes make it: the first criterion, then each further
// criterion with the operator before it.
struct GroupExpression {
    struct Term {
        Joiner joiner = Joiner::None;
        Criterion criterion = Criterion::Never;
    };
    Criterion first = Criterion::Never;
    std::vector<Term> terms;  // at most three
};

// What the criteria compare: the nektoids of the list, their group numbers (list data) and
// the clicked one.
struct GroupContext {
    const NektoidRecord* neks = nullptr;
    const int* groups = nullptr;  // one per nektoid
    int count = 0;
    int clicked = 0;
    float threshold = 0;  // poolSpeciesThreshold
    int geneCompareLimit = 1000;
};

// One flag per nektoid: whether the expression holds for it against the clicked nektoid.
std::vector<char> GroupMatches(const GroupContext& context, const GroupExpression& expression);

}  // namespace vmfm
