/*
 * Runs MergePool on pool files written to a temporary directory and checks its effect on the
 * pools, the flags and the window. A test fills the shared AppState, queues a dialog reply if one
 * is to be chosen, calls the merge, then compares the result with copies taken beforehand, since
 * the merge works on that state in place. Pools that must stay untouched are compared as whole
 * encodings, merged ones member by member. The fake form and the recording host log dialogs, list
 * refreshes and messages, so a test can also prove that none happened.
 */
#include "model/merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "model/poolfile.h"
#include "support/poolbuilder.h"
#include "support/recordinghost.h"

namespace vmfm {
namespace {

// The window's side of the merge: a scripted Open dialog and a record of the refreshes.
class FakeForm : public MergeHost {
public:
    std::vector<std::string> dialogReplies;  // consumed in order; none left = cancelled
    struct Request {
        std::string folder, file, extension, description, caption;
    };
    std::vector<Request> requests;
    std::vector<std::string> calls;
    std::string archiveFolder = "/archive/pools";

    // The request is logged before the reply is looked up, so a cancelled dialog still counts as
    // asked. Tests use this to tell "asked and cancelled" from "never asked".
    std::string FormLocateSourceFile(const std::string& defaultPath, const std::string& defaultFile,
                                     const std::string& defaultExtension,
                                     const std::string& defaultExtensionDescription,
                                     const std::string& caption) override {
        requests.push_back(
            {defaultPath, defaultFile, defaultExtension, defaultExtensionDescription, caption});
        if (dialogReplies.empty()) return {};
        std::string reply = dialogReplies.front();
        dialogReplies.erase(dialogReplies.begin());
        return reply;
    }
    std::string PoolArchiveFolder() override { return archiveFolder; }
    // The three refresh calls write to one shared log, which keeps their order relative to each
    // other as well as the fact that they were made.
    void FormPopulateSpeciatePoolList() override { calls.push_back("nektoids"); }
    void FormPopulateFoodList() override { calls.push_back("food"); }
    void FormHoldPoolListForGrouping() override { calls.push_back("hold"); }
};

// googletest builds a new fixture for each test, so flags, pools and queued replies set in one
// test do not reach the next.
class MergeTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AppState state;
    test::RecordingHost host;
    FakeForm form;

    // A fatal failure here keeps the test body from running, so no pool is written to a directory
    // that does not exist.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Applies to every test on this fixture, including those where the merge fails or is
    // cancelled. A leftover reply means the merge never asked; the opposite case, an unwanted
    // dialog, has to be checked through the requests in the test itself.
    void TearDown() override {
        EXPECT_EQ(host.waitDepth, 0) << "hourglass left on";
        EXPECT_TRUE(form.dialogReplies.empty()) << "a file dialog that was expected never came";
    }
    std::string writePool(const std::string& name, const PoolRecord& pool) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        test::WriteBytes(path, EncodePool(pool));
        return path;
    }
    // An open pool of the given size and a work pool that differs from everything else.
    void openPool(int nektoids, int food) {
        state.GlobalPool = test::MakePool(nektoids, food, true, 1);
        state.poolLoaded = true;
        state.WorkPool = test::MakePool(2, 2, true, 900);
    }
    // An empty fileSpec means no file is named. With globalPool false the records are added to
    // WorkPool instead of GlobalPool.
    void merge(bool nektoids, bool food, const std::string& fileSpec, bool globalPool = true) {
        MergePool(state, host, form, nektoids, food, fileSpec, globalPool);
    }
};

// Numbers must equal positions, starting at 0. An empty pool passes without a single comparison,
// so callers check nekCount first.
void ExpectNumberedInOrder(const PoolRecord& pool) {
    for (std::size_t k = 0; k < pool.nekUsed(); ++k) EXPECT_EQ(pool.neks[k].number, static_cast<int>(k)) << k;
}

