// Group selection in the pool nektoid list: the criteria of both box lists, the operators,
// the chain of boxes and the item-check handler as the user reaches it.

#include "pooledit/groupselection.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "model/appstate.h"
#include "pooledit/groupcriteria.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poolgrouping.h"
#include "pooledit/selectionslider.h"
#include "pooledit/sliders.h"
#include "support/appfixture.h"
#include "support/listchecks.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

// The values are the segment colour numbers that SetBody stores; the enum is unscoped so that they
// convert to int by themselves.
enum Color { Red = 0, Orange, Yellow, Green, Blue, Purple };

// Two results differ in nothing a case relies on except what its setup changes: genes, body and
// the three measures are fixed. The value 100 for age, length and mass makes the band limits easy
// to work out, for instance 200 x 0.5 = 100.
NektoidRecord Plain(int number) {
    NektoidRecord n = test::MakeNektoid(number, 7u, 3);
    n.genes = test::GenesFromSeed(7u);
    test::SetBody(n, {Red, Green, Blue});
    n.age = 100;
    n.totalLength = 100.0f;
    n.mass = 100.0f;
    return n;
}

// Whether criterion c holds for a candidate j against the clicked nektoid i.
bool Holds(Criterion c, const NektoidRecord& i, const NektoidRecord& j, float threshold = 50.0f,
           std::vector<int> groups = {0, 0}) {
    // The clicked nektoid is entry 0 and the candidate entry 1, so the answer is read from place 1
    // of the result. Only e.first is set; the later boxes keep their defaults and take no part.
    const NektoidRecord neks[2] = {i, j};
    GroupExpression e;
    e.first = c;
    const GroupContext context{neks, groups.data(), 2, 0, threshold, 1000};
    return GroupMatches(context, e)[1] != 0;
}

using Setup = std::function<void(NektoidRecord& i, NektoidRecord& j)>;

// setup receives two fresh Plain nektoids, the clicked i and the candidate j, and changes just
// what the row is about; expected is whether j then joins i.
struct CriterionCase {
    const char* name;
    Criterion criterion;
    Setup setup;
    bool expected;
};

