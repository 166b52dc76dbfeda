/*
 * Runs the pool file commands of the main window through their menu actions, focus events and
 * window closing, with the user's answers to the dialogs queued beforehand. A test puts files into
 * a temporary folder or sets the shared AppState directly, queues the answers in the order the
 * dialogs will come, and then triggers the command, which runs to its end before the trigger
 * returns. It then compares the recorded dialogs, the two list widgets, the open file's name and
 * flags, and the bytes on disk with what the answers should lead to. Many tests check that a
 * refused or cancelled command leaves all of these as they were.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QListWidget>
#include <QMenu>
#include <QTimer>

#include "model/appstate.h"
#include "model/poolfile.h"
#include "pooledit/pooleditor.h"
#include "pooledit/poolgrouping.h"
#include "pooledit/poollines.h"
#include "support/appfixture.h"
#include "support/foldersnapshot.h"
#include "support/poolbuilder.h"

namespace vmfm {
namespace {

using Kind = test::ScriptedDialogs::Kind;

// Google Test builds a new fixture for each test, so files, pool and flags do not carry over from
// one test to the next. The window, editor and state pointers are borrowed from what app opened
// and must not be deleted here; they are valid only after SetUp has run.
class PoolFileMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = &app.open();
        // The grouping timer would tick whenever a handler lets events through (closing does):
        // grouping slices must not come and go with the machine's speed.
        window->findChild<QTimer*>(QStringLiteral("tmrMultiTask"))->stop();
        editor = window->poolEditor.get();
        state = &window->state();
        // Whatever was recorded while the window opened is dropped, so the counts of shown dialogs
        // in the tests start from zero here.
        app.dialogs.clear();
        // The folder has to exist before writePool puts files in it, and the path field must name
        // it because the Open dialogs are expected to start there.
        QDir(app.dir.path()).mkpath(QStringLiteral("pools"));
        window->comboPoolPath->setEditText(app.path(QStringLiteral("pools")));
    }
    // An answer still queued at the end means that an expected dialog never came up. This is why
    // many tests queue a message and do not look for it again: its absence fails the test here.
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    // Puts a pool file into the archive folder and returns its path for use as a dialog answer.
    // The bytes come from EncodePool, which the tests also use for the expected contents, so the
    // comparisons show that the right pool was written, not that the file format itself is right.
    QString writePool(const QString& name, const PoolRecord& pool) {
        const QString path = app.path(QStringLiteral("pools/") + name);
        test::WriteBytes(path.toStdString(), EncodePool(pool));
        return path;
    }
    // The command runs inside action->trigger(), dialogs included, so the answers must be queued
    // before this is called. A failed ASSERT_NE leaves only this helper: the calling test goes on,
    // and its later checks then run without the command having happened.
    void trigger(const char* name) {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        action->trigger();
    }
    // Loads a pool through the menu, as the user does.
    void load(const QString& path) {
        // Only the file choice is queued, so this helper suits a state where openPoolModified is
        // false. With the flag set, the question about saving changes would come before the Open
        // dialog.
        app.dialogs.expectFile(path);
        trigger("mLoadPool");
    }
    // Picks out one kind of dialog in the order shown, counting from the last clear(). The entries
    // are copies, so the result stays usable when further dialogs are recorded.
    std::vector<test::ScriptedDialogs::Shown> shownOf(Kind kind) const {
        std::vector<test::ScriptedDialogs::Shown> out;
        for (const auto& s : app.dialogs.shown())
            if (s.kind == kind) out.push_back(s);
        return out;
    }
    std::string onDisk(const QString& path) const { return test::ReadBytes(path.toStdString()); }
    // The event goes straight to the list, so the test does not depend on the desktop giving the
    // window real keyboard focus. The handler may put its work off to the event loop;
    // processEvents lets that work run before the caller checks the dialogs.
    void focusList(QListWidget* list, Qt::FocusReason reason) {
        QFocusEvent event(QEvent::FocusIn, reason);
        QCoreApplication::sendEvent(list, &event);
        QCoreApplication::processEvents();
    }

    QListWidget* nektoids() const { return editor->lstSpeciatePool; }
    QListWidget* food() const { return editor->lstPoolFood; }

    test::AppFixture app;
    frmVmFile* window = nullptr;
    PoolEditor* editor = nullptr;
    AppState* state = nullptr;
};

// Names and captions are paired by index, so a new command needs an entry at the same place in
// both arrays and a higher loop bound. The captions are compared with their ampersands, which
// makes the keyboard mnemonics part of the check.
TEST_F(PoolFileMenuTest, MenuItemsUnderFile) {
    const char* const names[] = {"mLoadPool", "mMergePool", "mMergeFood", "mGetSuc", "mSavePool"};
    const char* const captions[] = {"&Load Pool File", "&Merge in Nektoids from another Pool",
                                    "Merge in &Food from another Pool",
                                    "Get Successful Nektoids from Pool Archive", "&Save Pool File"};
    for (int k = 0; k < 5; ++k) {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(names[k]));
        ASSERT_NE(action, nullptr) << names[k];
        EXPECT_EQ(action->text(), QString::fromLatin1(captions[k]));
        EXPECT_TRUE(editor->mFilePool->actions().contains(action));
    }
    EXPECT_TRUE(window->mFile->actions().contains(editor->mFilePool->menuAction()));
}

TEST_F(PoolFileMenuTest, LoadListsThePoolAfresh) {
    // Items from before, with marks and groups, must not survive a load.
    state->GlobalPool = test::MakePool(5, 5);
    // The lists are filled from memory with five rows each, and no file is open. A load that added
    // rows instead of starting afresh would then show 5 + 3 = 8 nektoids and 5 + 2 = 7 food items
    // rather than 3 and 2.
    editor->populateSpeciatePoolList();
    editor->populateFoodList();
    nektoids()->item(0)->setCheckState(Qt::Checked);
    // The user role of a row holds its group number. The old 4 must not reach the row that takes
    // its place: after the load each row has to hold -1, meaning no group yet.
    nektoids()->item(0)->setData(Qt::UserRole, 4);
    food()->item(0)->setCheckState(Qt::Checked);

    const PoolRecord pool = test::MakePool(3, 2, false, 40);
    const QString path = writePool(QStringLiteral("three.vlm"), pool);
    load(path);

    const auto files = shownOf(Kind::File);
    ASSERT_EQ(files.size(), 1u);  // nothing asked before the Open dialog
    EXPECT_EQ(app.dialogs.shown().size(), 1u);
    EXPECT_FALSE(files[0].request.save);
    EXPECT_EQ(files[0].request.title, QStringLiteral("Select Pool File"));
    EXPECT_EQ(files[0].request.folder, app.path(QStringLiteral("pools")));
    EXPECT_TRUE(files[0].request.filter.contains(QStringLiteral("Velmorra Files (*.vlm)")));

    ASSERT_EQ(nektoids()->count(), 3);
    ASSERT_EQ(food()->count(), 2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(nektoids()->item(i)->text(), NektoidLine(pool.neks[i]));
        EXPECT_EQ(nektoids()->item(i)->data(Qt::UserRole).toInt(), -1);
        EXPECT_EQ(nektoids()->item(i)->checkState(), Qt::Unchecked);
    }
    EXPECT_EQ(food()->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(state->openPoolPath, path.toStdString());
    EXPECT_FALSE(state->openPoolModified);
    EXPECT_TRUE(state->poolLoaded);
    // A load asks for a new grouping by setting this flag. The grouping itself does not run here,
    // because SetUp stopped the timer that would carry it out.
    EXPECT_TRUE(state->poolSpeciationPending);
    EXPECT_TRUE(nektoids()->isEnabled());
}

TEST_F(PoolFileMenuTest, LoadWithExtendedSpeciesHoldsTheList) {
    // The choice has to be made before the load, which looks at it to decide whether the list is
    // held. The rows are listed all the same; the list is only disabled, whereas with the choice
    // left alone in the test above it stays enabled.
    editor->comboSpeciatePoolGroup0->setCurrentIndex(2);
    load(writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2)));
    EXPECT_EQ(nektoids()->count(), 3);
    EXPECT_FALSE(nektoids()->isEnabled());
}

// A pool of no nektoids has nothing to group: the held list comes back at the next round of
// the timer instead of staying disabled for good.
TEST_F(PoolFileMenuTest, LoadOfAnEmptyPoolWithExtendedSpeciesFreesTheList) {
    editor->comboSpeciatePoolGroup0->setCurrentIndex(2);
    load(writePool(QStringLiteral("empty.vlm"), test::MakePool(0, 2)));
    EXPECT_EQ(nektoids()->count(), 0);
    // This is checked before the ticks because the list being enabled at the end would prove
    // nothing if the load had never disabled it.
    ASSERT_FALSE(nektoids()->isEnabled());
    // The real timer is stopped, so its handler is called by hand. The test asks only that the
    // list is free after six calls, not at which of them it happens.
    for (int tick = 0; tick < 6; ++tick) window->speciation->tmrMultiTask_Timer();
    EXPECT_FALSE(state->poolSpeciationPending);
    EXPECT_TRUE(nektoids()->isEnabled());
    // isHidden tells whether the widget itself was hidden, so the answer does not depend on
    // whether the window is on screen, as isVisible would.
    EXPECT_FALSE(nektoids()->isHidden());
}

TEST_F(PoolFileMenuTest, CancelAtFileHasChangedChangesNothing) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(path);
    nektoids()->item(1)->setCheckState(Qt::Checked);
    // The flag alone brings up the question. The pool in memory still equals its file here, so the
    // command is not expected to compare the two.
    state->openPoolModified = true;
    app.dialogs.clear();

    app.dialogs.expectMessage(
        QStringLiteral(
            "The currently open pool file has been changed.  Save changes before opening another file?"),
        Answer::Cancel);
    trigger("mLoadPool");

    ASSERT_EQ(app.dialogs.shown().size(), 1u);
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("File Has Changed"));
    EXPECT_EQ(app.dialogs.last().buttons, Buttons::YesNoCancel);
    EXPECT_EQ(nektoids()->count(), 3);
    EXPECT_EQ(nektoids()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(state->openPoolPath, path.toStdString());
    EXPECT_TRUE(state->openPoolModified);
}

TEST_F(PoolFileMenuTest, RetryThenCancelAfterAFailingSaveLoadsNothing) {
    load(writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2)));
    // Two missing folder levels: the save cannot succeed.
    const QString unreachable = app.path(QStringLiteral("no/such/three.vlm"));
    // The path is changed only after the load, so a real pool is open while its save has nowhere
    // to go.
    state->openPoolPath = unreachable.toStdString();
    state->openPoolModified = true;
    app.dialogs.clear();

    // A queued text may be just a part of the message; this is the tail of the full question
    // spelled out in the test before.
    app.dialogs.expectMessage(QStringLiteral("Save changes before opening another file?"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + unreachable);
    // Each failed attempt gives two boxes, the error with the path and then the choice to retry.
    // One Retry and one Cancel make 1 + 2 + 2 = 5 messages, with the first retry box at index 2.
    app.dialogs.expectMessage(QStringLiteral("Error saving file."), Answer::Retry);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + unreachable);
    app.dialogs.expectMessage(QStringLiteral("Error saving file."), Answer::Cancel);
    trigger("mLoadPool");

    const auto messages = shownOf(Kind::Message);
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[2].text, QStringLiteral("Error saving file."));
    EXPECT_EQ(messages[2].title, QStringLiteral("Velmorra File Manager - Species Load"));
    EXPECT_EQ(messages[2].buttons, Buttons::RetryCancel);
    // Giving up on the save must end the whole command. Going on to the Open dialog could replace
    // the changed pool, which exists only in memory at this point.
    EXPECT_TRUE(shownOf(Kind::File).empty());
    EXPECT_EQ(nektoids()->count(), 3);
    EXPECT_EQ(food()->count(), 2);
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_FALSE(QFileInfo::exists(unreachable));
}

TEST_F(PoolFileMenuTest, YesSavesTheChangesBeforeOpening) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(path);
    state->GlobalPool.neks[0].age = 4321;
    state->openPoolModified = true;
    // Encoded before the command runs, so the expected bytes do not depend on anything the command
    // does to the pool in memory.
    const std::string expected = EncodePool(state->GlobalPool);
    app.dialogs.clear();

    app.dialogs.expectMessage(QStringLiteral("Save changes before opening another file?"), Answer::Yes);
    // An empty path stands for a cancelled dialog. The save belongs to the answer Yes and comes
    // before the choice of a file, so it must stand although no other pool is opened.
    app.dialogs.expectFile(QString());
    trigger("mLoadPool");

    EXPECT_EQ(onDisk(path), expected);
    EXPECT_FALSE(state->openPoolModified);
}

// Cancelling the Open dialog changes nothing: the lists show the open pool with its marks and
// groups, and a save afterwards writes the pool the user sees over its own file.
TEST_F(PoolFileMenuTest, CancelledOpenDialogChangesNothing) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(path);
    nektoids()->item(1)->setCheckState(Qt::Checked);
    nektoids()->item(2)->setData(Qt::UserRole, 1);
    food()->item(0)->setCheckState(Qt::Checked);
    const QStringList lines = {nektoids()->item(0)->text(), nektoids()->item(1)->text(),
                               nektoids()->item(2)->text()};
    // Makes the pool in memory differ from its file. The save at the end of the test must write
    // this 999, which shows that the cancelled load did not bring back the older pool or empty it.
    state->GlobalPool.neks[0].age = 999;
    state->openPoolModified = true;
    // The load above set this flag. It is cleared so that a cancelled dialog asking for a new
    // grouping by mistake would be noticed.
    state->poolSpeciationPending = false;
    app.dialogs.clear();
    // Taken once the test's own files are in place, so the comparison reports only what the
    // command did. An empty string from changedSince means no difference.
    const test::FolderSnapshot before(app.dir.path());

    app.dialogs.expectMessage(QStringLiteral("Save changes before opening another file?"), Answer::No);
    // Answer No drops the wish to save, not the changes: the pool and its modified flag must
    // outlive the cancelled dialog.
    app.dialogs.expectFile(QString());
    trigger("mLoadPool");

    ASSERT_EQ(nektoids()->count(), 3);
    ASSERT_EQ(food()->count(), 2);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(nektoids()->item(k)->text(), lines[k]) << k;
    EXPECT_EQ(nektoids()->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(nektoids()->item(2)->data(Qt::UserRole).toInt(), 1);
    EXPECT_EQ(food()->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(state->openPoolPath, path.toStdString());
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_TRUE(state->poolLoaded);
    EXPECT_FALSE(state->poolSpeciationPending);
    EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(before), "");

    app.dialogs.expectMessage(QStringLiteral("Would you like to save over ") + path, Answer::Yes);
    trigger("mSavePool");
    EXPECT_EQ(onDisk(path), EncodePool(state->GlobalPool));
    EXPECT_EQ(state->GlobalPool.neks[0].age, 999);
}

// A pipe or a folder chosen as the pool file is said to be no regular file, a name with
// nothing behind it (a link that leads nowhere too) not to be found; nothing is opened, the
// open pool stays, and nothing on disk changes.
TEST_F(PoolFileMenuTest, AChoiceThatIsNoRegularFileIsSaidSo) {
    const QString first = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(first);
    const QString pipe = app.path(QStringLiteral("pools/pipe.vlm"));
    // Opening a pipe for reading normally waits until someone opens it for writing. A load that
    // opened the file before looking at its kind would therefore hang here instead of failing.
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString folder = app.path(QStringLiteral("pools/folder.vlm"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString toFolder = app.path(QStringLiteral("pools/tofolder.vlm"));
    // Links are judged by what they lead to. This one leads to a folder and gets the answer for a
    // folder; the next one points at gone.vlm, which does not exist, and counts as not found
    // although the link itself is there.
    ASSERT_TRUE(QFile::link(folder, toFolder));
    const QString dangling = app.path(QStringLiteral("pools/dangling.vlm"));
    ASSERT_TRUE(QFile::link(app.path(QStringLiteral("pools/gone.vlm")), dangling));
    const test::FolderSnapshot before(app.dir.path());

    struct Case {
        QString chosen;
        const char* said;
    };
    const Case cases[] = {
        {pipe, "Not a regular file: "},
        {folder, "Not a regular file: "},
        {toFolder, "Not a regular file: "},
        {dangling, "File not found: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        app.dialogs.clear();
        app.dialogs.expectFile(c.chosen);
        app.dialogs.expectMessage(QString::fromLatin1(c.said) + c.chosen);
        trigger("mLoadPool");
        EXPECT_EQ(app.dialogs.last().text, QString::fromLatin1(c.said) + c.chosen);
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager - Load Pool File"));
        EXPECT_EQ(state->openPoolPath, first.toStdString());
        EXPECT_EQ(nektoids()->count(), 3);
        EXPECT_EQ(food()->count(), 2);
    }
    // One comparison after the loop covers all four cases, since none of them may change the
    // folder.
    EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(before), "");
}

TEST_F(PoolFileMenuTest, NegativeCountsAreReportedAndNothingIsListed) {
    struct Case {
        int nektoids, food;
        const char* message;
    } const cases[] = {
        {-1, -1, "Nothing to Load"},
        {-1, 2, "Error Loading Nektoids."},
        {2, -3, "Error Loading Food."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The counts stored in the file are set apart from the records. For {2, -3} the pool is
        // built with 2 nektoids and no food, and foodCount is then overwritten with -3; std::max
        // keeps a negative number away from the builder.
        PoolRecord pool = test::MakePool(std::max(c.nektoids, 0), std::max(c.food, 0));
        pool.nekCount = c.nektoids;
        pool.foodCount = c.food;
        const QString path = writePool(QStringLiteral("negative.vlm"), pool);
        state->poolSpeciationPending = false;
        app.dialogs.clear();
        app.dialogs.expectFile(path);
        app.dialogs.expectMessage(QString::fromLatin1(c.message));
        trigger("mLoadPool");

        // Both counts are negative in the first case, and still only one box may come, with its
        // own text rather than one error for each list.
        ASSERT_EQ(shownOf(Kind::Message).size(), 1u);
        EXPECT_EQ(app.dialogs.last().text, QString::fromLatin1(c.message));
        EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager"));
        EXPECT_TRUE(state->openPoolPath.empty());
        EXPECT_FALSE(state->openPoolModified);
        // In the last case the nektoid count of 2 is valid, yet nothing may be listed: a bad count
        // in one part refuses the whole file.
        EXPECT_EQ(nektoids()->count(), 0);
        EXPECT_EQ(food()->count(), 0);
        EXPECT_FALSE(state->poolSpeciationPending);
    }
}

// A file the reader refuses leaves the open pool on show under its own name, so that
// "save over" cannot write it over the refused file.
TEST_F(PoolFileMenuTest, UnreadableFileKeepsTheOpenPool) {
    const QString first = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(first);
    PoolRecord newer = test::MakePool(4, 4);
    // One above the newest version the reader accepts, as the message it gives shows.
    newer.header.version = 6;
    const QString refused = writePool(QStringLiteral("newer.vlm"), newer);
    const std::string refusedBytes = onDisk(refused);

    app.dialogs.expectFile(refused);
    app.dialogs.expectMessage(QStringLiteral("Not a Velmorra 4 or 5 data file"));
    trigger("mLoadPool");

    EXPECT_EQ(state->openPoolPath, first.toStdString());
    EXPECT_EQ(nektoids()->count(), 3);
    EXPECT_EQ(food()->count(), 2);
    EXPECT_EQ(onDisk(refused), refusedBytes);
}

// A chosen name with no file behind it is said so; the open pool stays under its own name.
TEST_F(PoolFileMenuTest, MissingFileIsReportedAndKeepsTheOpenPool) {
    const QString first = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(first);
    nektoids()->item(1)->setCheckState(Qt::Checked);
    state->openPoolModified = false;
    const QString missing = app.path(QStringLiteral("pools/missing.vlm"));
    app.dialogs.expectFile(missing);
    app.dialogs.expectMessage(QStringLiteral("File not found: ") + missing);
    trigger("mLoadPool");

    EXPECT_EQ(app.dialogs.last().text, QStringLiteral("File not found: ") + missing);
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager - Load Pool File"));
    EXPECT_EQ(state->openPoolPath, first.toStdString());
    EXPECT_FALSE(state->openPoolModified);
    EXPECT_TRUE(state->poolLoaded);
    EXPECT_EQ(nektoids()->count(), 3);
    EXPECT_EQ(food()->count(), 2);
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(PoolFileMenuTest, SaveAnsweredNoOffersTheOpenFileName) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(path);
    state->openPoolModified = true;
    const QString copy = app.path(QStringLiteral("pools/copy.vlm"));
    app.dialogs.clear();

    // No does not mean giving up the save: it leads on to the Save dialog, while Cancel at the
    // same question ends the command.
    app.dialogs.expectMessage(QStringLiteral("Would you like to save over ") + path, Answer::No);
    app.dialogs.expectFile(copy);
    trigger("mSavePool");

    ASSERT_EQ(app.dialogs.shown().size(), 2u);
    EXPECT_EQ(app.dialogs.shown()[0].text, QStringLiteral("Would you like to save over ") + path);
    EXPECT_EQ(app.dialogs.shown()[0].title, QStringLiteral("Save Speciated Pool"));
    const FileRequest& request = app.dialogs.last().request;
    EXPECT_TRUE(request.save);
    // The dialog offers the bare file name, without its folder.
    EXPECT_EQ(request.fileName, QStringLiteral("three.vlm"));
    EXPECT_EQ(request.title, QStringLiteral("Save Pool As"));
    EXPECT_TRUE(request.filter.contains(QStringLiteral("Pool Files (*.vlm)")));
    EXPECT_EQ(onDisk(copy), EncodePool(state->GlobalPool));
    // After saving under another name the copy is the open file, so a later save would ask about
    // the copy and not about three.vlm.
    EXPECT_EQ(state->openPoolPath, copy.toStdString());
    EXPECT_FALSE(state->openPoolModified);
}

// Saving under a chosen name asks before a file there is replaced; No goes back to the dialog,
// and a name typed without extension is saved as a pool file. Nothing else on disk changes.
TEST_F(PoolFileMenuTest, SaveAsAsksBeforeReplacingAndCompletesATypedName) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    // This pool must differ from the open one, or replacing it would leave the bytes as they were
    // and the snapshot could not tell whether it was written.
    const QString other = writePool(QStringLiteral("other.vlm"), test::MakePool(5, 1, true, 9));
    load(path);
    state->GlobalPool.neks[1].age = 777;
    state->openPoolModified = true;
    const QString replace = other + QStringLiteral(" already exists.  Do you want to replace it?");
    const QString fresh = app.path(QStringLiteral("pools/fresh"));
    app.dialogs.clear();
    const test::FolderSnapshot before(app.dir.path());

    app.dialogs.expectMessage(QStringLiteral("Would you like to save over ") + path, Answer::No);
    app.dialogs.expectFile(other);
    // The command shows four dialogs: the save over question, the first choice, the warning at
    // index 2 and the second choice. The second Save dialog starts with the name just refused, so
    // the user can change it instead of typing it again.
    app.dialogs.expectMessage(replace, Answer::No);
    app.dialogs.expectFile(fresh);
    trigger("mSavePool");

    ASSERT_EQ(app.dialogs.shown().size(), 4u);
    EXPECT_EQ(app.dialogs.shown()[2].title, QStringLiteral("Save Pool As"));
    EXPECT_EQ(app.dialogs.last().request.fileName, QStringLiteral("other.vlm"));
    EXPECT_EQ(onDisk(fresh + QStringLiteral(".vlm")), EncodePool(state->GlobalPool));
    // The snapshot names changed files relative to the temporary folder. A single name proves that
    // the new file was made and that neither three.vlm nor other.vlm was touched.
    EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(before), "pools/fresh.vlm");
    EXPECT_EQ(state->openPoolPath, (fresh + QStringLiteral(".vlm")).toStdString());
    EXPECT_FALSE(state->openPoolModified);

    // Yes replaces it, and only it.
    const test::FolderSnapshot second(app.dir.path());
    app.dialogs.clear();
    app.dialogs.expectMessage(QStringLiteral("Would you like to save over "), Answer::No);
    app.dialogs.expectFile(other);
    app.dialogs.expectMessage(replace, Answer::Yes);
    trigger("mSavePool");
    EXPECT_EQ(onDisk(other), EncodePool(state->GlobalPool));
    EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(second), "pools/other.vlm");

    // Without an open file the Save dialog asks the same.
    state->openPoolPath.clear();
    // other.vlm has just been written from this same pool. Without a new age an unwanted save
    // would write identical bytes, and the check that the file was kept would pass for the wrong
    // reason.
    state->GlobalPool.neks[1].age = 778;
    const std::string kept = onDisk(other);
    const test::FolderSnapshot third(app.dir.path());
    app.dialogs.clear();
    app.dialogs.expectFile(other);
    app.dialogs.expectMessage(replace, Answer::No);
    app.dialogs.expectFile(QString());
    trigger("mSavePool");
    EXPECT_EQ(onDisk(other), kept);
    EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(third), "");
}

// A pool archive folder whose parent is missing: the Save dialog cannot start there, and the
// pool is then not saved at all rather than written to the working folder.
TEST_F(PoolFileMenuTest, SaveWhenTheArchiveFolderCannotBeMadeWritesNothing) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(path);
    const std::string before = onDisk(path);
    // Set after the load, because the Open dialog starts in this folder too. Neither missing nor
    // missing/Pools exists, and the command must not create them.
    window->comboPoolPath->setEditText(app.path(QStringLiteral("missing/Pools")));
    state->openPoolModified = true;
    app.dialogs.clear();

    app.dialogs.expectMessage(QStringLiteral("Would you like to save over ") + path, Answer::No);
    app.dialogs.expectMessage(QStringLiteral("Path not found"));
    trigger("mSavePool");

    EXPECT_EQ(app.dialogs.shown().size(), 2u);
    // A save using the bare name three.vlm would land in the working folder, so that place is
    // checked as well as the archive.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("three.vlm"))));
    EXPECT_FALSE(QFileInfo::exists(app.path(QStringLiteral("missing"))));
    EXPECT_EQ(state->openPoolPath, path.toStdString());
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_EQ(onDisk(path), before);
}

TEST_F(PoolFileMenuTest, SaveOverTheOpenFileOrCancel) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(path);
    // The pool now differs from its file, so unchanged bytes after Cancel really mean that nothing
    // was written. The same change is then still there for the Yes in the second half.
    state->GlobalPool.neks[2].energy = 1.25f;
    state->openPoolModified = true;
    const std::string before = onDisk(path);

    app.dialogs.expectMessage(QStringLiteral("Would you like to save over "), Answer::Cancel);
    trigger("mSavePool");
    EXPECT_EQ(onDisk(path), before);
    EXPECT_TRUE(state->openPoolModified);

    app.dialogs.expectMessage(QStringLiteral("Would you like to save over "), Answer::Yes);
    trigger("mSavePool");
    EXPECT_EQ(onDisk(path), EncodePool(state->GlobalPool));
    EXPECT_FALSE(state->openPoolModified);
}

TEST_F(PoolFileMenuTest, SaveWithoutAFileAsksForOne) {
    // The pool is set in memory and has no file name. There is nothing to save over, so the
    // command goes straight to the Save dialog, which has no name to offer.
    state->GlobalPool = test::MakePool(2, 2);
    state->poolLoaded = true;
    state->openPoolModified = true;
    app.dialogs.expectFile(QString());  // cancelled: nothing changes
    trigger("mSavePool");
    EXPECT_TRUE(app.dialogs.last().request.fileName.isEmpty());
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_TRUE(state->openPoolPath.empty());
}

TEST_F(PoolFileMenuTest, SaveWithNoPoolLoadedDoesNothing) {
    state->poolLoaded = false;
    trigger("mSavePool");
    EXPECT_TRUE(app.dialogs.shown().empty());
}

TEST_F(PoolFileMenuTest, MergeLimitBoxes) {
    // 2000 is the limit for nektoids and for food alike. At the limit the box must come before any
    // file is asked for, since no choice could help.
    state->GlobalPool = test::MakePool(2000, 2000);
    state->poolLoaded = true;
    app.dialogs.expectMessage(QStringLiteral("Limit reached. No more nektoids can be added at this time."));
    trigger("mMergePool");
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Merge Nektoids into Pool"));
    app.dialogs.expectMessage(QStringLiteral("Limit reached. No more food can be added at this time."));
    trigger("mMergeFood");
    EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Merge Food into Pool"));
    EXPECT_TRUE(shownOf(Kind::File).empty());

    // One below the limit, 1999, the Open dialog must appear again. Only the counts are lowered,
    // while the records stay; both dialogs are cancelled, so the test covers the limit check and
    // not a merge.
    state->GlobalPool.nekCount = 1999;
    state->GlobalPool.foodCount = 1999;
    app.dialogs.expectFile(QString());
    trigger("mMergePool");
    app.dialogs.expectFile(QString());
    trigger("mMergeFood");
    const auto files = shownOf(Kind::File);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].request.title, QStringLiteral("Select Pool File"));
    EXPECT_EQ(files[0].request.folder, app.path(QStringLiteral("pools")));
}

TEST_F(PoolFileMenuTest, MergeRebuildsTheListsInPlace) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(path);
    nektoids()->item(1)->setCheckState(Qt::Checked);
    // Sets the group without touching the text of the row. The rebuild has to carry the mark and
    // the group over and write the group into the text, which is why the row must then begin with
    // "{0} ".
    nektoids()->item(1)->setData(Qt::UserRole, 0);
    editor->comboSpeciatePoolGroup0->setCurrentIndex(2);
    state->poolSpeciationPending = false;

    // This file brings 2 nektoids and 7 food items. Merging nektoids gives 3 + 2 = 5 rows and
    // leaves the food at 2, and the last row, index 4, is numbered by its place in the merged
    // pool.
    app.dialogs.expectFile(writePool(QStringLiteral("two.vlm"), test::MakePool(2, 7)));
    trigger("mMergePool");

    ASSERT_EQ(nektoids()->count(), 5);
    EXPECT_EQ(food()->count(), 2);
    EXPECT_EQ(nektoids()->item(1)->checkState(), Qt::Checked);
    EXPECT_TRUE(nektoids()->item(1)->text().startsWith(QStringLiteral("{0} ")));
    EXPECT_TRUE(nektoids()->item(4)->text().contains(QStringLiteral("nektoid #4,")));
    EXPECT_FALSE(nektoids()->isEnabled());
    EXPECT_TRUE(state->openPoolModified);
    EXPECT_TRUE(state->poolSpeciationPending);
    // A merge changes only the pool in memory. The open file keeps its name, and the modified flag
    // is what makes a later load or close offer to save.
    EXPECT_EQ(state->openPoolPath, path.toStdString());
}

// A pipe, a folder or a missing name chosen for a merge is said so as Load Pool File says it;
// nothing is merged, the open pool and its lists stay as they were, and nothing on disk changes.
TEST_F(PoolFileMenuTest, AMergeChoiceThatIsNoRegularFileIsSaidSo) {
    const QString first = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(first);
    nektoids()->item(1)->setCheckState(Qt::Checked);
    nektoids()->item(2)->setData(Qt::UserRole, 1);
    state->poolSpeciationPending = false;
    // The whole pool is encoded for the comparison, so a change in any stored part of it shows up,
    // not just one in the counts or the listed lines.
    const std::string open = EncodePool(state->GlobalPool);
    QStringList lines;
    for (int i = 0; i < nektoids()->count(); ++i) lines << nektoids()->item(i)->text();
    const QString pipe = app.path(QStringLiteral("pools/pipe.vlm"));
    ASSERT_EQ(::mkfifo(pipe.toLocal8Bit().constData(), 0600), 0);
    const QString folder = app.path(QStringLiteral("pools/folder.vlm"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString missing = app.path(QStringLiteral("pools/missing.vlm"));
    const test::FolderSnapshot before(app.dir.path());

    const struct {
        QString chosen;
        const char* said;
    } cases[] = {
        {pipe, "Not a regular file: "}, {folder, "Not a regular file: "}, {missing, "File not found: "}};
    for (const auto& c : cases) {
        // Both merge commands must refuse each choice in the same way. The pool, flags and lists
        // are checked after every run, so a failure is reported under the choice and command that
        // caused it.
        for (const char* command : {"mMergePool", "mMergeFood"}) {
            SCOPED_TRACE(c.chosen.toStdString() + " " + command);
            app.dialogs.clear();
            app.dialogs.expectFile(c.chosen);
            app.dialogs.expectMessage(QString::fromLatin1(c.said) + c.chosen);
            trigger(command);
            ASSERT_EQ(app.dialogs.shown().size(), 2u);
            EXPECT_EQ(app.dialogs.last().text, QString::fromLatin1(c.said) + c.chosen);
            EXPECT_EQ(app.dialogs.last().title, QStringLiteral("Velmorra File Manager - Load Pool File"));
            EXPECT_EQ(app.dialogs.last().buttons, Buttons::Ok);
            EXPECT_EQ(EncodePool(state->GlobalPool), open);
            EXPECT_FALSE(state->openPoolModified);
            EXPECT_FALSE(state->poolSpeciationPending);
            EXPECT_EQ(state->openPoolPath, first.toStdString());
            ASSERT_EQ(nektoids()->count(), 3);
            for (int i = 0; i < 3; ++i) EXPECT_EQ(nektoids()->item(i)->text(), lines[i]) << i;
            EXPECT_EQ(nektoids()->item(1)->checkState(), Qt::Checked);
            EXPECT_EQ(nektoids()->item(2)->data(Qt::UserRole).toInt(), 1);
            EXPECT_EQ(food()->count(), 2);
        }
    }
    EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(before), "");
}

TEST_F(PoolFileMenuTest, EnteringAnEmptyListOpensTheLoadFlow) {
    state->poolLoaded = false;
    for (QListWidget* list : {nektoids(), food()}) {
        SCOPED_TRACE(list->objectName().toStdString());
        app.dialogs.clear();
        // Focus coming back from a closed dialog or menu is not the user entering the list.
        focusList(list, Qt::ActiveWindowFocusReason);
        focusList(list, Qt::PopupFocusReason);
        EXPECT_TRUE(app.dialogs.shown().empty());

        app.dialogs.expectFile(QString());
        // A click counts as entering the list. Exactly one dialog may follow: cancelling it must
        // not start the load again while the remaining events are handled.
        focusList(list, Qt::MouseFocusReason);
        ASSERT_EQ(app.dialogs.shown().size(), 1u);
        EXPECT_EQ(app.dialogs.last().request.title, QStringLiteral("Select Pool File"));
    }

    app.dialogs.clear();
    // Only the flag is changed here, which shows that poolLoaded decides whether entering the list
    // starts a load.
    state->poolLoaded = true;
    focusList(nektoids(), Qt::TabFocusReason);
    EXPECT_TRUE(app.dialogs.shown().empty());
}

// The menu commands and the focus handlers do not wait for busyFlag.
TEST_F(PoolFileMenuTest, CommandsRunWhileBusy) {
    state->poolLoaded = false;
    state->busyFlag = true;
    app.dialogs.expectFile(QString());
    trigger("mLoadPool");
    app.dialogs.expectFile(QString());
    focusList(nektoids(), Qt::MouseFocusReason);
    // One dialog came from the menu command and one from the focus handler, both while the busy
    // flag was set.
    EXPECT_EQ(shownOf(Kind::File).size(), 2u);

    state->GlobalPool = test::MakePool(2000, 2);
    state->poolLoaded = true;
    // With no open file the save goes straight to the Save dialog, so a single queued choice is
    // enough to show that the command ran.
    state->openPoolPath.clear();
    app.dialogs.expectMessage(QStringLiteral("Limit reached. No more nektoids can be added at this time."));
    trigger("mMergePool");
    app.dialogs.expectFile(QString());
    trigger("mSavePool");
    EXPECT_TRUE(app.dialogs.last().request.save);
    state->busyFlag = false;
}

// ---- closing the window ------------------------------------------------------------------

const QString kChangedText = QStringLiteral(
    "The currently open pool file has been changed.  Changes will be lost if the file is not saved now.\n\n"
    "Save changes to the open pool file?");

TEST_F(PoolFileMenuTest, CloseWithAChangedPoolWithoutAFileAndACancelledSave) {
    state->GlobalPool = test::MakePool(3, 2);
    state->poolLoaded = true;
    state->openPoolModified = true;
    app.dialogs.expectMessage(kChangedText, Answer::Yes);
    // Cancelling the file choice lets the close go on, and the changes are given up. That differs
    // from Cancel at the question itself, which keeps the window open.
    app.dialogs.expectFile(QString());
    EXPECT_TRUE(window->close());

    ASSERT_EQ(app.dialogs.shown().size(), 2u);
    EXPECT_EQ(app.dialogs.shown()[0].text, kChangedText);
    EXPECT_EQ(app.dialogs.shown()[0].title, QStringLiteral("Pool File Has Changed"));
    EXPECT_EQ(app.dialogs.shown()[0].buttons, Buttons::YesNoCancel);
    EXPECT_EQ(app.dialogs.last().request.title, QStringLiteral("Save Pool As"));
    EXPECT_TRUE(state->openPoolModified);
    // The changed pool must not have been written under some default name, neither in the top
    // folder nor in the archive.
    EXPECT_TRUE(QDir(app.dir.path()).entryList({QStringLiteral("*.vlm")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QDir(app.path(QStringLiteral("pools"))).entryList(QDir::Files).isEmpty());
}

TEST_F(PoolFileMenuTest, CloseAnswers) {
    const QString path = writePool(QStringLiteral("three.vlm"), test::MakePool(3, 2));
    load(path);
    state->GlobalPool.neks[0].age = 77;
    state->openPoolModified = true;
    const std::string before = onDisk(path);

    // Cancel at either question keeps the window open and saves nothing.
    app.dialogs.expectMessage(kChangedText, Answer::Cancel);
    EXPECT_FALSE(window->close());
    app.dialogs.expectMessage(kChangedText, Answer::Yes);
    // Cancel at the save over question stops the close, unlike a cancelled Save dialog in the test
    // above.
    app.dialogs.expectMessage(QStringLiteral("Would you like to save over ") + path, Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(onDisk(path), before);

    // Yes, then Yes: saved over the open file.
    app.dialogs.expectMessage(kChangedText, Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Would you like to save over ") + path, Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(onDisk(path), EncodePool(state->GlobalPool));
    EXPECT_FALSE(state->openPoolModified);

    // Unchanged: no question at all.
    app.dialogs.clear();
    // The window is already closed, but Qt sends the close event to a hidden widget too, so the
    // handler runs again. Since the save cleared the modified flag, it has nothing to ask.
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(app.dialogs.shown().empty());
}

// A save that fails at closing keeps the window open, so the changes are not lost.
TEST_F(PoolFileMenuTest, CloseWithAFailingSaveStaysOpen) {
    state->GlobalPool = test::MakePool(3, 2);
    state->poolLoaded = true;
    state->openPoolModified = true;
    const QString unreachable = app.path(QStringLiteral("no/such/pool.vlm"));
    app.dialogs.expectMessage(kChangedText, Answer::Yes);
    // There is no open file, so Yes leads to the Save dialog, and the chosen path lies below two
    // folders that do not exist. A failed write has to stop the close, where a cancelled choice
    // would let it go on.
    app.dialogs.expectFile(unreachable);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + unreachable);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(state->openPoolModified);
}

// A Save dialog that cannot start where the Pool File Archive field points (a folder that is no
// full path, or one whose parent is missing) is no cancel by the user: the window stays open
// with the changes, and nothing is written anywhere.
TEST_F(PoolFileMenuTest, CloseWhenTheSaveDialogCannotStartStaysOpen) {
    state->GlobalPool = test::MakePool(3, 2);
    state->poolLoaded = true;
    state->openPoolModified = true;
    // Taken before the loop, so the comparison after it covers both closing attempts together.
    const test::FolderSnapshot before(app.dir.path());
    for (const QString& field : {QStringLiteral("rel"), app.path(QStringLiteral("missing/Pools"))}) {
        SCOPED_TRACE(field.toStdString());
        window->comboPoolPath->setEditText(field);
        app.dialogs.clear();
        app.dialogs.expectMessage(kChangedText, Answer::Yes);
        // This message comes in place of the Save dialog, so no file choice is queued for these
        // attempts.
        app.dialogs.expectMessage(QStringLiteral("Path not found"));
        EXPECT_FALSE(window->close());
        EXPECT_TRUE(state->openPoolModified);
    }
    // The settings are stored at every close; nothing else is written.
    EXPECT_EQ(test::FolderSnapshot(app.dir.path()).changedSince(before), "vmfm.ini");
    // A relative folder would be made under the working folder, which the snapshot of the
    // temporary folder does not cover.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("rel"))));

    // Once the dialog can start, a cancel there lets the pool go as before.
    window->comboPoolPath->setEditText(app.path(QStringLiteral("pools")));
    app.dialogs.expectMessage(kChangedText, Answer::Yes);
    app.dialogs.expectFile(QString());
    EXPECT_TRUE(window->close());
}

}  // namespace
}  // namespace vmfm
