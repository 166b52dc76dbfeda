/*
 * Runs the import of nektoids from a pool into the list of nektoid files, from the naming
 * functions up to the menu action. A test fills the pool state or writes an encoded pool file,
 * queues the answers to the dialogs it expects, triggers the action and then reads the list lines
 * and the state. The answers have to be queued before the trigger, because the questions come up
 * while the action runs. Paths, genes and changed flags are parallel vectors, so one index means
 * the same entry in each. New entries stay in memory, marked changed, until a save writes them.
 */
#include "nektoidfiles/nektoidimport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>

#include "model/poolfile.h"
#include "nektoidfixture.h"

namespace vmfm {
namespace {

using test::GenesFromSeed;

// The colours end up as letters in the generated file name, and the genes decide whether an import
// takes the record for a duplicate.
NektoidRecord Nektoid(int number, std::vector<int> colours, const GeneSequence& genes) {
    NektoidRecord n = test::MakeNektoid(number, genes);
    test::SetBody(n, colours);
    return n;
}

PoolRecord PoolOf(std::vector<NektoidRecord> nektoids) {
    PoolRecord pool = test::MakePool(0, 2);
    // The count is read before the move, since the vector may be empty afterwards.
    pool.nekCount = static_cast<std::int32_t>(nektoids.size());
    pool.neks = std::move(nektoids);
    return pool;
}

TEST(ImportNames, BaseColoursAndNumber) {
    EXPECT_EQ(ImportNameBase("/p/pond.vlm"), "pond.");
    // The cut comes after the first dot, not the last, and the dot stays. A name without a dot is
    // kept whole.
    EXPECT_EQ(ImportNameBase("/p/my.pond.vlm"), "my.");
    EXPECT_EQ(ImportNameBase("/p/pond"), "pond");
    EXPECT_EQ(ImportNameBase(""), "");
    EXPECT_EQ(ImportName("pond.", Nektoid(17, {0, 1, 4}, {})), "pond.rob17");
    // Codes 0 to 5 give r, o, y, g, b and p. The codes 7 and -1 have no letter and are passed
    // over, so five codes leave three letters, and a negative number keeps its sign.
    EXPECT_EQ(ImportName("", Nektoid(-3, {2, 3, 5, 7, -1}, {})), "ygp-3");
    NektoidRecord many = Nektoid(1, std::vector<int>(16, 0), {});
    many.segmentCount = 40;  // more than a record holds: the sixteen there are
    EXPECT_EQ(ImportName("", many), std::string(16, 'r') + "1");
}

class NektoidImportTest : public test::NektoidFilesTest {
protected:
    void SetUp() override {
        // The override replaces the base set-up, so that has to be called here, before the folder
        // and the field are prepared.
        NektoidFilesTest::SetUp();
        neks = folder(QStringLiteral("Neks"));
        setNektoidField(neks);
    }
    // Puts the pool straight into the state, without a file on disk. The path serves for its name:
    // pond.vlm gives the "pond." in front of the generated names.
    void openPool(const PoolRecord& pool, const QString& name = QStringLiteral("pond.vlm")) {
        state->GlobalPool = pool;
        state->openPoolPath = app.path(name).toStdString();
        state->poolLoaded = true;
    }
    QString neksFile(const QString& name) const { return neks + QLatin1Char('/') + name; }
    void importOpenPool() {
        app.dialogs.expectMessage(
            QStringLiteral("Would you like to import the nektoids from the currently open pool file "
                           "into the Nektoid Files list?"),
            Answer::Yes);
        room->mImportNektoids->trigger();
    }
    QString neks;
};

TEST_F(NektoidImportTest, TheOpenPoolBecomesChangedEntriesUnderGeneratedNames) {
    openPool(PoolOf({Nektoid(17, {0, 1, 4}, GenesFromSeed(1)), Nektoid(4, {2, 3, 5}, GenesFromSeed(2)),
                     Nektoid(9, {6, 0}, GenesFromSeed(3))}));
    importOpenPool();
    EXPECT_EQ(app.dialogs.shown().at(0).buttons, Buttons::YesNoCancel);
    EXPECT_EQ(app.dialogs.shown().at(0).title, QStringLiteral("Velmorra File Manager"));
    // The third body is {6, 0}: 6 has no letter, so only the r is left. The entries keep the order
    // of the pool and are not sorted.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("pond.rob17.dna"), QStringLiteral("pond.ygp4.dna"),
                                    QStringLiteral("pond.r9.dna")}));
    ASSERT_EQ(state->nektoidFileCount(), 3);
    EXPECT_EQ(state->nektoidFilePaths[0], neksFile(QStringLiteral("pond.rob17.dna")).toStdString());
    EXPECT_EQ(state->nektoidFileGenes[1], GenesFromSeed(2));
    EXPECT_EQ(state->nektoidFileChanged, std::vector<bool>(3, true));
    EXPECT_TRUE(state->nektoidFilesLoaded);
    EXPECT_TRUE(state->nektoidSpeciationPending);
    EXPECT_TRUE(fileNames(neks).isEmpty());  // nothing is written before a save

    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Saved 3 files. "));
    room->mSaveNektoid->trigger();
    EXPECT_EQ(test::GenesOfFile(neksFile(QStringLiteral("pond.ygp4.dna"))), GenesFromSeed(2));
}