// One row per interesting pair; T = 50 gives the band factors 0.5 and 1.5.
const std::vector<CriterionCase>& CriterionCases() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<CriterionCase> cases = {
        {"individual", Criterion::Individual, [](auto&, auto&) {}, false},
        {"no choice", Criterion::Never, [](auto&, auto&) {}, false},
        {"local: 500 of 1000 genes", Criterion::LocalSpecies,
         [](auto& i, auto& j) { j.genes = test::GenesAgreeing(i.genes, 500, 1000); }, true},
        {"local: 499 of 1000 genes", Criterion::LocalSpecies,
         [](auto& i, auto& j) { j.genes = test::GenesAgreeing(i.genes, 499, 1000); }, false},
        {"age: 200 x .5 reaches 100", Criterion::SimilarAge, [](auto&, auto& j) { j.age = 200; }, true},
        {"age: 201 x .5 passes 100", Criterion::SimilarAge, [](auto&, auto& j) { j.age = 201; }, false},
        {"age: 67 x 1.5 reaches 100", Criterion::SimilarAge, [](auto&, auto& j) { j.age = 67; }, true},
        {"age: 66 x 1.5 falls short", Criterion::SimilarAge, [](auto&, auto& j) { j.age = 66; }, false},
        {"length: 200", Criterion::SimilarLength, [](auto&, auto& j) { j.totalLength = 200.0f; }, true},
        {"length: 200.5", Criterion::SimilarLength, [](auto&, auto& j) { j.totalLength = 200.5f; }, false},
        {"mass: 66.67", Criterion::SimilarMass, [](auto&, auto& j) { j.mass = 66.67f; }, true},
        {"mass: 66.66", Criterion::SimilarMass, [](auto&, auto& j) { j.mass = 66.66f; }, false},
        // 99.999996 as a product, 100 once rounded to a 32-bit float.
        {"mass: 66.666664 x 1.5 rounds to 100", Criterion::SimilarMass,
         [](auto&, auto& j) { j.mass = 66.666664f; }, true},
        {"colors: same set in another order", Criterion::SameColors,
         [](auto&, auto& j) {
             // Green twice and another order: the body still holds the set Red, Green, Blue, and
             // neither repetition nor position counts.
             test::SetBody(j, {Blue, Red, Green, Green});
         },
         true},
        {"colors: one more", Criterion::SameColors,
         [](auto&, auto& j) {
             // Holding all of the clicked nektoid's colours is not enough; a fourth one makes the
             // sets unequal.
             test::SetBody(j, {Red, Green, Blue, Yellow});
         },
         false},
        {"colors: one other", Criterion::SameColors,
         [](auto&, auto& j) {
             // Three distinct colours on both sides, so a comparison of the counts alone would
             // wrongly pass.
             test::SetBody(j, {Red, Green, Purple});
         },
         false},
        {"base color", Criterion::SameBaseColor,
         [](auto&, auto& j) {
             // The base colour is that of the first segment. Length and the other colours differ
             // here and do not matter.
             test::SetBody(j, {Red, Purple});
         },
         true},
        {"base color differs", Criterion::SameBaseColor,
         [](auto&, auto& j) {
             // The same three colours, but Green comes first instead of Red.
             test::SetBody(j, {Green, Red, Blue});
         },
         false},
        // Only the first min(n_i, n_j) distinct colours are compared.
        {"color order: Red Green Blue against Red Green", Criterion::SameColorOrder,
         [](auto& i, auto& j) {
             // The repeated Red is dropped before comparing: Red, Green, Blue against Red, Green,
             // of which the first min(3, 2) = 2 agree. Segment by segment, the second Red would
             // have met Green and failed.
             test::SetBody(i, {Red, Green});
             test::SetBody(j, {Red, Red, Green, Blue});
         },
         true},
        {"color order: Red Blue against Red Green", Criterion::SameColorOrder,
         [](auto& i, auto& j) {
             // Two distinct colours are compared, and the second is Blue against Green; that Green
             // follows later does not help.
             test::SetBody(i, {Red, Green});
             test::SetBody(j, {Red, Blue, Green});
         },
         false},
        {"number of colors", Criterion::SameNumberOfColors,
         [](auto&, auto& j) {
             // Yellow, Purple, Orange are three distinct colours like Red, Green, Blue; the
             // repeated Yellow is counted once and which colours they are plays no part.
             test::SetBody(j, {Yellow, Purple, Yellow, Orange});
         },
         true},
        {"number of colors differs", Criterion::SameNumberOfColors,
         [](auto&, auto& j) { test::SetBody(j, {Yellow}); }, false},
        {"sequence: Red Green Green Green against Red Green", Criterion::SameColorSequence,
         [](auto& i, auto& j) {
             // The shorter body counts as if its last colour went on: Red Green is read as Red
             // Green Green Green and matches.
             test::SetBody(i, {Red, Green});
             test::SetBody(j, {Red, Green, Green, Green});
         },
         true},
        {"sequence: Red Green Red against Red Green", Criterion::SameColorSequence,
         [](auto& i, auto& j) {
             // Carried on, the clicked body is Red Green Green, and its third segment meets Red.
             test::SetBody(i, {Red, Green});
             test::SetBody(j, {Red, Green, Red});
         },
         false},
        {"sequence: the clicked one longer", Criterion::SameColorSequence,
         [](auto& i, auto& j) {
             // The rule works in both directions: here the candidate is the shorter one and its
             // Blue is carried on to the third place.
             test::SetBody(i, {Red, Blue, Blue});
             test::SetBody(j, {Red, Blue});
         },
         true},
        {"sequence: differs early", Criterion::SameColorSequence,
         [](auto& i, auto& j) {
             // The first segments already differ, and the equal second ones cannot make up for it.
             test::SetBody(i, {Red, Blue});
             test::SetBody(j, {Blue, Blue});
         },
         false},
        // A body without segments has no last colour for the other's further segments.
        {"sequence: no segments against three", Criterion::SameColorSequence,
         [](auto&, auto& j) { j.segmentCount = 0; }, false},
        {"sequence: no segments on either", Criterion::SameColorSequence,
         [](auto& i, auto& j) {
             // With no segment on either side there is nothing that could differ, so the two
             // match.
             i.segmentCount = 0;
             j.segmentCount = 0;
         },
         true},
        {"older", Criterion::AgeOrOlder, [](auto&, auto& j) { j.age = 100; }, true},
        {"older: younger", Criterion::AgeOrOlder, [](auto&, auto& j) { j.age = 99; }, false},
        {"younger", Criterion::AgeOrYounger, [](auto&, auto& j) { j.age = 99; }, true},
        {"younger: older", Criterion::AgeOrYounger, [](auto&, auto& j) { j.age = 101; }, false},
        {"length or higher", Criterion::LengthOrHigher, [](auto&, auto& j) { j.totalLength = 101.0f; }, true},
        {"length or higher: lower", Criterion::LengthOrHigher, [](auto&, auto& j) { j.totalLength = 99.0f; },
         false},
        {"length or lower", Criterion::LengthOrLower, [](auto&, auto& j) { j.totalLength = 99.0f; }, true},
        {"length or lower: higher", Criterion::LengthOrLower, [](auto&, auto& j) { j.totalLength = 101.0f; },
         false},
        {"heavier", Criterion::MassOrHeavier, [](auto&, auto& j) { j.mass = 100.0f; }, true},
        {"heavier: lighter", Criterion::MassOrHeavier, [](auto&, auto& j) { j.mass = 99.0f; }, false},
        {"lighter", Criterion::MassOrLighter, [](auto&, auto& j) { j.mass = 99.0f; }, true},
        {"lighter: heavier", Criterion::MassOrLighter, [](auto&, auto& j) { j.mass = 101.0f; }, false},
        {"energy or higher", Criterion::EnergyOrHigher, [](auto& i, auto& j) { j.energy = i.energy + 1; },
         true},
        {"energy or higher: lower", Criterion::EnergyOrHigher,
         [](auto& i, auto& j) { j.energy = i.energy - 1; }, false},
        {"energy or lower", Criterion::EnergyOrLower, [](auto& i, auto& j) { j.energy = i.energy - 1; },
         true},
        {"energy or lower: higher", Criterion::EnergyOrLower,
         [](auto& i, auto& j) { j.energy = i.energy + 1; }, false},
        {"efficiency or higher", Criterion::EfficiencyOrHigher,
         [](auto& i, auto& j) { j.energyEfficiency = i.energyEfficiency + 1; }, true},
        {"efficiency or higher: lower", Criterion::EfficiencyOrHigher,
         [](auto& i, auto& j) { j.energyEfficiency = i.energyEfficiency - 1; }, false},
        {"efficiency or lower", Criterion::EfficiencyOrLower,
         [](auto& i, auto& j) { j.energyEfficiency = i.energyEfficiency - 1; }, true},
        {"efficiency or lower: higher", Criterion::EfficiencyOrLower,
         [](auto& i, auto& j) { j.energyEfficiency = i.energyEfficiency + 1; }, false},
        {"maternal or higher", Criterion::MaternalOrHigher, [](auto&, auto& j) { j.maternalOffspring = 1; },
         true},
        {"maternal or higher: lower", Criterion::MaternalOrHigher,
         [](auto& i, auto&) { i.maternalOffspring = 2; }, false},
        {"maternal or lower", Criterion::MaternalOrLower, [](auto& i, auto&) { i.maternalOffspring = 2; },
         true},
        {"maternal or lower: higher", Criterion::MaternalOrLower,
         [](auto&, auto& j) { j.maternalOffspring = 1; }, false},
        {"paternal or higher", Criterion::PaternalOrHigher, [](auto&, auto& j) { j.paternalOffspring = 3; },
         true},
        {"paternal or higher: lower", Criterion::PaternalOrHigher,
         [](auto& i, auto&) { i.paternalOffspring = 3; }, false},
        {"paternal or lower", Criterion::PaternalOrLower, [](auto& i, auto&) { i.paternalOffspring = 3; },
         true},
        {"paternal or lower: higher", Criterion::PaternalOrLower,
         [](auto&, auto& j) { j.paternalOffspring = 3; }, false},
        {"meals or higher", Criterion::MealsOrHigher, [](auto&, auto& j) { j.mealsEaten = 4; }, true},
        {"meals or higher: lower", Criterion::MealsOrHigher, [](auto& i, auto&) { i.mealsEaten = 4; }, false},
        {"meals or lower", Criterion::MealsOrLower, [](auto& i, auto&) { i.mealsEaten = 4; }, true},
        {"meals or lower: higher", Criterion::MealsOrLower, [](auto&, auto& j) { j.mealsEaten = 4; }, false},
        {"segments", Criterion::SameSegmentCount,
         [](auto&, auto& j) {
             // Three segments like the clicked nektoid, with colours chosen to fail the colour
             // criteria, so only the count can give the match.
             test::SetBody(j, {Purple, Purple, Purple});
         },
         true},
        {"segments differ", Criterion::SameSegmentCount,
         [](auto&, auto& j) {
             test::SetBody(j, {Red, Green});
         },
         false},
    };
    return cases;
}

