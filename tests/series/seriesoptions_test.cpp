// The Pool Series Options menu: its items, check marks, prompts and the modes they set.

#include "series/seriesoptions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenu>
#include <functional>

#include "support/appfixture.h"

namespace vmfm::test {
namespace {

// Opens the application window through the fixture, clicks items of the series menu and checks the
// check marks, captions and stored modes that follow. Prompts are scripted: a test queues the
// answers it expects to need, then triggers the item, so queueing must come before the click. The
// helpers pair these two steps for the two items that ask something, and the expect functions
// compare the menu's look with the values behind it. Each test starts on its own fixture, but
// steps within a test build on one another, since the window keeps its modes between clicks.
class SeriesOptionsTest : public ::testing::Test {
protected:
    AppFixture app;
    // Both pointers are borrowed: the window comes from app, and options is held by the window's
    // seriesOptions. They are set in SetUp and stay on the first window even if a test opens
    // another.
    frmVmFile* window = nullptr;
    SeriesOptions* options = nullptr;
    void SetUp() override {
        window = &app.open();
        options = window->seriesOptions.get();
    }
    // An answer still queued here means a prompt the test expected never came up. This is how the
    // helpers prove that a click really asked its question.
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    // findChild searches by object name through nested children and gives null when nothing
    // matches, so callers must check the result before using it.
    QAction* item(const char* name) const { return window->findChild<QAction*>(QString::fromLatin1(name)); }