TEST_F(MergeTest, NektoidsFollowTheOpenPoolAndFoodStays) {
    openPool(3, 4);
    const PoolRecord open = state.GlobalPool;
    const std::string workBefore = EncodePool(state.WorkPool);
    const PoolRecord file = test::MakePool(5, 6, true, 100);
    merge(true, false, writePool("five.vlm", file));

    const PoolRecord& g = state.GlobalPool;
    ASSERT_EQ(g.nekCount, 8);
    ASSERT_EQ(g.neks.size(), 8u);
    ExpectNumberedInOrder(g);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g.neks[k].genes, open.neks[k].genes) << k;
    // File records start where the open pool ended: with 3 open nektoids, position 3 holds file
    // record 0 and position 7 holds file record 4.
    for (int k = 3; k < 8; ++k) EXPECT_EQ(g.neks[k].genes, file.neks[k - 3].genes) << k;
    EXPECT_EQ(g.neks[4].reserved3872, file.neks[1].reserved3872);  // whole records are copied
    EXPECT_EQ(g.foodCount, 4);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g.food[k].reserved12, open.food[k].reserved12);
    EXPECT_EQ(g.trailer.reservedTable, open.trailer.reservedTable);  // the open pool's own members
    EXPECT_EQ(g.header.reserved, open.header.reserved);

    // WorkPool must come out as it went in, although it is not the target here, and BackupPool
    // must hold that same earlier content. Comparing encodings covers all the members that are
    // written to a file.
    EXPECT_EQ(EncodePool(state.WorkPool), workBefore);
    EXPECT_EQ(EncodePool(state.BackupPool), workBefore);
    // The selection has to follow the merged pool, not the pool as it was before the merge.
    EXPECT_EQ(EncodePool(state.SelectionPool), EncodePool(g));
    EXPECT_TRUE(state.openPoolModified);
    EXPECT_TRUE(state.poolSpeciationPending);
    // Comparing the vectors checks order too: the hold has to come before both lists are filled
    // again.
    EXPECT_EQ(form.calls, (std::vector<std::string>{"hold", "nektoids", "food"}));
    EXPECT_TRUE(form.requests.empty());
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.waitDepth, 0);
}

TEST_F(MergeTest, BothKindsAreCappedAt2000) {
    openPool(1000, 1200);
    const PoolRecord file = test::MakePool(1500, 1500, false, 5000);
    merge(true, true, writePool("big.vlm", file));

    const PoolRecord& g = state.GlobalPool;
    ASSERT_EQ(g.nekCount, 2000);
    ASSERT_EQ(g.neks.size(), 2000u);
    ExpectNumberedInOrder(g);
    // 1000 open nektoids leave room for 1000 of the file's 1500, so file records 0 to 999 land at
    // 1000 to 1999 and the rest are dropped.
    EXPECT_EQ(g.neks[1000].genes, file.neks[0].genes);
    EXPECT_EQ(g.neks[1999].genes, file.neks[999].genes);
    ASSERT_EQ(g.foodCount, 2000);
    // The food limit is counted separately: 1200 open pieces leave room for 800, so the last one
    // kept is file piece 799.
    EXPECT_EQ(g.food[1999].x, file.food[799].x);
    EXPECT_EQ(g.food[1999].y, file.food[799].y);
}

TEST_F(MergeTest, FoodOnlyKeepsAndRenumbersTheNektoids) {
    openPool(4, 3);
    // Numbers 40, 39, 38, 37 match no position, so the check below passes only if the merge
    // renumbers nektoids even when it adds none.
    for (int k = 0; k < 4; ++k) state.GlobalPool.neks[k].number = 40 - k;
    const PoolRecord open = state.GlobalPool;
    const PoolRecord file = test::MakePool(6, 5, true, 300);
    merge(false, true, writePool("food.vlm", file));

    const PoolRecord& g = state.GlobalPool;
    ASSERT_EQ(g.nekCount, 4);
    ExpectNumberedInOrder(g);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(g.neks[k].genes, open.neks[k].genes) << k;
    ASSERT_EQ(g.foodCount, 8);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(g.food[k].reserved12, open.food[k].reserved12) << k;
    for (int k = 3; k < 8; ++k) EXPECT_EQ(g.food[k].reserved12, file.food[k - 3].reserved12) << k;
}

TEST_F(MergeTest, WhileBusyThePoolChangesButTheListsDoNot) {
    openPool(3, 3);
    // A busy state holds back the list refresh and the pending speciation, but not the merge or
    // the modified flag. The merge must also leave the flag set for whoever set it.
    state.busyFlag = true;
    merge(true, false, writePool("five.vlm", test::MakePool(5, 1)));

    EXPECT_EQ(state.GlobalPool.nekCount, 8);
    EXPECT_TRUE(state.openPoolModified);
    EXPECT_FALSE(state.poolSpeciationPending);
    EXPECT_TRUE(form.calls.empty());
    EXPECT_TRUE(state.busyFlag);
}