// Each row starts from two new nektoids, so no setup carries over into the next row.
TEST(GroupCriteria, EveryCriterionOfTheFirstBox) {
    for (const CriterionCase& c : CriterionCases()) {
        SCOPED_TRACE(c.name);
        NektoidRecord i = Plain(0), j = Plain(1);
        c.setup(i, j);
        EXPECT_EQ(Holds(c.criterion, i, j), c.expected);
    }
}

// Both nektoids have the same genes, so the second check can fail only through the group numbers 4
// and 5: the genes are not consulted.
TEST(GroupCriteria, ExtendedSpeciesComparesTheGroupNumbers) {
    EXPECT_TRUE(Holds(Criterion::ExtendedSpecies, Plain(0), Plain(1), 50, {4, 4}));
    EXPECT_FALSE(Holds(Criterion::ExtendedSpecies, Plain(0), Plain(1), 50, {4, 5}));
    // Not yet grouped: every nektoid still carries -1.
    EXPECT_TRUE(Holds(Criterion::ExtendedSpecies, Plain(0), Plain(1), 50, {-1, -1}));
}

// T = 100 asks for equality; T = 0 for a clicked value between 0 and twice the candidate's.
TEST(GroupCriteria, SimilarityBandsAtTheEndsOfTheThreshold) {
    // One row feeds two criteria, age and mass, and expects true only when both hold. A false row
    // therefore has one of them just outside its band, and the other one inside it.
    struct Row {
        float threshold;
        int ageI, ageJ;
        float massI, massJ;
        bool expected;
    };
    // At T = 0 the factors are 0 and 2: a candidate aged 100 accepts a clicked age from 0 to 200,
    // so 200 passes and 201 does not. A candidate aged 0 has the band 0 to 0, which takes 0 and
    // rejects 1. At T = 100 both factors are 1, and a mass of 50.0001 already fails against 50.
    const Row rows[] = {
        {100, 100, 100, 50, 50, true}, {100, 100, 101, 50, 50, false}, {100, 100, 100, 50, 50.0001f, false},
        {0, 200, 100, 0, 0, true},     {0, 201, 100, 0, 0, false},     {0, 0, 100, 0, 0, true},
        {0, 0, 0, 0, 0, true},         {0, 1, 0, 0, 0, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "T " << r.threshold << " age " << r.ageI << "/" << r.ageJ);
        NektoidRecord i = Plain(0), j = Plain(1);
        i.age = r.ageI;
        j.age = r.ageJ;
        i.mass = r.massI;
        j.mass = r.massJ;
        EXPECT_EQ(Holds(Criterion::SimilarAge, i, j, r.threshold) &&
                      Holds(Criterion::SimilarMass, i, j, r.threshold),
                  r.expected);
    }
    // The factors are T / 100 and 2 - T / 100, exact at both ends, so equal values are not lost to
    // rounding at T = 100.
    EXPECT_EQ(BandOf(100).low, 1.0);
    EXPECT_EQ(BandOf(100).high, 1.0);
    EXPECT_EQ(BandOf(0).low, 0.0);
    EXPECT_EQ(BandOf(0).high, 2.0);
}

