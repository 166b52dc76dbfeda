/*
 * Tests the file helpers against a table of names and patterns and against real files in temporary
 * folders. Matching is checked on its own first, then through the listing, which adds rules about
 * hidden files, folders and order.
 */
#include "platform/files.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace vmfm {
namespace {

// A failed assertion ends this helper but not the test that called it; the missing file then shows
// up in the caller's own checks.
void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(WildcardMatch, FollowsTheWildcardRulesInAnyLetterCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // The pattern must cover the whole name, so "a.dnax" fails "*.dna". A star may stand for
    // nothing, as in "VELMORRA.EXE", or span a dot, as in "Velmorra5.1.exe"; a question mark needs
    // exactly one character.
    const Case cases[] = {
        {"Nektoid_1.DNA", "*.dna", true},
        {"nektoid.dna", "*.DNA", true},
        {"pool.vlm", "*.dna", false},
        {"a.dnax", "*.dna", false},
        {"Velmorra4.exe", "Velmorra*.exe", true},
        {"VELMORRA.EXE", "velmorra*.exe", true},
        {"Velmorra5.1.exe", "Velmorra5*.exe", true},
        {"Velmorra4.exe", "Velmorra5*.exe", false},
        {"Velmorra.exe.bak", "Velmorra*.exe", false},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"abc", "a*b*c", true},
        {"acb", "a*b*c", false},
        {"", "*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(QString::fromLatin1(c.name), QString::fromLatin1(c.pattern)), c.match)
            << c.name << " vs " << c.pattern;
}

TEST(ListFiles, MatchesAnyLetterCaseListsFilesOnlyInNameOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"b.DNA", "A.dna", "a2.Dna", "c.txt", "Z.dna", ".hidden.dna"})
        Touch(dir.filePath(QString::fromLatin1(name)));
    // The folder's name fits "*.dna", so it is kept out because it is a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.dna")));

    // The order ignores letter case; by character codes "Z.dna" would come before "a2.Dna".
    EXPECT_EQ(ListFiles(dir.path(), QStringLiteral("*.dna")),
              (QStringList{QStringLiteral("A.dna"), QStringLiteral("a2.Dna"), QStringLiteral("b.DNA"),
                           QStringLiteral("Z.dna")}));
    // Six files were made and the hidden one is left out.
    EXPECT_EQ(ListFiles(dir.path(), QStringLiteral("*.*")).size(), 5);
    EXPECT_TRUE(HasFiles(dir.path(), QStringLiteral("*.TXT")));
    EXPECT_FALSE(HasFiles(dir.path(), QStringLiteral("*.vlm")));
}

TEST(ListFiles, AMissingOrUnnamedFolderHasNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(ListFiles(dir.filePath(QStringLiteral("missing")), QStringLiteral("*.*")).isEmpty());
    EXPECT_FALSE(HasFiles(dir.filePath(QStringLiteral("missing")), QStringLiteral("*.*")));
    // An empty name must not be taken for the current folder, as QDir would take it.
    EXPECT_FALSE(HasFiles(QString(), QStringLiteral("*.*")));
    EXPECT_TRUE(ListFiles(QString(), QStringLiteral("*.*")).isEmpty());
}

TEST(DriveRoots, StartWithTheTopOfTheTree) {
    const QStringList roots = DriveRoots();
    ASSERT_FALSE(roots.isEmpty());
    EXPECT_EQ(roots.first(), QStringLiteral("/"));
    // The root must not turn up again further down the list.
    EXPECT_EQ(roots.count(QStringLiteral("/")), 1);
}

}  // namespace
}  // namespace vmfm