TEST_F(NektoidImportTest, GenesAlreadyListedAreSkippedAndEqualNewOnesBothCome) {
    const QString dir = folderOf(QStringLiteral("old"), {GenesFromSeed(1)});
    load(dir);
    // The field is moved off the loaded folder, so new entries get paths in Neks.
    setNektoidField(neks);
    openPool(PoolOf({Nektoid(1, {0}, GenesFromSeed(1)), Nektoid(5, {0}, GenesFromSeed(2)),
                     Nektoid(5, {0}, GenesFromSeed(2))}));
    importOpenPool();
    // The first record has the genes of old0.dna and is dropped. The other two equal each other,
    // but only entries listed before the import count as duplicates, so both come, and the second
    // takes _0 because pond.r5.dna is used by then.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("old0.dna"), QStringLiteral("pond.r5.dna"),
                                    QStringLiteral("pond.r5_0.dna")}));
    EXPECT_EQ(state->nektoidFileChanged, (std::vector<bool>{false, true, true}));
}

TEST_F(NektoidImportTest, WithQuickSpeciateOnlyTheFirstHundredGenesDecideADuplicate) {
    load(folderOf(QStringLiteral("old"), {GenesFromSeed(1)}));
    setNektoidField(neks);
    GeneSequence late = GenesFromSeed(1);
    // Index 500 lies beyond the 100 genes compared at first. Adding 1 changes the value even at
    // 255, where it wraps to 0.
    late[500] = static_cast<std::uint8_t>(late[500] + 1);
    openPool(PoolOf({Nektoid(2, {1}, late)}));
    ASSERT_EQ(state->geneCompareLimit, 100);
    importOpenPool();
    EXPECT_EQ(state->nektoidFileCount(), 1);

    // With 1000 genes compared, index 500 counts, and the same record is now new.
    state->geneCompareLimit = 1000;
    importOpenPool();
    EXPECT_EQ(lines().last(), QStringLiteral("pond.o2.dna"));
}

TEST_F(NektoidImportTest, NumberedNamesAvoidFilesOnDiskAndEntriesOfTheSameImport) {
    // The plain name and the suffixes _0 and _2 are occupied on disk. Seeds 90 to 92 differ from
    // the imported 1 to 3, so an overwritten file would show in its genes.
    test::WriteGenes(neksFile(QStringLiteral("pond.g3.dna")), GenesFromSeed(90));
    test::WriteGenes(neksFile(QStringLiteral("pond.g3_0.dna")), GenesFromSeed(91));
    test::WriteGenes(neksFile(QStringLiteral("pond.g3_2.dna")), GenesFromSeed(92));
    openPool(PoolOf({Nektoid(3, {3}, GenesFromSeed(1)), Nektoid(3, {3}, GenesFromSeed(2)),
                     Nektoid(3, {3}, GenesFromSeed(3))}));
    importOpenPool();
    // _1 is free; the next one must pass _1 (in the list) and _2 (on disk).
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("pond.g3_1.dna"), QStringLiteral("pond.g3_3.dna"),
                                    QStringLiteral("pond.g3_4.dna")}));
    // Saving them writes over none of the files that were there.
    app.dialogs.expectMessage(QStringLiteral("Save changes to all 3"), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Saved 3 files. "));
    room->mSaveNektoid->trigger();
    EXPECT_EQ(test::GenesOfFile(neksFile(QStringLiteral("pond.g3_2.dna"))), GenesFromSeed(92));
}