TEST(GroupCriteria, TheLaterBoxesMapOntoTheFirstBoxCriteria) {
    // The place in this array is the item index in the later boxes, which offer only half of the
    // first box's entries and in their own order. Inserting an item in such a box shifts the ones
    // after it, and the mapping has to follow.
    const Criterion expected[] = {
        Criterion::Never,          Criterion::SimilarAge,         Criterion::SimilarLength,
        Criterion::SimilarMass,    Criterion::SameColors,         Criterion::SameBaseColor,
        Criterion::SameColorOrder, Criterion::SameNumberOfColors, Criterion::SameColorSequence,
        Criterion::AgeOrOlder,     Criterion::AgeOrYounger,       Criterion::MassOrHeavier,
        Criterion::MassOrLighter,  Criterion::SameSegmentCount};
    for (int k = 0; k < 14; ++k) EXPECT_EQ(LaterBoxCriterion(k), expected[k]) << k;
    // -1 is the index of a combo box with nothing chosen. It and an index past the end both become
    // Never instead of reading outside the table.
    EXPECT_EQ(LaterBoxCriterion(-1), Criterion::Never);
    EXPECT_EQ(LaterBoxCriterion(14), Criterion::Never);
    // The first box has 28 items, so 27 is its last valid index.
    EXPECT_EQ(FirstBoxCriterion(27), Criterion::SameSegmentCount);
    EXPECT_EQ(FirstBoxCriterion(28), Criterion::Never);
}

// Blue Blue Red Blue Yellow Red gives Blue, Red, Yellow: a colour is entered where it first
// appears and skipped from then on.
TEST(GroupCriteria, ColorSignatureKeepsTheOrderOfFirstAppearance) {
    NektoidRecord n = Plain(0);
    test::SetBody(n, {Blue, Blue, Red, Blue, Yellow, Red});
    const ColorSignature s = ColorSignatureOf(n);
    ASSERT_EQ(s.count, 3);
    EXPECT_EQ(s.colors[0], Blue);
    EXPECT_EQ(s.colors[1], Red);
    EXPECT_EQ(s.colors[2], Yellow);
    // A count beyond the record reads its 16 segments, the last one included.
    test::SetBody(n,
                  {Blue, Blue, Red, Blue, Yellow, Red, Red, Red, Red, Red, Red, Red, Red, Red, Red, Purple});
    // Purple stands only in the 16th segment, so a count of 4 proves that this one is read, while
    // the 99 must not lead past the end of the segment array.
    n.segmentCount = 99;
    const ColorSignature all = ColorSignatureOf(n);
    ASSERT_EQ(all.count, 4);
    EXPECT_EQ(all.colors[3], Purple);
}