TEST_F(MergeTest, AsksForTheFileWhenNoneIsNamed) {
    openPool(3, 3);
    form.dialogReplies = {writePool("five.vlm", test::MakePool(5, 1))};
    merge(true, false, "");

    ASSERT_EQ(form.requests.size(), 1u);
    EXPECT_EQ(form.requests[0].folder, "/archive/pools");
    EXPECT_EQ(form.requests[0].file, "");
    EXPECT_EQ(form.requests[0].extension, "vlm");
    EXPECT_EQ(form.requests[0].description, "Velmorra Files");
    EXPECT_EQ(form.requests[0].caption, "Select Pool File");
    // 3 + 5 shows that the path returned by the dialog was really the file merged.
    EXPECT_EQ(state.GlobalPool.nekCount, 8);
}

TEST_F(MergeTest, CancelledDialogChangesNothingButTheBackup) {
    openPool(3, 3);
    const std::string open = EncodePool(state.GlobalPool);
    const std::string work = EncodePool(state.WorkPool);
    merge(true, true, "");

    EXPECT_EQ(form.requests.size(), 1u);
    EXPECT_EQ(EncodePool(state.GlobalPool), open);
    EXPECT_EQ(EncodePool(state.WorkPool), work);
    // The backup is taken before the dialog opens, so it is already filled when the user cancels.
    EXPECT_EQ(EncodePool(state.BackupPool), work);
    EXPECT_FALSE(state.openPoolModified);
    EXPECT_TRUE(form.calls.empty());
}

// A file the reader refuses ends the merge: nothing of what WorkPool then holds is merged.
TEST_F(MergeTest, UnreadableFileMergesNothing) {
    openPool(3, 3);
    const std::string open = EncodePool(state.GlobalPool);
    const std::string work = EncodePool(state.WorkPool);
    PoolRecord wrongVersion = test::MakePool(5, 5);
    wrongVersion.header.version = 6;
    std::string truncated = EncodePool(test::MakePool(5, 5));
    // Half of the encoding is kept, so the reader runs out of bytes before the pool is complete.
    truncated.resize(truncated.size() / 2);
    const std::string truncatedPath = dir.filePath(QStringLiteral("short.vlm")).toStdString();
    test::WriteBytes(truncatedPath, truncated);

    // Both files go through the same fixture. That works because a refused merge must leave the
    // state as it was, so the second pass starts from the same pools; only the messages need
    // clearing.
    for (const std::string& path : {writePool("v6.vlm", wrongVersion), truncatedPath}) {
        SCOPED_TRACE(path);
        host.messages.clear();
        merge(true, true, path);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(EncodePool(state.GlobalPool), open);
        // A failed read must not leave partial file content behind in WorkPool.
        EXPECT_EQ(EncodePool(state.WorkPool), work);
        EXPECT_FALSE(state.openPoolModified);
        EXPECT_FALSE(state.poolSpeciationPending);
        EXPECT_TRUE(form.calls.empty());
    }
}

// A name with no regular file behind it merges nothing. Chosen in the Open dialog it is said
// so; a caller's own name (a series running unattended) is the caller's to report.
TEST_F(MergeTest, ANameWithNoRegularFileMergesNothingAndIsSaidSoWhenChosen) {
    openPool(3, 3);
    const std::string open = EncodePool(state.GlobalPool);
    const std::string work = EncodePool(state.WorkPool);
    const std::string pipe = dir.filePath(QStringLiteral("pipe.vlm")).toStdString();
    // Opening a pipe for reading normally blocks until a writer appears, and there is none here. A
    // merge that opened the file before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = dir.filePath(QStringLiteral("folder.vlm")).toStdString();
    ASSERT_TRUE(QDir().mkdir(QString::fromStdString(folder)));
    const std::string missing = dir.filePath(QStringLiteral("missing.vlm")).toStdString();

    const struct {
        std::string path;
        const char* said;
    } cases[] = {
        {pipe, "Not a regular file: "}, {folder, "Not a regular file: "}, {missing, "File not found: "}};
    for (const auto& c : cases) {
        for (bool chosen : {true, false}) {
            SCOPED_TRACE(c.path + (chosen ? " chosen" : " named"));
            host.messages.clear();
            // The single reply is used up by the merge in this pass, so the named pass that
            // follows starts with an empty queue.
            if (chosen) form.dialogReplies = {c.path};
            merge(true, true, chosen ? std::string() : c.path);
            if (chosen) {
                ASSERT_EQ(host.messages.size(), 1u);
                EXPECT_EQ(host.messages[0].text, c.said + c.path);
                EXPECT_EQ(host.messages[0].title, "Velmorra File Manager - Load Pool File");
            } else {
                EXPECT_TRUE(host.messages.empty());
            }
            EXPECT_EQ(EncodePool(state.GlobalPool), open);
            EXPECT_EQ(EncodePool(state.WorkPool), work);
            EXPECT_FALSE(state.openPoolModified);
            EXPECT_FALSE(state.poolSpeciationPending);
            EXPECT_TRUE(form.calls.empty());
        }
    }
}

