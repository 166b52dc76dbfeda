// The Startup Pool tab: its controls, seed buttons, Generate Pool Now with the offer to
// save a changed open pool, Randomize Settings and the hover help.

#include "series/startuptab.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <cstring>

#include "model/poolfile.h"
#include "pooledit/pooleditor.h"
#include "support/appfixture.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

using Kind = test::ScriptedDialogs::Kind;

// Compares the records in their encoded file form, so a difference counts when EncodePool writes
// it. Tests that expect equality with a copy taken earlier therefore claim that a save would
// produce the same bytes.
bool SamePool(const PoolRecord& a, const PoolRecord& b) {
    return EncodePool(a) == EncodePool(b);
}

class StartupTabTest : public ::testing::Test {
protected:
    // Runs before each test and leaves the window open on the startup tab with no pool scripted or
    // loaded by the fixture itself. The order matters: the window has to exist before its timer,
    // tab and state can be reached.
    void SetUp() override {
        window = &app.open();
        // With this timer stopped, nothing it drives can change the state or the lists between a
        // click and the checks that follow it.
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        tab = window->startupTab.get();
        state = &window->state();
        // Drops what was recorded while the window opened. Several tests later expect
        // shown().size() to be exactly 0, which counts from here.
        app.dialogs.clear();
        // The folder has to exist on disk, because openChangedPool and the Save tests write files
        // into it. Its path then goes into the pool path box, and the Save dialog is expected to
        // start in that folder.
        QDir(app.dir.path()).mkpath(QStringLiteral("pools"));
        window->comboPoolPath->setEditText(app.path(QStringLiteral("pools")));
        window->selectTab(2);
    }
    // An answer that was scripted but not used up fails the test here. Each expectMessage or
    // expectFile is thus also a check that the dialog really came up.
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    // An open pool from a file, changed since it was loaded.
    QString openChangedPool() {
        // Sets the state fields by hand instead of going through the load action, so the tests
        // depend on the fields and not on how loading fills them. The path returned is the one the
        // state holds as the open file.
        const QString path = app.path(QStringLiteral("pools/bred.vlm"));
        // Five nektoids, a number no generated pool in these tests has. A list that still shows 5
        // rows is therefore one that was not refilled.
        const PoolRecord onDisk = test::MakePool(5, 4, true, 77);
        // Written before the change below, so the file and the open pool differ in the energy of
        // nektoid 0. That difference lets a test tell from the bytes whether the pool was saved.
        test::WriteBytes(path.toStdString(), EncodePool(onDisk));
        state->GlobalPool = onDisk;
        state->GlobalPool.neks[0].energy = 999.0f;  // the change
        state->openPoolPath = path.toStdString();
        state->poolLoaded = true;
        state->openPoolModified = true;
        // Fills both lists from the pool just set, since assigning to the state does not go
        // through the editor. Without this the later row counts would say nothing.
        window->poolEditor->populateSpeciatePoolList();
        window->poolEditor->populateFoodList();
        return path;
    }
    // The genes of these entries are what generated nektoids are compared with. The index must be
    // zero or more, because the cast would turn a negative one into a huge position.
    const NektoidRecord& Template(int j) const {
        return state->DefaultPool.neks[static_cast<std::size_t>(j)];
    }
    QListWidget* nektoidList() const { return window->poolEditor->lstSpeciatePool; }
    QListWidget* foodList() const { return window->poolEditor->lstPoolFood; }

    // Declared before the pointers below, which are borrowed: SetUp takes them from the window
    // that app opens, and nothing here deletes them.
    test::AppFixture app;
    frmVmFile* window = nullptr;
    StartupTab* tab = nullptr;
    AppState* state = nullptr;
};