// ---- the boxes and the item-check handler in the window ------------------------------------

class GroupSelectionTest : public ::testing::Test {
protected:
    // The timer is stopped so that grouping advances only when a test calls the tick itself. The
    // dialog record is cleared after opening, so only the test's own dialogs count.
    void SetUp() override {
        window = &app.open();
        timer()->stop();
        editor = window->poolEditor.get();
        selection = editor->groupSelection.get();
        state = &window->state();
        app.dialogs.clear();
    }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    QTimer* timer() const { return window->findChild<QTimer*>(QStringLiteral("tmrMultiTask")); }
    QListWidget* list() const { return editor->lstSpeciatePool; }
    QComboBox* combo(const char* name) const {
        return window->findChild<QComboBox*>(QString::fromLatin1(name));
    }

    // Puts the given nektoids in as the open pool. nekCount has to agree with the vector, and
    // GlobalPool must be in place before the list is filled, since the rows are made from it.
    void open(const std::vector<NektoidRecord>& neks) {
        PoolRecord pool = test::MakePool(0, 0);
        pool.neks = neks;
        pool.nekCount = static_cast<int>(neks.size());
        state->GlobalPool = pool;
        state->poolLoaded = true;
        list()->clear();
        editor->populateSpeciatePoolList();
    }
    // Six nektoids; 0, 2 and 5 of one local species, 1, 3 and 4 of others.
    void openSpecies() {
        // The common ancestor of the kin. Each of them agrees with it in 900 of 1000 genes, so two
        // of them differ from each other in at most 100 + 100 genes and agree in at least 800,
        // which still reaches the threshold of 80 percent set below.
        const GeneSequence base = test::GenesFromSeed(11);
        std::vector<NektoidRecord> neks;
        for (int k = 0; k < 6; ++k) {
            NektoidRecord n = Plain(k);
            const bool kin = k == 0 || k == 2 || k == 5;
            n.genes = kin ? test::GenesAgreeing(base, 900, 1000, static_cast<std::uint32_t>(k))
                          : test::GenesFromSeed(100u + static_cast<std::uint32_t>(k));
            // Positions 0, 100 .. 500 let the width slider tell how far the checked nektoids are
            // spread.
            n.x = static_cast<float>(100 * k);
            neks.push_back(n);
        }
        open(neks);
        state->poolSpeciesThreshold = 80.0f;
    }
    // Goes through the keyboard, so the item-check handler runs as it does for a user, with row i
    // as the current one.
    void userToggles(int i) { test::ToggleByKeyboard(list(), i); }
    std::vector<int> checkedRows() const { return test::CheckedRows(list()); }

    test::AppFixture app;
    frmVmFile* window = nullptr;
    PoolEditor* editor = nullptr;
    PoolGroupSelection* selection = nullptr;
    AppState* state = nullptr;
};

// The names alternate between criterion and operator boxes. The operators start without a choice,
// -1, and it is the first of these that closes the chain: the criteria preset in boxes 1 to 3 stay
// hidden behind it.
TEST_F(GroupSelectionTest, StartUpChoicesShowOnlyTheFirstBoxAndItsOperator) {
    const char* const names[] = {"comboSpeciatePoolGroup0", "comboSpeciatePoolBool0",
                                 "comboSpeciatePoolGroup1", "comboSpeciatePoolBool1",
                                 "comboSpeciatePoolGroup2", "comboSpeciatePoolBool2",
                                 "comboSpeciatePoolGroup3"};
    const int choices[] = {1, -1, 13, -1, 6, -1, 8};
    const bool shown[] = {true, true, false, false, false, false, false};
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(names[k]);
        QComboBox* box = combo(names[k]);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentIndex(), choices[k]);
        EXPECT_EQ(!box->isHidden(), shown[k]);
        // The first box offers 28 criteria, the boxes at odd places 5 operators with the blank
        // one, the later criterion boxes 14.
        EXPECT_EQ(box->count(), k == 0 ? 28 : k % 2 ? 5 : 14);
    }
    QComboBox* bool0 = combo("comboSpeciatePoolBool0");
    EXPECT_EQ(bool0->itemText(0), QString());
    EXPECT_EQ(bool0->itemText(4), QStringLiteral("Eqv"));
    EXPECT_EQ(combo("comboSpeciatePoolGroup1")->itemText(13), QStringLiteral("same segment count."));
    EXPECT_EQ(combo("comboSpeciatePoolGroup2")->itemText(6), QStringLiteral("same color order."));
    EXPECT_EQ(combo("comboSpeciatePoolGroup3")->itemText(8), QStringLiteral("same color sequence."));
}