    // Clicks mSeriesGroup with the given answer to its prompt.
    void group(const QString& answer) {
        // The expected text is a fragment of the prompt, not the whole of it; the full wording is
        // compared once in GroupingPromptAndItsAnswers.
        app.dialogs.expectInput(QStringLiteral("1 = Group Nektoids by Genetic Similarity (Slow)"), answer);
        options->mSeriesGroup->trigger();
    }
    // Clicks mFeedColor; a second answer is given only when the second prompt is expected.
    void feedColor(const QString& colour, const QString* mode = nullptr) {
        // Answers are queued in the order the prompts appear, colour first and mode second. A null
        // mode pointer means no second prompt is expected, while a pointer to an empty QString
        // still queues one, answered with nothing.
        app.dialogs.expectInput(QStringLiteral("Feed nektoids containing what color?"), colour);
        if (mode)
            app.dialogs.expectInput(QStringLiteral("Please select one of the following options"), *mode);
        options->mFeedColor->trigger();
    }
    // The mode is the number typed less one, with -1 for off. It is read both from the window's
    // state and through options, so the two must agree, and groupAtStart must follow the check
    // mark.
    void expectGrouping(bool checked, const char* caption, int mode) {
        EXPECT_EQ(options->mSeriesGroup->isChecked(), checked);
        EXPECT_EQ(options->mSeriesGroup->text(), QString::fromLatin1(caption));
        EXPECT_EQ(window->state().seriesGroupMode, mode);
        EXPECT_EQ(options->groupMode(), mode);
        EXPECT_EQ(options->groupAtStart(), checked);
    }
    // Colour and mode are passed apart from checked because being off does not clear both: the
    // item can be off with colour -1 and mode 2, or with colour 0 and mode -1.
    void expectColourFeeding(bool checked, const char* caption, int colour, int mode) {
        EXPECT_EQ(options->mFeedColor->isChecked(), checked);
        EXPECT_EQ(options->mFeedColor->text(), QString::fromLatin1(caption));
        EXPECT_EQ(options->feedColor(), colour);
        EXPECT_EQ(options->feedMode(), mode);
        EXPECT_EQ(options->feedsByColor(), checked);
    }
};

TEST_F(SeriesOptionsTest, FreshStartShowsTheDesignsMarksInMenuOrder) {
    // The submenu follows Quick Speciate and Enable All Menu Items.
    const QList<QAction*> optionsItems = window->mOptions->actions();
    // Asserted rather than expected because the next lines index the list.
    ASSERT_EQ(optionsItems.size(), 3);
    EXPECT_EQ(optionsItems[2], options->mPSO->menuAction());
    EXPECT_EQ(optionsItems[2]->objectName(), QStringLiteral("mPSO"));
    EXPECT_EQ(optionsItems[2]->text(), QStringLiteral("&Pool Series Options"));

    struct Row {
        const char* name;
        const char* caption;
        bool checked;
    };
    // Rows are compared by position, so the table's order is the menu's order; an item added to
    // the menu needs its row at the same place.
    const Row rows[] = {
        {"mNoStill", "&Eliminate Stillborns", true},
        {"mNoOld", "&Always Start with Room for New Nektoids", false},
        {"mSeriesGroup", "&Group Nektoids at Start", false},
        {"mFeedColor", "Feed N&ektoids by Color", false},
        {"mSeriesFeedAll", "&Feed All Nektoids at Start", false},
        {"mSeriesFeedHungry", "Feed &Hungry Nektoids", false},
        {"mSeriesFeedFed", "Feed Nektoids &That Have Eaten Food Bits", false},
        {"mSeriesGatherFood", "Gather Food at &start", false},
        {"mSeriesCloneSuccessful", "Clone Successful Nektoids at Start", true},
        {"mRestoreYouth", "&Restore Youth at Start", false},
        {"mCloneWhenExtinct", "&Clone and Retry on Pool Extinction", true},
        {"mNoFoodEaten", "Reset Number of Food &Bits Eaten", false},
        {"mNoOffspring", "Reset Number of &Offspring", false},
        {"mSeriesAddFood", "Add Food Near &Youngest Nektoids", true},
        {"mSeriesGravity", "Gravitate Toward Center on &Load", true},
        {"mSeriesNoMutants", "Delete &Minorities Before Saving", false},
        {"mSeriesDeleteStarters", "Delete Starter N&ektoids Before Saving", false},
        {"mDrainEdge", "&Drain Nektoid Energy Near Pool's Edge", false},
        {"mSeriesExtinction", "Allow Pool-Wide E&xtinction", false},
    };
    const QList<QAction*> items = options->mPSO->actions();
    // Equal sizes keep rows[k] inside the array in the loop below, so a mismatch has to stop the
    // test here.
    ASSERT_EQ(items.size(), static_cast<qsizetype>(std::size(rows)));
    for (qsizetype k = 0; k < items.size(); ++k) {
        const Row& row = rows[k];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(items[k]->objectName(), QString::fromLatin1(row.name));
        EXPECT_EQ(items[k]->text(), QString::fromLatin1(row.caption));
        EXPECT_EQ(items[k]->isChecked(), row.checked);
        EXPECT_FALSE(items[k]->isSeparator());
        EXPECT_TRUE(items[k]->isEnabled());
    }
    // Counting from 0, position 15 is mSeriesNoMutants, which opens the submenu. It carries no
    // mark of its own; the four items inside it do.
    EXPECT_EQ(items[15]->menu(), options->mSeriesNoMutants);
    EXPECT_FALSE(items[15]->isCheckable());

    const char* const minorities[][2] = {{"mSeriesNoMutantsBySegmentCount", "By Number of Segments"},
                                         {"mSeriesNoMutantsByBranching", "By Branching Order"},
                                         {"mSeriesNoMutantsByColorOrder", "By Color Order"},
                                         {"mSeriesNoMutantsByColors", "By Colors"}};
    const QList<QAction*> sub = options->mSeriesNoMutants->actions();
    ASSERT_EQ(sub.size(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(sub[k]->objectName(), QString::fromLatin1(minorities[k][0]));
        EXPECT_EQ(sub[k]->text(), QString::fromLatin1(minorities[k][1]));
        EXPECT_TRUE(sub[k]->isCheckable());
        EXPECT_FALSE(sub[k]->isChecked());
    }

    expectGrouping(false, "&Group Nektoids at Start", -1);
    expectColourFeeding(false, "Feed N&ektoids by Color", -1, -1);
    EXPECT_TRUE(options->eliminateStillborns());
    EXPECT_TRUE(options->cloneWhenExtinct());
    EXPECT_TRUE(options->addFoodNearYoungest());
    EXPECT_TRUE(options->gravity());
    EXPECT_FALSE(options->anyMinorities());
}

TEST_F(SeriesOptionsTest, EachCheckMarkItemTurnsOverAndBackWithoutAPrompt) {
    using Read = std::function<bool()>;
    // Pairs each item with a way to read its setting. mSeriesGroup and mFeedColor are left out
    // because they open prompts, and mSeriesCloneSuccessful is read straight from its check mark.
    const std::pair<const char*, Read> items[] = {
        {"mNoStill", [&] { return options->eliminateStillborns(); }},
        {"mNoOld", [&] { return options->startWithRoom(); }},
        {"mSeriesFeedAll", [&] { return options->feedAllAtStart(); }},
        {"mSeriesFeedHungry", [&] { return options->feedHungry(); }},
        {"mSeriesFeedFed", [&] { return options->feedFed(); }},
        {"mSeriesGatherFood", [&] { return options->gatherFoodAtStart(); }},
        {"mSeriesCloneSuccessful", [&] { return options->mSeriesCloneSuccessful->isChecked(); }},
        {"mRestoreYouth", [&] { return options->restoreYouth(); }},
        {"mCloneWhenExtinct", [&] { return options->cloneWhenExtinct(); }},
        {"mNoFoodEaten", [&] { return options->resetMeals(); }},
        {"mNoOffspring", [&] { return options->resetOffspring(); }},
        {"mSeriesAddFood", [&] { return options->addFoodNearYoungest(); }},
        {"mSeriesGravity", [&] { return options->gravity(); }},
        {"mSeriesNoMutantsBySegmentCount", [&] { return options->minoritiesBySegmentCount(); }},
        {"mSeriesNoMutantsByBranching", [&] { return options->minoritiesByBranching(); }},
        {"mSeriesNoMutantsByColorOrder", [&] { return options->minoritiesByColorOrder(); }},
        {"mSeriesNoMutantsByColors", [&] { return options->minoritiesByColors(); }},
        {"mSeriesDeleteStarters", [&] { return options->deleteStarters(); }},
        {"mDrainEdge", [&] { return options->drainEdge(); }},
        {"mSeriesExtinction", [&] { return options->allowExtinction(); }},
    };
    for (const auto& [name, read] : items) {
        SCOPED_TRACE(name);
        QAction* a = item(name);
        ASSERT_NE(a, nullptr);
        // Starting from the mark found lets one loop serve items that begin on and items that
        // begin off. Two triggers bring each back to where it began.
        const bool start = a->isChecked();
        EXPECT_EQ(read(), start);
        a->trigger();
        EXPECT_EQ(a->isChecked(), !start);
        EXPECT_EQ(read(), !start);
        // The busy flag does not hold the toggles back.
        window->state().busyFlag = true;
        a->trigger();
        // Lowered again at once so that the next item's first trigger runs with the flag down.
        window->state().busyFlag = false;
        EXPECT_EQ(a->isChecked(), start);
        EXPECT_EQ(read(), start);
    }
    // One check after the loop covers all the triggers above, since the list of shown prompts
    // grows through the test.
    EXPECT_TRUE(app.dialogs.shown().empty());

    // The loop left the four minority items off, so this single mark is what makes anyMinorities
    // true.
    options->mSeriesNoMutantsByColors->trigger();
    EXPECT_TRUE(options->anyMinorities());
}

TEST_F(SeriesOptionsTest, GroupingPromptAndItsAnswers) {
    group(QStringLiteral("None"));
    const auto& prompt = app.dialogs.last();
    EXPECT_EQ(prompt.text,
              QStringLiteral("Please select one of the following options, and enter the "
                             "corresponding number.\n1 = Group Nektoids by Genetic Similarity "
                             "(Slow)\n2 = Group Nektoids by Segment Count\n3 = Group Nektoids by "
                             "Color\n4 = Group Arbitrarily (Fastest)"));
    EXPECT_EQ(prompt.title, QStringLiteral("Select Nektoid Grouping Mode"));
    EXPECT_EQ(prompt.proposed, QStringLiteral("None"));
    expectGrouping(false, "&Group Nektoids at Start", -1);

    struct Case {
        const char* answer;
        bool checked;
        const char* caption;
        int mode;
    };
    // The mode is the number less one: 2 gives mode 1, and 2.5 gives 1.5, which rounds to 2. For
    // .5 the result is -0.5, which counts as off and is not rounded up to mode 0. Reading stops at
    // the first character that does not belong to a number, so 3x counts as 3. Mode 3 shows the
    // same caption as off, so there the check mark and the mode tell them apart.
    const Case cases[] = {
        {"2", true, "&Group Nektoids by Segment Count", 1},
        {"4", true, "&Group Nektoids at Start", 3},
        {" 3 ", true, "&Group Nektoids by Color", 2},
        {"2.5", true, "&Group Nektoids by Color", 2},  // 1.5 rounds to 2
        {"1", true, "&Group Nektoids by Genetic Similarity", 0},
        {"1 2", false, "&Group Nektoids at Start", -1},  // blanks inside are ignored: 12
        {"0", false, "&Group Nektoids at Start", -1},
        {"5", false, "&Group Nektoids at Start", -1},
        {"-1", false, "&Group Nektoids at Start", -1},
        {".5", false, "&Group Nektoids at Start", -1},
        {"None", false, "&Group Nektoids at Start", -1},
        {"3x", true, "&Group Nektoids by Color", 2},
        {"99999999", false, "&Group Nektoids at Start", -1},  // beyond 16 bits
    };
    // The cases share one window, so each starts from the result of the one before. That matters
    // for the order: 1 2 follows 1, and so has to turn an active mode off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        group(QString::fromLatin1(c.answer));
        expectGrouping(c.checked, c.caption, c.mode);
    }
}

TEST_F(SeriesOptionsTest, GroupingCancelOrNothingTypedChangesNothing) {
    // Blanks while off cannot tell unchanged from turned off; the second loop, which starts from
    // mode 1, does. The word None, by contrast, turns grouping off.
    for (const char* blank : {"", "   "}) {
        group(QString::fromLatin1(blank));
        expectGrouping(false, "&Group Nektoids at Start", -1);
    }
    group(QStringLiteral("2"));
    for (const char* blank : {"", "  "}) {
        SCOPED_TRACE(blank);
        group(QString::fromLatin1(blank));
        expectGrouping(true, "&Group Nektoids by Segment Count", 1);
    }
}

TEST_F(SeriesOptionsTest, ColourPromptsAndTheirAnswers) {
    const QString two = QStringLiteral("2");
    feedColor(QStringLiteral("Blue"), &two);
    const auto& shown = app.dialogs.shown();
    // Both prompts must have been shown before shown[1] can be read.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Feed nektoids containing what color?\n(enter one of... red, orange, "
                             "yellow, green, blue, purple, or none to turn off.)"));
    EXPECT_EQ(shown[0].title, QStringLiteral("Choose Color"));
    EXPECT_EQ(shown[0].proposed, QStringLiteral("None"));
    EXPECT_EQ(shown[1].text,
              QStringLiteral("Please select one of the following options, and enter the "
                             "corresponding number.\n1 = Feed Completely Blue Nektoids\n2 = Feed "
                             "Blue Headed Nektoids\n3 = Feed Nektoids with Blue Parts\n4 = Feed "
                             "Partially Blue Nektoids"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Select Color Feeding Mode"));
    EXPECT_EQ(shown[1].proposed, QStringLiteral("2"));  // off until now
    // Colours count from 0 in the order the prompt lists them, so blue is 4 and purple is 5. The
    // mode is the answer less one, so 2 gives 1.
    expectColourFeeding(true, "Feed Blue Headed N&ektoids", 4, 1);

    struct Case {
        const char* colour;
        const char* mode;
        bool checked;
        const char* caption;
        int colourValue;
        int modeValue;
    };
    // A digit typed as the colour is the stored value itself, so 0 is red and 3 is green, whereas
    // the mode answer counts from 1. Letters match by their first one, in either case and after
    // leading blanks, as Y and Purple show. Halves go to the even neighbour: here 1.5 gives 0.5
    // and then 0, while 2.5 in the grouping prompt goes up to 2.
    const Case cases[] = {
        {"black", "3", true, "Feed N&ektoids with Blue Parts", 4, 2},  // any b is Blue
        {"0", "1", true, "Feed Completely Red N&ektoids", 0, 0},
        {" Purple", " 4 ", true, "Feed Partially Purple N&ektoids", 5, 3},
        {"Y", "2", true, "Feed Yellow Headed N&ektoids", 2, 1},
        {"orange", "1.5", true, "Feed Completely Orange N&ektoids", 1, 0},  // 0.5 rounds to even 0
        {"3", "1", true, "Feed Completely Green N&ektoids", 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        const QString mode = QString::fromLatin1(c.mode);
        feedColor(QString::fromLatin1(c.colour), &mode);
        expectColourFeeding(c.checked, c.caption, c.colourValue, c.modeValue);
    }
}

TEST_F(SeriesOptionsTest, ColourAnswersThatTurnColourFeedingOff) {
    // An unknown colour ends at the first prompt and leaves the mode as it was.
    for (const char* answer : {"none", "7", "   ", "", "white"}) {
        SCOPED_TRACE(answer);
        const QString two = QStringLiteral("3");
        // Colour feeding is switched on anew for each answer, so that turning it off is a visible
        // change. The answer 3 stores mode 2, the value that must survive below.
        feedColor(QStringLiteral("green"), &two);
        expectColourFeeding(true, "Feed N&ektoids with Green Parts", 3, 2);
        // No mode is passed, so a second prompt here would be one the test did not expect.
        feedColor(QString::fromLatin1(answer));
        expectColourFeeding(false, "Feed N&ektoids by Color", -1, 2);
    }
    // At the second prompt: the colour stays, the mode goes; the series then feeds by no colour.
    for (const char* answer : {"", "0", "5", "x"}) {
        SCOPED_TRACE(answer);
        const QString mode = QString::fromLatin1(answer);
        // Nothing typed, a number outside 1 to 4 and a non-number end alike. Red stays stored as
        // 0, yet feedsByColor is false, since a colour without a mode does not count. Unlike the
        // grouping prompt, an empty answer here changes the setting.
        feedColor(QStringLiteral("red"), &mode);
        expectColourFeeding(false, "Feed N&ektoids by Color", 0, -1);
    }
}

TEST_F(SeriesOptionsTest, TheModePromptProposesTheCurrentMode) {
    const QString three = QStringLiteral("3");
    feedColor(QStringLiteral("red"), &three);
    // With no mode stored the proposal is 2. Once one is stored it is the mode plus one, so the
    // answer 3, kept as mode 2, comes back as 3 below.
    EXPECT_EQ(app.dialogs.last().proposed, QStringLiteral("2"));
    feedColor(QStringLiteral("red"), &three);
    EXPECT_EQ(app.dialogs.last().proposed, QStringLiteral("3"));
    // Off by the first prompt: the mode, and so the proposal, stays.
    feedColor(QStringLiteral("none"));
    const QString one = QStringLiteral("1");
    feedColor(QStringLiteral("red"), &one);
    EXPECT_EQ(app.dialogs.last().proposed, QStringLiteral("3"));
    // A null QString stands for a cancelled second prompt, which sets the mode to -1. The proposal
    // then falls back to 2 instead of showing the 1 answered just before.
    const QString cancel;
    feedColor(QStringLiteral("red"), &cancel);
    feedColor(QStringLiteral("red"), &one);
    EXPECT_EQ(app.dialogs.last().proposed, QStringLiteral("2"));
}

TEST_F(SeriesOptionsTest, NothingOfItIsKeptForTheNextStart) {
    // These steps move grouping, colour feeding and two check marks away from their starting
    // values, one mark from on to off and the other from off to on, so a setting carried over
    // would show in the second window.
    group(QStringLiteral("3"));
    const QString one = QStringLiteral("1");
    feedColor(QStringLiteral("blue"), &one);
    options->mNoStill->trigger();
    options->mDrainEdge->trigger();
    window->close();  // stores the settings file
    // With the file known to exist, the starting values seen below cannot be put down to settings
    // never having been written.
    ASSERT_TRUE(QFile::exists(app.path(QStringLiteral("vmfm.ini"))));
    // From here on the checks go through second and again, because the fixture's window and
    // options still refer to the first window.
    frmVmFile& second = app.open();
    SeriesOptions& again = *second.seriesOptions;
    EXPECT_EQ(second.state().seriesGroupMode, -1);
    EXPECT_EQ(second.state().seriesFeedColor, -1);
    EXPECT_EQ(second.state().seriesFeedMode, -1);
    EXPECT_TRUE(again.eliminateStillborns());
    EXPECT_FALSE(again.drainEdge());
    EXPECT_FALSE(again.groupAtStart());
    EXPECT_EQ(again.mFeedColor->text(), QStringLiteral("Feed N&ektoids by Color"));
}

}  // namespace
}  // namespace vmfm::test