// Pins the names, captions, tips and start values. The later tests lean on the start values, for
// example by clicking a box once to flip it from its known state.
TEST_F(StartupTabTest, ControlsWithTheirCaptionsTipsAndStartValues) {
    QGroupBox* frame = window->frame(2);
    EXPECT_EQ(frame->title(), QStringLiteral("Generate Startup Pool"));
    EXPECT_TRUE(frame->isVisibleTo(window));
    // An empty tip means that the control must have no tool tip, not that the tip is left
    // unchecked.
    struct Caption {
        const char* name;
        const char* text;
        const char* tip;
    };
    const Caption buttons[] = {
        {"cmdRewSeed", "<<", ""},
        {"cmdDecSeed", "<", "Click here to decrement seed number"},
        {"cmdZeroSeed", "0", ""},
        {"cmdIncSeed", ">", "Click here to increment seed number"},
        {"cmdFfSeed", ">>", ""},
        {"cmdNewStartupPool", "Generate Pool Now", ""},
        {"cmdStartupRnd", "Randomize Settings", ""},
    };
    for (const Caption& c : buttons) {
        auto* b = frame->findChild<QPushButton*>(QString::fromLatin1(c.name));
        // Stops the test on a missing control, since the next lines use the pointer.
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), QString::fromLatin1(c.text)) << c.name;
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(c.tip)) << c.name;
    }
    auto* seed = frame->findChild<QLineEdit*>(QStringLiteral("txtSeedNumber"));
    // Ties the member pointer to the child found by its object name, so tests that use either one
    // act on the same field.
    ASSERT_EQ(seed, tab->txtSeedNumber);
    EXPECT_EQ(seed->text(), QStringLiteral("1"));
    EXPECT_EQ(seed->toolTip(), QStringLiteral("The Seed Number selects a specific startup pool."));
    EXPECT_EQ(tab->lblSeedNumber->text(), QStringLiteral("Seed Number"));

    // One group box with its radio buttons. The button field is a name prefix to which the
    // position in captions is added, and selected is the position checked at start.
    struct Group {
        const char* frame;
        const char* title;
        const char* button;
        std::vector<const char*> captions;
        int selected;
    };
    const Group groups[] = {
        {"frStartupPoolType",
         "Select Pool Type",
         "optPoolType",
         {"Test Startup Pool", "Ordered Startup Pool", "Chaotic Startup Pool"},
         1},
        {"frStartupFoodPlace",
         "Food Placement",
         "optFoodPlace",
         {"Gathered", "Centrally Scattered", "Spiral", "Evenly Distributed", "Peripheral"},
         2},
        {"frStartupNektoidPlace",
         "Nektoid Placement",
         "optNekPlace",
         {"Random", "Central Ring", "Peripheral"},
         1},
        {"frStartupWallPlace",
         "Great Walls Configuration",
         "optWallPlace",
         {"Double Vertical", "Default", "Double Horizontal"},
         1},
    };
    for (const Group& g : groups) {
        auto* box = frame->findChild<QGroupBox*>(QString::fromLatin1(g.frame));
        ASSERT_NE(box, nullptr) << g.frame;
        EXPECT_EQ(box->title(), QString::fromLatin1(g.title));
        for (std::size_t k = 0; k < g.captions.size(); ++k) {
            // Builds names such as optFoodPlace2 for Spiral. The search is inside the group box,
            // not the whole frame, because Qt makes radio buttons exclude each other among those
            // with the same parent; a button in the wrong box would disturb that box's choice.
            auto* option = box->findChild<QRadioButton*>(QString::fromLatin1(g.button) + QString::number(k));
            ASSERT_NE(option, nullptr) << g.button << k;
            EXPECT_EQ(option->text(), QString::fromLatin1(g.captions[k]));
            // Looks at the unselected buttons as well, so a group with no choice or a wrong one
            // fails.
            EXPECT_EQ(option->isChecked(), static_cast<int>(k) == g.selected) << g.button << k;
        }
    }
    const Caption boxes[] = {
        {"chkStartupSplitPool", "Split Pool", "Divides the contents of the new Startup Pool"},
        {"chkStartupExtraNektoids", "Extra Nektoids",
         "This option doubles the number of nektoids in a new Startup Pool"},
        {"chkStartupExtraFood", "Extra Food",
         "This option doubles the number of food bits in a new Startup Pool"},
    };
    for (const Caption& c : boxes) {
        auto* b = frame->findChild<QCheckBox*>(QString::fromLatin1(c.name));
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(b->text(), QString::fromLatin1(c.text));
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(c.tip));
    }
    // Extra Food is the one box that starts checked, so the default pool has the larger food count
    // and a click on that box turns the extra food off.
    EXPECT_FALSE(tab->chkStartupSplitPool->isChecked());
    EXPECT_FALSE(tab->chkStartupExtraNektoids->isChecked());
    EXPECT_TRUE(tab->chkStartupExtraFood->isChecked());
    EXPECT_EQ(tab->lblStartupPoolHelp->text(),
              QStringLiteral("Select a Seed Number and click the Generate Pool button.  Then save your new "
                             "Startup Pool file."));
    // Nothing is remembered until the 0 button is first clicked, which is the state that the test
    // of an empty memory starts from.
    EXPECT_TRUE(tab->rememberedSeedText().isEmpty());
}

TEST_F(StartupTabTest, SeedButtonsStepTheNumberInTheField) {
    // The button is a pointer to a member of StartupTab, so the table can name a button without a
    // tab object; it is resolved against tab when the case runs.
    struct Case {
        const char* before;
        QPushButton* StartupTab::*button;
        const char* after;
    };
    // The single arrows step by 1 and the double ones by 49: 1 - 49 = -48 and 1 + 49 = 50. Text is
    // read as a leading number with blanks skipped, so " 1 2 " is 12 and becomes 13, and text
    // without a number counts as 0. The sum is a double, so -2147483648 goes on to -2147483649
    // without wrapping. The result has no zero before the point: 0.5 - 1 gives "-.5".
    const Case cases[] = {
        {"0", &StartupTab::cmdDecSeed, "-1"},
        {"1", &StartupTab::cmdRewSeed, "-48"},
        {"1", &StartupTab::cmdFfSeed, "50"},
        {"no number", &StartupTab::cmdIncSeed, "1"},
        {"", &StartupTab::cmdDecSeed, "-1"},
        {"1.5", &StartupTab::cmdIncSeed, "2.5"},
        {"0.5", &StartupTab::cmdDecSeed, "-.5"},
        {" 1 2 ", &StartupTab::cmdIncSeed, "13"},
        {"7 and words", &StartupTab::cmdFfSeed, "56"},
        {"-2147483648", &StartupTab::cmdDecSeed, "-2147483649"},
        {"1e300", &StartupTab::cmdIncSeed, "1E+300"},
        {"1e309", &StartupTab::cmdIncSeed, "1e309"},  // beyond a number: left as it was
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        tab->txtSeedNumber->setText(QString::fromLatin1(c.before));
        (tab->*c.button)->click();
        EXPECT_EQ(tab->txtSeedNumber->text(), QString::fromLatin1(c.after));
    }
    // Covers all the cases above together: text without a number and a number out of range are
    // handled without a message.
    EXPECT_EQ(app.dialogs.shown().size(), 0u);
}