TEST_F(GroupSelectionTest, EachBoxIsShownWhileEveryBoxBeforeItHasARealChoice) {
    // Leaves out the first criterion box, which never hides; the order is that of the chain.
    auto shown = [this] {
        std::vector<bool> v;
        for (const char* name :
             {"comboSpeciatePoolBool0", "comboSpeciatePoolGroup1", "comboSpeciatePoolBool1",
              "comboSpeciatePoolGroup2", "comboSpeciatePoolBool2", "comboSpeciatePoolGroup3"})
            v.push_back(!combo(name)->isHidden());
        return v;
    };
    // Two boxes appear at once: the operator opens Group1, and since that already holds its preset
    // choice 13, Bool1 opens as well. Bool1 has no choice yet, so the chain ends there.
    selection->comboSpeciatePoolBool0->setCurrentIndex(1);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false, false, false}));
    selection->comboSpeciatePoolBool1->setCurrentIndex(2);
    selection->comboSpeciatePoolBool2->setCurrentIndex(3);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true, true}));
    // A blank criterion closes the chain after it; the hidden boxes keep their choices.
    selection->comboSpeciatePoolGroup1->setCurrentIndex(0);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false, false, false, false}));
    EXPECT_EQ(selection->comboSpeciatePoolBool2->currentIndex(), 3);
    // "Individual" in the first box needs no operator, so even Bool0 disappears.
    editor->comboSpeciatePoolGroup0->setCurrentIndex(0);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false, false, false}));
    EXPECT_FALSE(editor->comboSpeciatePoolGroup0->isHidden());
    // Because the hidden boxes kept their choices, two changes are enough to bring back the whole
    // chain.
    editor->comboSpeciatePoolGroup0->setCurrentIndex(5);
    selection->comboSpeciatePoolGroup1->setCurrentIndex(13);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true, true, true}));
}

TEST_F(GroupSelectionTest, ACheckBySpaceTakesTheLocalSpeciesAlongAndClearingTakesItBack) {
    openSpecies();
    userToggles(2);
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 2, 5}));
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_FALSE(state->busyFlag);
    // The sliders follow the new selection: x 0 .. 500.
    EXPECT_EQ(editor->sliders->SliderSpeciatePoolNektoidWidth->value(), 500);
    // The clearing click is on 5, not on the 2 that was checked: any member of the species takes
    // the whole group back.
    userToggles(5);
    EXPECT_EQ(checkedRows(), std::vector<int>{});
    // Checking rows is a selection only and must not mark the pool as changed.
    EXPECT_FALSE(state->openPoolModified);
}

// A mouse click on the check box of an item that is not the current one acts on that item.
TEST_F(GroupSelectionTest, AMouseClickOnACheckBoxActsOnTheClickedItem) {
    openSpecies();
    // The click goes to a point on the screen, so the list's tab has to be in front and the window
    // shown, with its pending events handled, before the item has a place.
    window->selectTab(3);
    window->show();
    // Row 4 is of another species. Had the handler worked from the old current row, the group
    // checked would not be 0, 2 and 5.
    list()->setCurrentRow(4);
    QCoreApplication::processEvents();
    test::ClickCheckBox(list(), 2);
    EXPECT_EQ(list()->currentRow(), 2);
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 2, 5}));
}

// The operator cases with "local species." in the first box and a blank second criterion.
TEST_F(GroupSelectionTest, OperatorsWithABlankSecondCriterion) {
    struct Row {
        int joiner;
        std::vector<int> checked;
    };
    // A blank second criterion is false for everyone, and that gives the four results. And can
    // never be true; Or and Xor leave the first criterion as it is; Eqv is true where the species
    // differs too, for 1, 3 and 4. The clicked nektoid 2 would fail And and Eqv, but its own mark
    // is left alone.
    const Row rows[] = {
        {1, {2}},           // And: nothing but the clicked item
        {2, {0, 2, 5}},     // Or: its local species
        {3, {0, 2, 5}},     // Xor: the same
        {4, {1, 2, 3, 4}},  // Eqv: exactly the others, the clicked item keeping its own mark
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.joiner);
        // Opening the pool anew clears the checks that the row before left in the list.
        openSpecies();
        selection->comboSpeciatePoolBool0->setCurrentIndex(r.joiner);
        selection->comboSpeciatePoolGroup1->setCurrentIndex(0);
        userToggles(2);
        EXPECT_EQ(checkedRows(), r.checked);
    }
}