// A Nektoid-archive field that names a file, not a folder: no name below it can be looked at,
// and none holds anything a save could write over. The import ends (it used to look for a free
// name for ever) and the save says why it cannot write there.
TEST_F(NektoidImportTest, AFieldThatNamesAFileStillEndsTheImportAndTheSaveReportsIt) {
    const QString file = neksFile(QStringLiteral("pond.vlm"));
    test::WriteBytes(file, {1, 2, 3});
    setNektoidField(file);
    openPool(PoolOf({Nektoid(5, {0}, GenesFromSeed(1))}));
    importOpenPool();
    ASSERT_EQ(lines(), QStringList{QStringLiteral("pond.r5.dna")});
    const QString path = file + QStringLiteral("/pond.r5.dna");
    EXPECT_EQ(state->nektoidFilePaths[0], path.toStdString());

    // A single changed entry is asked for by its path, without a group question. The failed write
    // shows up as its own message and again in the summary.
    app.dialogs.expectMessage(path + QStringLiteral(" has changed."), Answer::Yes);
    app.dialogs.expectMessage(QStringLiteral("Error saving ") + path + QStringLiteral(", error: "));
    app.dialogs.expectMessage(QStringLiteral("Encountered 1 error. "));
    room->mSaveNektoid->trigger();
    // The flag stays set, so a later save offers the entry again.
    EXPECT_TRUE(state->nektoidFileChanged[0]);
    EXPECT_EQ(test::ReadBytes(file), (std::vector<unsigned char>{1, 2, 3}));
}

TEST_F(NektoidImportTest, APoolFileImportedWhileAnotherIsOpenIsNamedAfterTheOpenOne) {
    openPool(PoolOf({Nektoid(8, {4}, GenesFromSeed(1))}));
    const QString other = app.path(QStringLiteral("other.vlm"));
    test::WriteBytes(other.toStdString(), EncodePool(PoolOf({Nektoid(6, {5, 5}, GenesFromSeed(7))})));
    app.dialogs.expectMessage(QStringLiteral("currently open pool file"), Answer::No);
    app.dialogs.expectMessage(
        QStringLiteral("Would you like to import the nektoids from a pool file into the Nektoid "
                       "Files list?"),
        Answer::Yes);
    app.dialogs.expectFile(other);
    room->mImportNektoids->trigger();
    // Index 2 is the file dialog, which comes after the two questions.
    const auto& request = app.dialogs.shown().at(2).request;
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, QStringLiteral("Select Pool File"));
    EXPECT_EQ(request.folder, w->comboPoolPath->currentText());
    // The prefix comes from the open pool's path, so it is "pond." although the record was read
    // from other.vlm. Colours 5 and 5 give pp, followed by the number 6.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("pond.pp6.dna")});
    EXPECT_EQ(state->GlobalPool.neks[0].number, 8);  // the open pool is as it was
    // A single entry is never grouped.
    EXPECT_FALSE(state->nektoidSpeciationPending);
    EXPECT_TRUE(list()->isEnabled());
}

TEST_F(NektoidImportTest, WithoutAnOpenPoolTheNamesStartWithTheColoursAndNothingChosenDoesNothing) {
    // Without an open pool the question about it is left out. Both No and a Yes with no file
    // chosen end the action before the list is touched.
    app.dialogs.expectMessage(QStringLiteral("from a pool file"), Answer::No);
    room->mImportNektoids->trigger();
    app.dialogs.expectMessage(QStringLiteral("from a pool file"), Answer::Yes);
    app.dialogs.expectFile(QString());
    room->mImportNektoids->trigger();
    EXPECT_FALSE(state->nektoidFilesLoaded);
    EXPECT_EQ(list()->count(), 0);

    const QString file = app.path(QStringLiteral("p.vlm"));
    test::WriteBytes(file.toStdString(), EncodePool(PoolOf({Nektoid(1, {2}, GenesFromSeed(1))})));
    app.dialogs.expectMessage(QStringLiteral("from a pool file"), Answer::Yes);
    app.dialogs.expectFile(file);
    room->mImportNektoids->trigger();
    // No pool is open, so nothing stands before the colour letter, not even the "p." of the chosen
    // file.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("y1.dna")});
}

TEST_F(NektoidImportTest, APoolFileThatCannotBeReadImportsNothing) {
    openPool(PoolOf({Nektoid(8, {4}, GenesFromSeed(1))}));
    // If a failed read did not stop the import, this nektoid would turn up in the list.
    state->WorkPool = state->GlobalPool;  // what an earlier use left in the work pool
    const QString bad = app.path(QStringLiteral("bad.vlm"));
    test::WriteBytes(bad.toStdString(), std::string(100, 'x'));
    app.dialogs.expectMessage(QStringLiteral("currently open pool file"), Answer::No);
    app.dialogs.expectMessage(QStringLiteral("from a pool file"), Answer::Yes);
    app.dialogs.expectFile(bad);
    app.dialogs.expectMessage(QStringLiteral("Not a Velmorra 4 or 5 data file"));
    room->mImportNektoids->trigger();
    EXPECT_EQ(list()->count(), 0);
    EXPECT_FALSE(state->nektoidFilesLoaded);

    // Cancel ends the action here, whereas No goes on to the question about a pool file.
    app.dialogs.expectMessage(QStringLiteral("currently open pool file"), Answer::Cancel);
    room->mImportNektoids->trigger();
    EXPECT_EQ(list()->count(), 0);
}

}  // namespace
}  // namespace vmfm