// The button compares the text with "0". Any other text is remembered and replaced by "0"; on "0"
// the remembered text comes back. Here 123 goes to 0, back to 123 and to 0 again.
TEST_F(StartupTabTest, ZeroButtonTogglesWithTheRememberedText) {
    QLineEdit* seed = tab->txtSeedNumber;
    seed->setText(QStringLiteral("123"));
    tab->cmdZeroSeed->click();
    EXPECT_EQ(seed->text(), QStringLiteral("0"));
    EXPECT_EQ(tab->rememberedSeedText(), QStringLiteral("123"));
    tab->cmdZeroSeed->click();
    EXPECT_EQ(seed->text(), QStringLiteral("123"));
    // Restoring does not clear the memory, so the toggle can go on for as many clicks as the user
    // likes.
    EXPECT_EQ(tab->rememberedSeedText(), QStringLiteral("123"));
    tab->cmdZeroSeed->click();
    EXPECT_EQ(seed->text(), QStringLiteral("0"));
    EXPECT_EQ(tab->rememberedSeedText(), QStringLiteral("123"));

    // Edited in between: the edited text is remembered.
    seed->setText(QStringLiteral("77 x"));
    tab->cmdZeroSeed->click();
    EXPECT_EQ(seed->text(), QStringLiteral("0"));
    EXPECT_EQ(tab->rememberedSeedText(), QStringLiteral("77 x"));
    // A zero that is not exactly "0" is remembered too.
    seed->setText(QStringLiteral("0.0"));
    // The comparison is on the text and not on its value: "0.0" equals zero as a number but still
    // takes the remembering path.
    tab->cmdZeroSeed->click();
    EXPECT_EQ(seed->text(), QStringLiteral("0"));
    EXPECT_EQ(tab->rememberedSeedText(), QStringLiteral("0.0"));
}

// On "0" with an empty memory there is nothing to bring back, so the click takes the remembering
// path and stores "0". From then on the toggle swaps "0" for "0", and the field never turns empty.
TEST_F(StartupTabTest, ZeroButtonWithNothingRememberedRemembersTheZero) {
    tab->txtSeedNumber->setText(QStringLiteral("0"));
    tab->cmdZeroSeed->click();
    EXPECT_EQ(tab->txtSeedNumber->text(), QStringLiteral("0"));
    EXPECT_EQ(tab->rememberedSeedText(), QStringLiteral("0"));
    tab->cmdZeroSeed->click();
    EXPECT_EQ(tab->txtSeedNumber->text(), QStringLiteral("0"));
}

// With the start values: seed 1, Ordered, Spiral, Central Ring, Default walls, Extra Food.
TEST_F(StartupTabTest, GeneratePoolNowWithTheStartValuesOpensTheNewPool) {
    // With no pool open there is nothing to save, so the click must generate without a question.
    ASSERT_FALSE(state->poolLoaded);
    // Chosen before generating, because the list is filled as part of the click and the grouping
    // chosen decides whether it is held.
    window->poolEditor->comboSpeciatePoolGroup0->setCurrentIndex(2);  // extended species
    tab->cmdNewStartupPool->click();

    EXPECT_EQ(app.dialogs.shown().size(), 0u);
    // The number in the seed field is what the random source is started with, which makes a seed
    // number give the same pool again.
    EXPECT_EQ(app.random.lastSeed, 1.0);
    const PoolRecord& pool = state->GlobalPool;
    // Stops here on a wrong count, since the loop below indexes 120 entries.
    ASSERT_EQ(pool.nekCount, 120);
    ASSERT_EQ(pool.foodCount, 400);
    // An Ordered pool made with seed 1 consists of copies of template 1, so all 120 nektoids share
    // one set of genes.
    for (int i = 0; i < 120; ++i)
        EXPECT_EQ(pool.neks[static_cast<std::size_t>(i)].genes, Template(1).genes) << i;
    // The new pool ends up in both records: it is in the work pool and has been taken over as the
    // open pool.
    EXPECT_TRUE(SamePool(pool, state->WorkPool));
    EXPECT_EQ(pool.trailer.walls[0].minX, state->DefaultPool.trailer.walls[0].minX);
    EXPECT_TRUE(state->poolLoaded);
    // Marked as changed from the start, because no file holds it yet. This flag makes the next
    // Generate or Load offer to save it.
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_TRUE(state->poolSpeciationPending);
    EXPECT_TRUE(state->openPoolPath.empty());
    EXPECT_EQ(nektoidList()->count(), 120);
    EXPECT_EQ(foodList()->count(), 400);
    EXPECT_FALSE(nektoidList()->isEnabled());  // held for the extended grouping
    // While the list is held, its first row carries -1 as its data and not the index of a nektoid.
    EXPECT_EQ(nektoidList()->item(0)->data(Qt::UserRole).toInt(), -1);
}