// A second criterion, same segment count, against local species: nektoids 1 and 5 have two
// segments, the others three; the clicked nektoid 2 is of the species of 0 and 5.
TEST_F(GroupSelectionTest, OperatorsWithASecondCriterion) {
    struct Row {
        int joiner;
        std::vector<int> checked;
    };
    // Species holds for 0, 2, 5 and segment count for 0, 2, 3, 4. Both are true for 0 and 2,
    // exactly one for 3, 4 and 5, and neither for 1; each expected list follows from these three
    // sets.
    const Row rows[] = {
        {1, {0, 2}},           // And
        {2, {0, 2, 3, 4, 5}},  // Or
        {3, {2, 3, 4, 5}},     // Xor: not 0 (both true); 2 keeps the user's mark
        {4, {0, 1, 2}},        // Eqv: both true or both false
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.joiner);
        openSpecies();
        // The bodies are changed in GlobalPool after the list was filled, and the results depend
        // on it: the click compares the records in the pool, not something stored with the rows.
        test::SetBody(state->GlobalPool.neks[1], {Red, Green});
        test::SetBody(state->GlobalPool.neks[5], {Red, Green});
        selection->comboSpeciatePoolBool0->setCurrentIndex(r.joiner);
        selection->comboSpeciatePoolGroup1->setCurrentIndex(13);  // same segment count.
        userToggles(2);
        EXPECT_EQ(checkedRows(), r.checked);
    }
}

// Four boxes, strictly left to right with no precedence of And:
// ((local species Or same segment count) And same base color) Or same color sequence.
TEST_F(GroupSelectionTest, FourBoxesCombineStrictlyLeftToRight) {
    openSpecies();                                                       // 0, 2, 5 of one species
    // Worked through for the clicked 0, Red Green Blue. 1 fails all four criteria. 2 passes the Or
    // as kin, then loses it at the And because its base is Blue. 3 passes by its three segments
    // and its Red base, 5 as kin with a Red base. 4 fails the first three criteria and comes in by
    // the sequence, its last Blue being matched by carrying on the clicked body.
    test::SetBody(state->GlobalPool.neks[1], {Purple, Red});             // nothing in common
    test::SetBody(state->GlobalPool.neks[2], {Blue, Green, Red});        // kin, but a blue base
    test::SetBody(state->GlobalPool.neks[3], {Red, Blue, Red});          // 3 segments, red base
    test::SetBody(state->GlobalPool.neks[4], {Red, Green, Blue, Blue});  // the sequence, longer
    test::SetBody(state->GlobalPool.neks[5], {Red, Green});              // kin, red base
    selection->comboSpeciatePoolBool0->setCurrentIndex(2);               // Or
    selection->comboSpeciatePoolGroup1->setCurrentIndex(13);             // same segment count.
    selection->comboSpeciatePoolBool1->setCurrentIndex(1);               // And
    selection->comboSpeciatePoolGroup2->setCurrentIndex(5);              // same base color.
    selection->comboSpeciatePoolBool2->setCurrentIndex(2);               // Or
    selection->comboSpeciatePoolGroup3->setCurrentIndex(8);              // same color sequence.
    // An ASSERT, because a hidden last box would drop out of the expression and the result below
    // would mean nothing.
    ASSERT_FALSE(selection->comboSpeciatePoolGroup3->isHidden());
    userToggles(0);
    // 2 would come along if And bound first.
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 3, 4, 5}));

    // A hidden box takes no part: with Bool2 blank, Group3 drops out and 4 stays unchecked.
    userToggles(0);
    // Changed only after the click above has cleared the group. With the shorter expression that
    // click would no longer reach 4, which would then stay checked.
    selection->comboSpeciatePoolBool2->setCurrentIndex(0);
    ASSERT_TRUE(selection->comboSpeciatePoolGroup3->isHidden());
    userToggles(0);
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 3, 5}));
}

TEST_F(GroupSelectionTest, SelectIndividualNektoidsChangesOnlyTheClickedItem) {
    openSpecies();
    editor->comboSpeciatePoolGroup0->setCurrentIndex(0);
    userToggles(2);
    EXPECT_EQ(checkedRows(), std::vector<int>{2});
}

