/*
 * Checks the editor that changes one gene in all selected nektoid files at once. The first two
 * tests call its arithmetic directly: which gene a text stands for, and which spread of values can
 * be reached in whole numbers. The others load files that differ in a single gene, move the value
 * and range bars as a user would, and compare the genes in the state, the changed flags, the bars
 * and the label.
 */
#include "nektoidfiles/geneeditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "nektoidfixture.h"

namespace vmfm {
namespace {

TEST(GeneNumber, ChoosesAGeneFromTheLeadingNumber) {
    struct Case {
        const char* text;
        // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and the result wraps
        // into 0 to 999: -1500 becomes 500, and 999.5 becomes 1000 and then 0. Text without a
        // number counts as 0, but a number beyond 32 bits gives no gene.
        std::optional<int> gene;
    };
    const Case cases[] = {
        {"5", 5},
        {"-1", 999},
        {"1000", 0},
        {"-1500", 500},
        {"2.5", 2},
        {"3.5", 4},
        {" 1", 1},
        {"12abc", 12},
        {"abc", 0},
        {"999.5", 0},
        {"1e9", 0},
        {"1e10", std::nullopt},
        {"-3e9", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ChosenGeneIndex(QString::fromLatin1(c.text)), c.gene);
    }
}

TEST(GeneSpread, FindsTheNearestSpreadThatScalesOntoWholeNumbers) {
    struct Case {
        std::vector<int> values;
        int wanted;
        // Values are scaled about the middle of the lowest and highest. For 100 and 110 that is
        // 105, so spread 12 gives 99 and 111. For 10 and 11 it is 10.5: spread 2 would need 9.5,
        // while 3 gives 9 and 12.
        std::optional<int> spread;
    };
    const Case cases[] = {
        {{100, 110}, 11, 12},              // 99.5 and 110.5 do not fit; 12 does
        {{100, 110}, 9, 8},                // the same downwards
        {{100, 110}, 10, 10},              // no move
        {{100, 105, 110}, 14, 14},         // the middle value stays put
        {{0, 1, 254}, 255, std::nullopt},  // nothing between the current spread and the end fits
        {{0, 255}, 254, 253},              // same parity as the spread
        {{10, 11}, 255, 3},                // far beyond 0 .. 255: the nearest fitting spread instead
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        const auto [lo, hi] = std::minmax_element(c.values.begin(), c.values.end());
        // The second argument is the present spread, highest minus lowest, from which the wanted
        // one is approached.
        EXPECT_EQ(FittingSpread(c.values, *hi - *lo, c.wanted), c.spread);
    }
}

class GeneEditorTest : public test::NektoidFilesTest {
protected:
    GeneEditor& editor() { return *room->geneEditor; }
    QScrollBar* value() { return editor().VsGeneValue; }
    QScrollBar* range() { return editor().VsGeneRange; }
    QString label() { return editor().lblGeneRange->text(); }
    // Files whose gene `gene` has the given values, all else equal; every one selected.
    void loadValues(const std::vector<int>& values, int gene = 7) {
        std::vector<GeneSequence> genes;
        for (int v : values) {
            // The same seed each time, so the files differ in the tested gene alone.
            GeneSequence g = test::GenesFromSeed(5);
            g[static_cast<std::size_t>(gene)] = static_cast<std::uint8_t>(v);
            genes.push_back(g);
        }
        load(folderOf(QStringLiteral("g"), genes));
        groupAll();
        room->groups->comboSpeciateNektoidGroup->setCurrentIndex(0);  // a click checks one line
        {
            // The block ends before the gene number is entered, so the guard is gone when the
            // editor handles that change of text.
            BusyGuard busy(*state);
            for (int i = 0; i < list()->count(); ++i) check(i);
        }
        editor().txtGene->setText(QString::number(gene));
    }
    // Reads the genes from the state and not from the widgets, so it shows what the bars really
    // wrote.
    std::vector<int> geneValues(int gene = 7) const {
        std::vector<int> v;
        for (const GeneSequence& g : state->nektoidFileGenes) v.push_back(g[static_cast<std::size_t>(gene)]);
        return v;
    }
};

TEST_F(GeneEditorTest, OneSelectedEntryShowsItsValueAndMovesIt) {
    loadValues({40, 90});
    // With one entry left there is no spread to change, so the range bar is hidden, and the value
    // bar covers the full 0 to 255.
    check(1, false);
    EXPECT_EQ(label(), QStringLiteral("\nThe chosen gene has a value of 40 within the selected nektoid."));
    EXPECT_TRUE(range()->isHidden());
    EXPECT_FALSE(value()->isHidden());
    EXPECT_EQ(value()->value(), 40);
    EXPECT_EQ(value()->minimum(), 0);
    EXPECT_EQ(value()->maximum(), 255);
    EXPECT_FALSE(editor().cmdZeroGene->isHidden());

    value()->setValue(45);
    EXPECT_EQ(geneValues(), (std::vector<int>{45, 90}));
    EXPECT_EQ(state->nektoidFileChanged, (std::vector<bool>{true, false}));
    EXPECT_EQ(label(), QStringLiteral("\nThe chosen gene has a value of 45 within the selected nektoid."));
}

TEST_F(GeneEditorTest, ThreeEntriesShiftTogether) {
    loadValues({10, 20, 13});
    EXPECT_EQ(label(), QStringLiteral(
                           "\nValues for the chosen gene within the selected nektoids range from 10 to 20."));
    // The bar stands for the middle of the lowest and highest value, not the average. Its ends
    // leave room for half the spread of 10 on either side, hence 5 and 250.
    EXPECT_EQ(value()->value(), 15);
    EXPECT_EQ(value()->minimum(), 5);
    EXPECT_EQ(value()->maximum(), 250);
    EXPECT_EQ(range()->value(), 10);
    EXPECT_FALSE(range()->isHidden());
    value()->setValue(16);
    EXPECT_EQ(geneValues(), (std::vector<int>{11, 21, 14}));
    EXPECT_EQ(state->nektoidFileChanged, std::vector<bool>(3, true));
    // As far as the bar goes, and no further.
    value()->setValue(255);
    EXPECT_EQ(geneValues(), (std::vector<int>{245, 255, 248}));
}

TEST_F(GeneEditorTest, AnOddSpreadStepsByOneEitherWayAndStaysWithinTheBar) {
    // The bar stands at the whole part of the middle: one step up or down moves by one.
    loadValues({10, 13});
    EXPECT_EQ(value()->value(), 11);
    value()->setValue(10);
    EXPECT_EQ(geneValues(), (std::vector<int>{9, 12}));
    value()->setValue(11);
    EXPECT_EQ(geneValues(), (std::vector<int>{10, 13}));
}

TEST_F(GeneEditorTest, AValueNearTheTopStaysWithinTheNarrowedBar) {
    loadValues({252, 255});
    EXPECT_EQ(value()->minimum(), 1);
    // The spread is 3, so the exact ends of the middle are 1.5 and 253.5, and the bar uses their
    // whole parts. The values already touch 255, so the bar starts at its upper end.
    EXPECT_EQ(value()->maximum(), 253);
    EXPECT_EQ(value()->value(), 253);
    value()->setValue(252);
    EXPECT_EQ(geneValues(), (std::vector<int>{251, 254}));
    EXPECT_EQ(value()->value(), 252);
    value()->setValue(253);
    EXPECT_EQ(geneValues(), (std::vector<int>{252, 255}));
}

TEST_F(GeneEditorTest, TheFullSpreadHidesTheValueBar) {
    loadValues({0, 255});
    // With 0 and 255 both in use no shift is possible in either direction.
    EXPECT_TRUE(value()->isHidden());
    EXPECT_FALSE(range()->isHidden());
    EXPECT_EQ(range()->value(), 255);
    // 200 puts 0 at 27.5; the next spread down, 199, scales onto whole numbers.
    range()->setValue(200);
    EXPECT_EQ(geneValues(), (std::vector<int>{28, 227}));
    EXPECT_EQ(range()->value(), 199);
    EXPECT_FALSE(value()->isHidden());  // a shift is possible again
    EXPECT_EQ(value()->value(), 127);
    EXPECT_EQ(state->nektoidFileChanged, std::vector<bool>(2, true));
}

TEST_F(GeneEditorTest, TheSpreadStretchesToTheFirstFittingValue) {
    loadValues({100, 110, 105});
    range()->setValue(11);
    EXPECT_EQ(geneValues(), (std::vector<int>{99, 111, 105}));
    EXPECT_EQ(range()->value(), 12);
    // The value 105 lies in the middle and is not moved by the scaling, so its file does not count
    // as changed.
    EXPECT_EQ(state->nektoidFileChanged, (std::vector<bool>{true, true, false}));
}

TEST_F(GeneEditorTest, ASpreadThatNeverFitsChangesNothing) {
    loadValues({0, 1, 254});
    ASSERT_EQ(range()->value(), 254);
    range()->setValue(255);
    EXPECT_EQ(geneValues(), (std::vector<int>{0, 1, 254}));
    // The range bar falls back to the spread that the values really have.
    EXPECT_EQ(range()->value(), 254);
    EXPECT_EQ(state->nektoidFileChanged, std::vector<bool>(3, false));
}

TEST_F(GeneEditorTest, GeneNumbersStepAndTheResetStateShowsWithoutASelection) {
    loadValues({10, 20});
    editor().txtGene->setText(QStringLiteral("0"));
    EXPECT_TRUE(editor().cmdZeroGene->isHidden());
    editor().cmdIncGene->click();
    // Positive numbers are written with a leading space, which ChosenGeneIndex accepts. The text
    // is not wrapped: below 0 it shows -1, although gene 999 is meant.
    EXPECT_EQ(editor().txtGene->text(), QStringLiteral(" 1"));
    editor().cmdDecGene->click();
    editor().cmdDecGene->click();
    EXPECT_EQ(editor().txtGene->text(), QStringLiteral("-1"));
    EXPECT_FALSE(editor().cmdZeroGene->isHidden());  // gene 999
    editor().txtGene->setText(QStringLiteral("1007"));
    EXPECT_EQ(value()->value(), 15);  // gene 7 again
    editor().cmdZeroGene->click();
    EXPECT_EQ(editor().txtGene->text(), QStringLiteral("0"));

    const QString reset =
        QStringLiteral("\nSelect nektoids in the list on the left, and a gene number above this text.");
    // An empty field means no gene is chosen, unlike text without digits, which stands for gene 0.
    editor().txtGene->setText(QString());
    EXPECT_EQ(label(), reset);
    EXPECT_TRUE(value()->isHidden());
    EXPECT_TRUE(range()->isHidden());
    editor().txtGene->setText(QStringLiteral("7"));
    EXPECT_FALSE(value()->isHidden());
    editor().txtGene->setText(QStringLiteral("3e9"));  // no 32-bit gene number
    EXPECT_EQ(label(), reset);
    editor().txtGene->setText(QStringLiteral("7"));
    check(0, false);
    check(1, false);
    EXPECT_EQ(label(), reset);
    // The many changes of text and selection above must not leave the busy flag set.
    EXPECT_FALSE(state->busyFlag);
}

TEST_F(GeneEditorTest, TheBarsExplainThemselvesWhileTheyHaveTheFocus) {
    // Two different values short of the full spread keep both bars visible; a hidden one could not
    // take the focus.
    loadValues({10, 20});
    w->show();
    QApplication::setActiveWindow(w);
    // Widgets get the focus only in the active window, so the test waits for it and then brings
    // the editor's tab to the front.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->selectTab(5);
    range()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(label().startsWith(QStringLiteral("Use the scrollbar to make the values")));
    value()->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(label().startsWith(QStringLiteral("The scrollbar on the left")));
    editor().txtGene->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(label(), QStringLiteral("Use the scrollbars to change the numeric value of the chosen gene."));
}

}  // namespace
}  // namespace vmfm