// Picks a value other than the start value for each option, so one that is not passed on, or is
// passed in the wrong place, shows up in the pool.
TEST_F(StartupTabTest, GeneratePoolNowPassesTheSelectedOptions) {
    tab->optPoolType[0]->click();   // Test
    tab->optFoodPlace[4]->click();  // Peripheral
    tab->optNekPlace[2]->click();   // Peripheral
    tab->optWallPlace[0]->click();  // Double Vertical
    tab->chkStartupSplitPool->click();
    tab->chkStartupExtraNektoids->click();
    // This box starts checked, so the click switches the extra food off, while the same click on
    // the two boxes above switches them on.
    tab->chkStartupExtraFood->click();
    tab->txtSeedNumber->setText(QStringLiteral("-3"));
    tab->cmdNewStartupPool->click();

    const PoolRecord& pool = state->GlobalPool;
    // 14 nektoids, doubled by the placement, rounded for the split, doubled again.
    EXPECT_EQ(pool.nekCount, (28 / 8 + 2) * 8 * 2);
    // Here 20 / 8 is 2, so (2 + 2) * 8 = 32 food bits, with no doubling because Extra Food is off.
    EXPECT_EQ(pool.foodCount, (20 / 8 + 2) * 8);
    // The field says -3 but the random source gets 3: a negative seed number is used by its size.
    EXPECT_EQ(app.random.lastSeed, 3.0);
    EXPECT_EQ(pool.neks[0].energy, 5000.0f);  // a lead nektoid
    // The two vertical walls mirror each other about x = 0, one beginning at 770 and the other
    // ending at -770.
    EXPECT_EQ(pool.trailer.walls[0].minX, 770.0);
    EXPECT_EQ(pool.trailer.walls[1].maxX, -770.0);
    // 0.7 * -1600 + 2400 is 1280. The sum is done in double and rounded to float once at the end,
    // so the exact comparison needs the same cast.
    EXPECT_EQ(pool.food[0].x, static_cast<float>(0.7 * -1600.0 + 2400.0));  // peripheral food in group 1
    EXPECT_EQ(nektoidList()->count(), pool.nekCount);
}