TEST_F(GroupSelectionTest, ACheckWithoutACurrentItemChangesNothingElse) {
    openSpecies();
    // Without a current row the handler has no clicked nektoid to compare with, so the direct
    // change of the check state must stay the only one.
    list()->setCurrentRow(-1);
    list()->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(checkedRows(), std::vector<int>{2});
    // A flag left set here would make the handler ignore every later click.
    EXPECT_FALSE(state->busyFlag);
    // The window still reacts: the next click groups as usual.
    userToggles(0);
    EXPECT_EQ(checkedRows(), (std::vector<int>{0, 2, 5}));
}

// While busyFlag is set the item-check handler returns at once (only the toggled item
// changes and the flag stays set), but the boxes' change handlers still run the chain.
TEST_F(GroupSelectionTest, BusyStopsTheItemCheckButNotTheBoxes) {
    openSpecies();
    state->busyFlag = true;
    userToggles(2);
    EXPECT_EQ(checkedRows(), std::vector<int>{2});
    EXPECT_TRUE(state->busyFlag);
    selection->comboSpeciatePoolBool0->setCurrentIndex(1);
    EXPECT_FALSE(selection->comboSpeciatePoolGroup1->isHidden());
    // Setting the flag by hand stands for a running grouping. Choice 2 then disables the list, and
    // going back to choice 1 enables it although the grouping is still pending.
    state->poolSpeciationPending = true;
    editor->comboSpeciatePoolGroup0->setCurrentIndex(2);
    EXPECT_FALSE(list()->isEnabled());
    editor->comboSpeciatePoolGroup0->setCurrentIndex(1);
    EXPECT_TRUE(list()->isEnabled());
    state->busyFlag = false;
    state->poolSpeciationPending = false;
    EXPECT_EQ(
        editor->comboSpeciatePoolGroup0->toolTip(),
        QStringLiteral("Select or deselect the group of nektoids indicated here by clicking the checkbox "
                       "for a nektoid in the desired group in the list below."));
}

// "extended species." holds the list while a grouping is pending; the timer lets it go when
// the grouping has ended, and a click then takes the whole group.
TEST_F(GroupSelectionTest, ExtendedSpeciesWaitsForThePendingGrouping) {
    openSpecies();
    state->poolSpeciationPending = true;
    editor->comboSpeciatePoolGroup0->setCurrentIndex(2);
    EXPECT_FALSE(list()->isEnabled());
    Speciation& speciation = *window->speciation;
    // The real timer is stopped, so its handler is called directly. Twelve ticks are the limit, so
    // a grouping that never ends fails the ASSERT below instead of hanging the test.
    for (int tick = 0; tick < 12 && !list()->isEnabled(); ++tick) speciation.tmrMultiTask_Timer();
    ASSERT_TRUE(list()->isEnabled());
    EXPECT_FALSE(state->poolSpeciationPending);
    userToggles(0);
    std::vector<int> sameGroup;
    // The row carries its group number under Qt::UserRole. A nektoid not yet grouped has -1, so a
    // number from 0 on shows that the grouping reached the list.
    const int group = list()->item(0)->data(Qt::UserRole).toInt();
    EXPECT_GE(group, 0);
    // The expected rows are collected from the numbers in the list, so the check does not depend
    // on how the six nektoids happen to be grouped.
    for (int k = 0; k < list()->count(); ++k)
        if (list()->item(k)->data(Qt::UserRole).toInt() == group) sameGroup.push_back(k);
    EXPECT_EQ(checkedRows(), sameGroup);

    // Not pending: choosing it leaves the list enabled.
    editor->comboSpeciatePoolGroup0->setCurrentIndex(1);
    // The box goes to 1 first because setting the index it already has emits no signal, and the
    // handler would not run.
    editor->comboSpeciatePoolGroup0->setCurrentIndex(2);
    EXPECT_TRUE(list()->isEnabled());
}

// A click while the grouping is still pending uses the group numbers as they stand.
TEST_F(GroupSelectionTest, ExtendedSpeciesClickDuringAPendingGroupingUsesTheNumbersAsTheyStand) {
    openSpecies();
    // Chosen before the pending flag is set; in the other order the choice would disable the list
    // and the click could not be made.
    editor->comboSpeciatePoolGroup0->setCurrentIndex(2);
    // Rows 0 to 5 get 0, 1, 0, 1, 0, 1, which has nothing to do with their genes, so a click on
    // row 1 can take 3 and 5 along only through these numbers.
    for (int k = 0; k < 6; ++k) list()->item(k)->setData(Qt::UserRole, k % 2);
    state->poolSpeciationPending = true;
    userToggles(1);
    EXPECT_EQ(checkedRows(), (std::vector<int>{1, 3, 5}));
    // The click neither ends nor cancels the grouping, which is still to run.
    EXPECT_TRUE(state->poolSpeciationPending);
}

}  // namespace
}  // namespace vmfm
