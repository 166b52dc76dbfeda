/*
 * Checks the search that narrows the species threshold to the span in which the loaded files
 * resemble each other. Gene sequences are built so that the number of equal genes in every pair is
 * known beforehand, then the search runs and its message, the scroll bar's limits and the entries
 * of the combo box are compared. The bar counts in per mille and the box shows percent, so 500 on
 * the bar is 50% in the box.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include "nektoidfixture.h"

namespace vmfm {
namespace {

// Genes 0 .. 999 made of runs: {until, value} pairs, each value up to its gene `until`.
GeneSequence Runs(std::initializer_list<std::pair<int, int>> runs) {
    // Starts with zeros, so genes after the last run stay 0. The `until` values must rise and not
    // exceed 1000: {{500, 0}, {1000, 1}} sets genes 0 to 499 to 0 and 500 to 999 to 1.
    GeneSequence g{};
    int from = 0;
    for (const auto& [until, value] : runs) {
        for (int i = from; i < until; ++i) g[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        from = until;
    }
    return g;
}

class NektoidRangeTest : public test::NektoidFilesTest {
protected:
    void SetUp() override {
        NektoidFilesTest::SetUp();
        w->mQuickSpec->setChecked(false);
        // With 1000 genes compared, a count of equal genes is already a per mille value.
        state->geneCompareLimit = 1000;
    }
    QScrollBar* bar() { return room->groups->scrollNektoidSpeciesThreshold; }
    QComboBox* field() { return room->groups->comboNektoidSpeciesThreshold; }
    QStringList items() {
        QStringList texts;
        for (int i = 0; i < field()->count(); ++i) texts << field()->itemText(i);
        return texts;
    }
    // Three files whose pairs agree in `low`, `low` and `high` genes (low < high).
    void loadRange(int low, int high) {
        // Call the files A, B and C. A and B agree up to `high`, A and C up to `low`. B and C also
        // agree up to `low`, since after it 0 meets 2 and then 1 meets 3. For 500 and 700 the
        // counts are 700, 500 and 500.
        load(folderOf(QStringLiteral("r"), {Runs({{1000, 0}}), Runs({{high, 0}, {1000, 1}}),
                                            Runs({{low, 0}, {high, 2}, {1000, 3}})}));
        groupAll();
    }
    void clickPer() { QTest::mouseClick(room->groups->lblNekPer, Qt::LeftButton); }
};

TEST_F(NektoidRangeTest, FiveHundredToSevenHundredGivesElevenStepsOfTwoPercent) {
    loadRange(500, 700);
    app.dialogs.expectMessage(QStringLiteral(
        "Range found.  Listed nektoids all match from 50% to  70% of each other's genetic sequences."));
    clickPer();
    EXPECT_EQ(bar()->minimum(), 500);
    EXPECT_EQ(bar()->maximum(), 700);
    // The span of 200 is cut into ten steps of 20 per mille, and both ends are listed, which makes
    // eleven entries.
    EXPECT_EQ(items(), QStringLiteral("50% 52% 54% 56% 58% 60% 62% 64% 66% 68% 70%").split(QLatin1Char(' ')));
    EXPECT_TRUE(room->nektoidProgressBar1->isHidden());
    // The bar's value was above the new range: it moved to the top and its change reaction ran.
    EXPECT_EQ(bar()->value(), 700);
    EXPECT_FLOAT_EQ(state->nektoidSpeciesThreshold, 70.0f);
    EXPECT_EQ(field()->currentText(), QStringLiteral(" 70%"));
    EXPECT_TRUE(state->nektoidSpeciationPending);

    // A typed value is held within the narrowed range.
    w->selectTab(5);
    // Typed without a percent sign, 20 means 20%, or 200 on the bar. That is below the minimum of
    // 500, so the bar stops there.
    field()->setEditText(QStringLiteral("20"));
    room->groups->validateNektoidSpeciesThreshold();
    EXPECT_EQ(bar()->value(), 500);
}

TEST_F(NektoidRangeTest, ARangeOfFortyFiveTakesStepsOfThree) {
    loadRange(655, 700);
    app.dialogs.expectMessage(QStringLiteral("from 65.5% to  70%"));
    room->groups->findNektoidThresholdRange();
    // A span of 45 has no ten whole steps. Steps of 3 fit exactly: 45 / 3 = 15 steps, so 16
    // entries from 655 to 700.
    ASSERT_EQ(field()->count(), 16);
    EXPECT_EQ(items().mid(0, 3),
              (QStringList{QStringLiteral("65.5%"), QStringLiteral("65.8%"), QStringLiteral("66.1%")}));
    EXPECT_EQ(items().last(), QStringLiteral("70%"));
}

TEST_F(NektoidRangeTest, CountsOverAHundredGenesBecomePerMille) {
    // Lowers the compare limit to 100. The counts 45 and 70 are then out of 100 and are multiplied
    // by ten for the bar.
    w->mQuickSpec->trigger();
    ASSERT_EQ(state->geneCompareLimit, 100);
    loadRange(45, 70);
    app.dialogs.expectMessage(QStringLiteral("from 45% to  70%"));
    room->groups->findNektoidThresholdRange();
    EXPECT_EQ(bar()->minimum(), 450);
    EXPECT_EQ(bar()->maximum(), 700);
}

TEST_F(NektoidRangeTest, IdenticalFilesGiveNoRangeAndTheFullBarBack) {
    loadRange(500, 700);
    app.dialogs.expectMessage(QStringLiteral("Range found."));
    room->groups->findNektoidThresholdRange();
    ASSERT_EQ(bar()->maximum(), 700);

    load(folderOf(QStringLiteral("same"), {Runs({{1000, 4}}), Runs({{1000, 4}})}));
    // Loading gives the full range back already; the search says there is none.
    EXPECT_EQ(bar()->maximum(), 1000);
    // Narrowed by hand, because loading has already restored the bar and the search's own reset
    // would otherwise not show.
    bar()->setRange(100, 200);
    app.dialogs.expectMessage(QStringLiteral(
        "No range found.  Listed nektoids all match  100% of each other's genetic sequences."));
    room->groups->findNektoidThresholdRange();
    EXPECT_EQ(bar()->minimum(), 0);
    EXPECT_EQ(bar()->maximum(), 1000);
    EXPECT_EQ(items(), QStringLiteral("0% 10% 20% 30% 40% 50% 60% 70% 80% 90% 100%").split(QLatin1Char(' ')));
}

TEST_F(NektoidRangeTest, FewerThanTwoFilesHaveNothingToCompareAndKeepTheBar) {
    load(folderOf(QStringLiteral("single"), {Runs({{1000, 4}})}));
    // Kept for comparison: with one file there is no pair, and the search must leave the entries
    // as they are.
    const QStringList before = items();
    app.dialogs.expectMessage(QStringLiteral(
        "There are fewer than two nektoid files in the list, so there is nothing to compare."));
    clickPer();
    EXPECT_EQ(bar()->minimum(), 0);
    EXPECT_EQ(bar()->maximum(), 1000);
    EXPECT_EQ(items(), before);
    EXPECT_EQ(field()->count(), 11);
}

}  // namespace
}  // namespace vmfm