TEST_F(StartupTabTest, GeneratePoolNowReadsTheSeedText) {
    // A template_ below zero means that the genes are not checked for that case.
    struct Case {
        const char* text;
        int nektoids;
        int template_;  // of the template nektoids
    };
    // Halves round to the even number, so 2.5 uses template 2 and 3.5 uses template 4. Empty text
    // and 99999999999, which does not fit in 32 bits, both give 12 nektoids of template 0.
    // 2147483647.4 rounds down to the largest 32-bit number and is still accepted. Seed -5 uses
    // template 5 but gives 122 nektoids instead of 120.
    const Case cases[] = {
        {"2.5", 120, 2}, {"3.5", 120, 4},     {"7 and words", 120, 7},   {"99999999999", 12, 0}, {"", 12, 0},
        {"-5", 122, 5},  {"  4 5 ", 120, 45}, {"2147483647.4", 120, -1}, {"1e3", 120, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each round leaves a pool marked as changed. Without this reset, the next click would ask
        // whether to save it, and no answer is scripted.
        state->openPoolModified = false;
        tab->txtSeedNumber->setText(QString::fromLatin1(c.text));
        tab->cmdNewStartupPool->click();
        // Must hold before the next check, which uses the expected count to index the last
        // nektoid.
        ASSERT_EQ(state->GlobalPool.nekCount, c.nektoids);
        if (c.template_ >= 0) {
            EXPECT_EQ(state->GlobalPool.neks[c.nektoids - 1].genes, Template(c.template_).genes);
        }
        // Reading the number does not tidy the field: blanks, words and exponents stay as typed.
        EXPECT_EQ(tab->txtSeedNumber->text(), QString::fromLatin1(c.text));
    }
    // The last case was "1e3", so this shows that the exponent was read and the seed was 1000, not
    // 1.
    EXPECT_EQ(app.random.lastSeed, 1000.0);
    EXPECT_EQ(app.dialogs.shown().size(), 0u);
}

// Its size, 2147483648, is one more than a 32-bit signed integer can hold, and seeds are used by
// their size. The refusal must come before the save question and before anything is replaced, so a
// changed pool stays as it was.
TEST_F(StartupTabTest, TheMostNegativeSeedNumberIsRefused) {
    const QString path = openChangedPool();
    const PoolRecord before = state->GlobalPool;
    tab->txtSeedNumber->setText(QStringLiteral("-2147483648"));
    // The refusal is the one dialog scripted for this click; no answer to a save question is
    // prepared.
    app.dialogs.expectMessage(QStringLiteral("Seed number -2147483648 cannot be used."));
    tab->cmdNewStartupPool->click();
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
    EXPECT_TRUE(SamePool(state->GlobalPool, before));
    EXPECT_EQ(state->openPoolPath, path.toStdString());
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_EQ(nektoidList()->count(), 5);

    // One step higher, the size is 2147483647 and fits. The same click now goes on to the save
    // question and generates.
    tab->txtSeedNumber->setText(QStringLiteral("-2147483647"));
    app.dialogs.expectMessage(QStringLiteral("Save changes?"), Answer::No);
    tab->cmdNewStartupPool->click();
    EXPECT_EQ(state->GlobalPool.nekCount, 122);
}

// Cancel has to leave everything alone: the pool, its path, the changed flag, the list and the
// file.
TEST_F(StartupTabTest, ChangedOpenPoolCancelChangesNothing) {
    const QString path = openChangedPool();
    // Holds the file without the changed energy, so a save made despite the Cancel would alter
    // these bytes.
    const std::string fileBefore = test::ReadBytes(path.toStdString());
    const PoolRecord before = state->GlobalPool;
    app.dialogs.expectMessage(QStringLiteral("Save changes?"), Answer::Cancel);
    tab->cmdNewStartupPool->click();

    const auto& asked = app.dialogs.last();
    EXPECT_EQ(asked.text,
              QStringLiteral("The currently open pool file has been changed.  Changes will be lost if "
                             "not saved now.  Save changes?"));
    EXPECT_EQ(asked.title, QStringLiteral("File Has Changed"));
    EXPECT_EQ(asked.buttons, Buttons::YesNoCancel);
    EXPECT_TRUE(SamePool(state->GlobalPool, before));
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_EQ(state->openPoolPath, path.toStdString());
    // Still the five rows of the old pool, so the editor was not refilled either.
    EXPECT_EQ(nektoidList()->count(), 5);
    EXPECT_EQ(test::ReadBytes(path.toStdString()), fileBefore);
}

TEST_F(StartupTabTest, ChangedOpenPoolNoGeneratesAndLeavesTheFileAlone) {
    const QString path = openChangedPool();
    const std::string fileBefore = test::ReadBytes(path.toStdString());
    app.dialogs.expectMessage(QStringLiteral("Save changes?"), Answer::No);
    tab->cmdNewStartupPool->click();
    EXPECT_EQ(state->GlobalPool.nekCount, 120);
    // The open pool differed from its file, so equal bytes prove that answering No did not write
    // it.
    EXPECT_EQ(test::ReadBytes(path.toStdString()), fileBefore);
    // Now speaks of the new pool, not the discarded one: it has not been saved anywhere.
    EXPECT_TRUE(state->openPoolModified);
    // The new pool is not that file: nothing may later save it over the file unasked.
    EXPECT_TRUE(state->openPoolPath.empty());
}

TEST_F(StartupTabTest, ChangedOpenPoolYesSavesItOverItsFileFirst) {
    const QString path = openChangedPool();
    // A copy, because the click replaces GlobalPool and the old pool is needed afterwards to
    // compare with the file.
    const PoolRecord changed = state->GlobalPool;
    app.dialogs.expectMessage(QStringLiteral("Save changes?"), Answer::Yes);
    tab->cmdNewStartupPool->click();
    // The file holds the pool with the changed energy and not the generated one, which proves that
    // the save ran before the new pool took its place.
    EXPECT_EQ(test::ReadBytes(path.toStdString()), EncodePool(changed));
    EXPECT_EQ(state->GlobalPool.nekCount, 120);
    EXPECT_TRUE(state->openPoolModified);
}

// Generating must wait for a successful save. Each failed attempt shows two dialogs, the error
// with the path and then Retry or Cancel; after one Retry the Cancel gives up the whole action, so
// the unsaved changes survive.
TEST_F(StartupTabTest, ChangedOpenPoolYesWithAFailingSaveThenCancelKeepsEverything) {
    openChangedPool();
    const QString lost = app.path(QStringLiteral("gone/deeper/bred.vlm"));  // no such folders
    // Redirects the open pool to a path that cannot be written, which makes the save fail without
    // touching file permissions.
    state->openPoolPath = lost.toStdString();
    const PoolRecord before = state->GlobalPool;
    app.dialogs.expectMessage(QStringLiteral("Save changes?"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + lost);
    app.dialogs.expectMessage(QStringLiteral("Error saving file."), Answer::Retry);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + lost);
    app.dialogs.expectMessage(QStringLiteral("Error saving file."), Answer::Cancel);
    tab->cmdNewStartupPool->click();

    const auto& retry = app.dialogs.last();
    EXPECT_EQ(retry.text, QStringLiteral("Error saving file."));
    EXPECT_EQ(retry.title, QStringLiteral("Velmorra File Manager - Species Load"));
    EXPECT_EQ(retry.buttons, Buttons::RetryCancel);
    EXPECT_TRUE(SamePool(state->GlobalPool, before));
    EXPECT_EQ(state->openPoolPath, lost.toStdString());
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_EQ(nektoidList()->count(), 5);
    // Saving does not create missing folders on the way, so neither attempt leaves a file behind.
    EXPECT_FALSE(QFileInfo::exists(lost));
}

// A changed pool without a file of its own (one generated before) is saved where the user says.
TEST_F(StartupTabTest, ChangedPoolWithoutAFileAsksWhereToSave) {
    tab->cmdNewStartupPool->click();  // seed 1: a changed pool without a file
    ASSERT_TRUE(state->openPoolModified);
    ASSERT_TRUE(state->openPoolPath.empty());
    // Kept to prove two things: a cancelled Save dialog leaves this pool open, and a completed one
    // writes this pool, not its successor.
    const PoolRecord first = state->GlobalPool;

    // Cancelling the Save dialog keeps the first pool.
    tab->txtSeedNumber->setText(QStringLiteral("2"));
    app.dialogs.expectMessage(QStringLiteral("Save changes?"), Answer::Yes);
    // An empty name stands for a Save dialog that the user cancelled.
    app.dialogs.expectFile(QString());
    tab->cmdNewStartupPool->click();
    const auto& dialog = app.dialogs.last();
    EXPECT_TRUE(dialog.request.save);
    EXPECT_EQ(dialog.request.title, QStringLiteral("Save Pool As"));
    EXPECT_EQ(dialog.request.folder, app.path(QStringLiteral("pools")));
    // The pool has no file, so no name is suggested, while the folder comes from the pool path
    // box.
    EXPECT_TRUE(dialog.request.fileName.isEmpty());
    EXPECT_TRUE(SamePool(state->GlobalPool, first));

    const QString target = app.path(QStringLiteral("pools/first.vlm"));
    app.dialogs.expectMessage(QStringLiteral("Save changes?"), Answer::Yes);
    app.dialogs.expectFile(target);
    tab->cmdNewStartupPool->click();
    EXPECT_EQ(test::ReadBytes(target.toStdString()), EncodePool(first));
    // Nektoid 5 has the genes of template 2, matching seed 2, so the generating went ahead after
    // the save.
    EXPECT_EQ(state->GlobalPool.neks[5].genes, Template(2).genes);
    // The chosen file belongs to the pool just saved. The path must not pass to the new one, or a
    // later save would overwrite first.vlm with a different pool.
    EXPECT_TRUE(state->openPoolPath.empty());
}

// Opening another file offers to save the generated pool the same way: it has no file to be
// saved over, so Yes asks where, and a cancelled Save dialog opens nothing.
TEST_F(StartupTabTest, LoadingAnotherFileSavesTheGeneratedPoolWhereTheUserSays) {
    // Starts from a pool with a file so the test can show at the end that this file was not taken
    // as the target for the generated pool.
    const QString path = openChangedPool();
    const std::string fileBefore = test::ReadBytes(path.toStdString());
    // Answering No drops the changes and leaves a generated pool that has no path.
    app.dialogs.expectMessage(QStringLiteral("Save changes?"), Answer::No);
    tab->cmdNewStartupPool->click();
    const PoolRecord generated = state->GlobalPool;
    QAction* load = window->findChild<QAction*>(QStringLiteral("mLoadPool"));
    ASSERT_NE(load, nullptr);

    app.dialogs.expectMessage(QStringLiteral("Save changes before opening another file?"), Answer::Yes);
    // The cancelled Save dialog ends the load. No second file answer is scripted, so the dialog
    // for opening a file must not appear.
    app.dialogs.expectFile(QString());
    load->trigger();
    const auto& dialog = app.dialogs.last();
    EXPECT_EQ(dialog.kind, Kind::File);
    EXPECT_TRUE(dialog.request.save);
    EXPECT_EQ(dialog.request.title, QStringLiteral("Save Pool As"));
    EXPECT_EQ(dialog.request.folder, app.path(QStringLiteral("pools")));
    EXPECT_TRUE(dialog.request.fileName.isEmpty());
    EXPECT_TRUE(SamePool(state->GlobalPool, generated));
    EXPECT_TRUE(state->openPoolModified);
    // All 120 rows of the generated pool are still listed, so nothing was loaded.
    EXPECT_EQ(nektoidList()->count(), 120);

    const QString target = app.path(QStringLiteral("pools/generated.vlm"));
    // The answers are used in the order given: first the question, then where to save, then which
    // file to open.
    app.dialogs.expectMessage(QStringLiteral("Save changes before opening another file?"), Answer::Yes);
    app.dialogs.expectFile(target);
    app.dialogs.expectFile(path);  // the file to open
    load->trigger();
    EXPECT_EQ(test::ReadBytes(target.toStdString()), EncodePool(generated));
    // Compared after the load, so neither the save nor the opening has rewritten the old file.
    EXPECT_EQ(test::ReadBytes(path.toStdString()), fileBefore);
    EXPECT_EQ(state->openPoolPath, path.toStdString());
    // Both the path and the flag now describe the loaded file, and the generated pool's changed
    // mark is gone with it.
    EXPECT_FALSE(state->openPoolModified);
    EXPECT_EQ(nektoidList()->count(), 5);
}

// With false as the last argument the result stays in the work pool. The open pool is not
// replaced, so no save question is due even though it has unsaved changes.
TEST_F(StartupTabTest, GeneratingIntoTheWorkPoolOnlyLeavesTheOpenPool) {
    const QString path = openChangedPool();
    const PoolRecord before = state->GlobalPool;
    tab->generateStartupPool(1, 2, 1, 1, 1, false);
    EXPECT_EQ(state->WorkPool.nekCount, 120);
    EXPECT_TRUE(SamePool(state->GlobalPool, before));
    EXPECT_EQ(state->openPoolPath, path.toStdString());
    EXPECT_EQ(nektoidList()->count(), 5);
}

// Feeds a fixed list of draws and checks each setting they lead to. The cases run on one tab
// without a reset, so a box that one case checks has to be cleared by the next.
TEST_F(StartupTabTest, RandomizeSettingsDrawsEverySetting) {
    struct Case {
        const char* what;
        // Fifteen draws in the order they are used, parted by the empty comments: three for the
        // pool type, four for food, one for walls, two for nektoid placement, two for the seed and
        // three for the check boxes.
        std::vector<double> draws;
        int type, food, walls, placement;
        const char* seed;
        bool extraFood, extraNektoids, split;
    };
    // The single walls draw picks by thirds: 0.5 gives 1, 0.99 gives 2 and 0.0 gives 0. In the
    // second case 0.75 is exact in both float and double, so it equals its limit without passing
    // it, and Extra Nektoids stays off where 0.8 had switched it on.
    const Case cases[] = {
        {"by the second draws",
         {0.6, 0.1, 0.0, /**/ 0.9, 0.99, 0.0, 0.0, /**/ 0.5, /**/ 0.9, 0.0, /**/ 0.999, 0.999, /**/ 0.8, 0.8,
          0.9},
         0,
         4,
         1,
         0,
         "115012",
         false,
         true,
         true},
        // Each threshold is a 32-bit float: 0.7 lies above 0.7f, 0.2, 0.3 and 0.85 below.
        {"at the thresholds",
         {0.5, 0.9, 0.7, /**/ 0.2, 0.9, 0.3, 0.9, /**/ 0.99, /**/ 0.5, 0.0, /**/ 0.0, 0.0, /**/ 0.75, 0.75,
          0.85},
         2,
         2,
         2,
         1,
         "-2401",
         true,
         false,
         false},
        {"by the fallback draws",
         {0.1, 0.9, 0.69, /**/ 0.1, 0.0, 0.31, 0.9, /**/ 0.0, /**/ 0.4, 0.9, /**/ 0.5, 0.5, /**/ 0.1, 0.1,
          0.1},
         1,
         3,
         0,
         1,
         "27011",
         true,
         false,
         false},
    };
    tab->txtSeedNumber->setText(QStringLiteral("5"));
    tab->cmdZeroSeed->click();  // remembers "5"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock supplies the seed for the draws. 4321.5 is exact as a float, so it can be
        // compared without a tolerance after widening to double.
        app.clock.seconds = 4321.5f;
        app.random.draws.assign(c.draws.begin(), c.draws.end());
        // Clears the value left by the case before, which used the same clock time and would
        // otherwise satisfy the check.
        app.random.lastSeed = -1;
        tab->cmdStartupRnd->click();
        EXPECT_EQ(app.random.lastSeed, 4321.5);
        // All fifteen draws must be taken, also those whose value decides nothing. Skipping one
        // would shift the rest and change the settings that follow.
        EXPECT_TRUE(app.random.draws.empty());
        EXPECT_TRUE(tab->optPoolType[static_cast<std::size_t>(c.type)]->isChecked());
        EXPECT_TRUE(tab->optFoodPlace[static_cast<std::size_t>(c.food)]->isChecked());
        EXPECT_TRUE(tab->optWallPlace[static_cast<std::size_t>(c.walls)]->isChecked());
        EXPECT_TRUE(tab->optNekPlace[static_cast<std::size_t>(c.placement)]->isChecked());
        EXPECT_EQ(tab->txtSeedNumber->text(), QString::fromLatin1(c.seed));
        EXPECT_EQ(tab->chkStartupExtraFood->isChecked(), c.extraFood);
        EXPECT_EQ(tab->chkStartupExtraNektoids->isChecked(), c.extraNektoids);
        EXPECT_EQ(tab->chkStartupSplitPool->isChecked(), c.split);
    }
    // It only sets the controls.
    EXPECT_EQ(tab->rememberedSeedText(), QStringLiteral("5"));
    // No pool was generated, so the user still has to click Generate Pool Now.
    EXPECT_FALSE(state->poolLoaded);
    EXPECT_EQ(state->GlobalPool.nekCount, 0);
    EXPECT_EQ(app.dialogs.shown().size(), 0u);
}