TEST_F(MergeTest, IntoTheWorkPool) {
    openPool(3, 3);
    const std::string open = EncodePool(state.GlobalPool);
    const PoolRecord work = state.WorkPool;
    const PoolRecord file = test::MakePool(4, 4, true, 700);
    merge(true, false, writePool("four.vlm", file), false);

    // The work pool's 2 nektoids come first and the file's 4 follow, so file record 0 sits at
    // position 2. The open pool, its modified flag and the lists stay out of it.
    ASSERT_EQ(state.WorkPool.nekCount, 6);
    ExpectNumberedInOrder(state.WorkPool);
    EXPECT_EQ(state.WorkPool.neks[1].genes, work.neks[1].genes);
    EXPECT_EQ(state.WorkPool.neks[2].genes, file.neks[0].genes);
    EXPECT_EQ(state.WorkPool.foodCount, 2);
    EXPECT_EQ(state.WorkPool.trailer.reservedTable, work.trailer.reservedTable);
    EXPECT_EQ(EncodePool(state.GlobalPool), open);
    EXPECT_FALSE(state.openPoolModified);
    EXPECT_TRUE(form.calls.empty());
}

TEST_F(MergeTest, NegativeCountInTheFileAddsNothingOfThatKind) {
    openPool(3, 3);
    PoolRecord file = test::MakePool(2, 0);
    // Adding the count as it stands would give 3 - 1 = 2 pieces of food. It has to count as zero,
    // while the file's 2 nektoids are still merged.
    file.foodCount = -1;
    merge(true, true, writePool("negative.vlm", file));

    EXPECT_EQ(state.GlobalPool.nekCount, 5);
    EXPECT_EQ(state.GlobalPool.foodCount, 3);
}

// Here the file is taken over instead of appended. The kind not asked for is emptied, so 5
// nektoids stay and the 6 pieces of food go, and the pool does not count as modified.
TEST_F(MergeTest, WithNoPoolOpenTheFileBecomesTheOpenPool) {
    state.poolLoaded = false;
    const PoolRecord file = test::MakePool(5, 6, false, 100);
    merge(true, false, writePool("five.vlm", file));

    EXPECT_TRUE(state.poolLoaded);
    EXPECT_EQ(state.GlobalPool.nekCount, 5);
    EXPECT_EQ(state.GlobalPool.foodCount, 0);
    EXPECT_EQ(state.GlobalPool.neks[4].genes, file.neks[4].genes);
    EXPECT_FALSE(state.openPoolModified);
    EXPECT_TRUE(form.calls.empty());
    EXPECT_TRUE(form.requests.empty());
}

TEST_F(MergeTest, WithNoPoolOpenAndNoFileOnlyTheOtherKindIsDropped) {
    state.poolLoaded = false;
    // GlobalPool holds records although no pool counts as open. With no file named, the merge
    // works on these without asking: the 3 nektoids are dropped, the 4 pieces of food stay, and
    // the pool is marked as loaded.
    state.GlobalPool = test::MakePool(3, 4);
    merge(false, true, "");

    EXPECT_TRUE(form.requests.empty());
    EXPECT_TRUE(state.poolLoaded);
    EXPECT_EQ(state.GlobalPool.nekCount, 0);
    EXPECT_EQ(state.GlobalPool.foodCount, 4);
    EXPECT_TRUE(form.calls.empty());
}

}  // namespace
}  // namespace vmfm