// The help appears in one shared label as the mouse moves over a control. The texts are compared
// in full, with their line breaks and double spaces, so any change of wording has to be made here
// too.
TEST_F(StartupTabTest, HoverWritesEachControlsHelp) {
    const QString foodOptions = QStringLiteral(
        "If you select Gathered food placement, the food will be placed very close to the center of the pool "
        "when the Startup Pool is generated.\r\n"
        "If you select Centrally Scattered, the food will be scattered near the center of the pool, when the "
        "new "
        "Startup Pool is generated.\r\n"
        "If you select Spiral food placement, the food will be placed in a spiral near the center of the "
        "pool.\r\n"
        "If you select Evenly Distributed food placement, the food will be scattered across the entire new "
        "pool.\r\n"
        "If you select Peripheral food placement, the food will be placed near the outer edges of the new "
        "pool.");
    const QString typeOptions = QStringLiteral(
        "Select the Test Startup Pool if you would like a simple pool with a small sampling of nektoids.\r\n"
        "Select the Ordered Startup Pool if you would like to begin with many identical nektoids and little "
        "or no "
        "variety.\r\n"
        "Select the Chaotic Startup Pool for a larger variety of nektoid types.\r\n"
        "The nektoids are selected from a small set, and were pre-evolved.  The exception is nektoid #0, "
        "also "
        "known as \"The Dot\" which is a single celled nektoid with the simplest genetic code possible in "
        "Velmorra.");
    const QString wallOptions = QStringLiteral(
        "If you select Double Vertical wall placement, the generated startup pool will have two vertical "
        "walls.\r\n"
        "If you select Default wall placement, the generated startup pool will have one vertical wall  and "
        "one "
        "horizontal wall.\r\n"
        "If you select Double Horizontal wall placement, the generated startup pool will have two horizontal "
        "walls.");
    const QString nektoidOptions = QStringLiteral(
        "If you select Random nektoid placement, the nektoids will be scattered near the center of the pool "
        "when "
        "the Startup Pool is generated.\r\n"
        "If you select Central Ring, the nektoids will be placed in a circle near the center of the pool, "
        "when "
        "the new Startup Pool is generated.\r\n"
        "If you select Peripheral nektoid placement, the nektoids will be placed near the outer edges of the "
        "new "
        "pool.\r\n"
        "These settings will take effect when the Generate Pool Now button is clicked to generate a new "
        "Startup "
        "Pool.");
    // Shared by the two double-arrow buttons. The 0 button and the single arrows have no help of
    // their own and are checked at the end.
    const QString seedButtons = QStringLiteral(
        "The seed number can by typed in directly or adjusted using the buttons provided just below the "
        "text-box.");
    struct Case {
        QWidget* control;
        QString text;
    };
    // Not const, because the loops below add the radio buttons; the buttons of a group share one
    // text, while the group box around them has its own.
    std::vector<Case> cases = {
        {tab->cmdNewStartupPool,
         QStringLiteral(
             "Select a Seed Number and click the [Generate Pool Now] button to generate a pool "
             "corresponding to that seed number. The generated pool can then be edited and saved as if it "
             "had been loaded from a file.\r\n\r\nCaution: Depending on the settings used, it may take a "
             "while to generate the new pool.")},
        {tab->chkStartupSplitPool,
         QStringLiteral(
             "A checkmark in the Split Pool checkbox will cause the contents of the new Startup Pool to "
             "be divided up eight ways around the center when the pool is generated.")},
        {tab->chkStartupExtraFood,
         QStringLiteral(
             "A checkmark in the Extra Food checkbox will cause the Generate Pool Now button to supply "
             "twice as much food in the new pool as it would otherwise.")},
        {tab->chkStartupExtraNektoids,
         QStringLiteral(
             "A checkmark in the Extra Nektoids checkbox will cause the Generate Pool Now button to "
             "place twice as many nektoids in the new pool as it would otherwise.")},
        {tab->txtSeedNumber,
         QStringLiteral(
             "Select a Seed Number before clicking the Generate Pool button. The seed number can by "
             "typed in directly or adjusted using the buttons provided just below the text-box.")},
        {tab->cmdRewSeed, seedButtons},
        {tab->cmdFfSeed, seedButtons},
        {tab->cmdStartupRnd,
         QStringLiteral(
             "Clicking the Randomize Settings button will select a seed number at random, along with "
             "randomly selected settings for pool type, food placement, wall placement, and nektoid "
             "placement.")},
        {tab->frStartupFoodPlace,
         QStringLiteral(
             "Select how you would like the Food placed in the new Startup Pool to be generated.")},
        {tab->frStartupPoolType, QStringLiteral("Select the type of Startup Pool to be generated.")},
        {tab->frStartupWallPlace,
         QStringLiteral("Select the configuration of Great Walls for the Startup Pool to be generated.")},
        {tab->frStartupNektoidPlace,
         QStringLiteral(
             "Select how you would like the Nektoids placed in the new Startup Pool to be generated.")},
    };
    for (QRadioButton* b : tab->optFoodPlace) cases.push_back({b, foodOptions});
    for (QRadioButton* b : tab->optPoolType) cases.push_back({b, typeOptions});
    for (QRadioButton* b : tab->optWallPlace) cases.push_back({b, wallOptions});
    for (QRadioButton* b : tab->optNekPlace) cases.push_back({b, nektoidOptions});

    QLabel* label = tab->lblStartupPoolHelp;
    // Hands the control a move event directly, with no button held. Qt sends real moves like this
    // only to widgets with mouse tracking on, and this route bypasses that test. sendEvent returns
    // after the event is handled, so the label can be read at once.
    auto hover = [](QWidget* control) {
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), control->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(control, &move);
    };
    state->busyFlag = true;  // hover help does not test it
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        // Emptied each time because neighbouring cases often share a text; otherwise a control
        // that wrote nothing would pass on the text of the one before.
        label->setText(QString());
        hover(c.control);
        EXPECT_EQ(label->text(), c.text);
    }
    state->busyFlag = false;
    // The casts give the list one element type, since buttons and a label cannot be mixed in a
    // braced list without it.
    for (QWidget* silent :
         {static_cast<QWidget*>(tab->cmdDecSeed), static_cast<QWidget*>(tab->cmdZeroSeed),
          static_cast<QWidget*>(tab->cmdIncSeed), static_cast<QWidget*>(tab->lblSeedNumber)}) {
        // A marker text instead of an empty one, so a control that clears the label is caught as
        // well as one that writes to it.
        label->setText(QStringLiteral("unchanged"));
        hover(silent);
        EXPECT_EQ(label->text(), QStringLiteral("unchanged")) << silent->objectName().toStdString();
    }
}

}  // namespace
}  // namespace vmfm
