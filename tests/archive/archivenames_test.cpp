// Dated and numbered archive names, the regular-expression replacement, the checked-item
// count and the suggestion of the replace command's Open dialog.

#include "archive/archivenames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include "archive/archivereplace.h"

namespace vmfm {
namespace {

const QDateTime kNoon{QDate(2026, 12, 18), QTime(10, 5, 9)};

TEST(TimestampName, LocaleDateAndTimeMadeFileSafe) {
    struct Case {
        QLocale locale;
        const char* expected;
    };
    const Case cases[] = {
        // "/" of the date becomes "-", ":" of the time "'"; no time-zone name.
        {QLocale(QLocale::English, QLocale::UnitedStates), "12-18-26 10'05'09 AM"},
        {QLocale(QLocale::German, QLocale::Germany), "18.12.26 10'05'09"},
    };
    for (const Case& c : cases) {
        RegexReplacer regex;
        EXPECT_EQ(TimestampName(kNoon, regex, c.locale), QString::fromLatin1(c.expected))
            << c.locale.name().toStdString();
    }
}

TEST(RegexReplace, ReplacesEveryMatchOrNothing) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* expected;
    };
    const Case cases[] = {
        {"a\\b|c/d", "[\\\\|/]", "-", "a-b-c-d"},
        {"a*b?c\"d<e>f", "[*?\"<>]", "_", "a_b_c_d_e_f"},
        {"plain", "[*?\"<>]", "_", "plain"},
        {"x1\nx2\nyx", "^x", "z", "z1\nz2\nyx"},  // multi-line: "^" at every line start
        {"AaA", "a", "b", "AbA"},                 // case-sensitive
    };
    // One object serves every pattern in turn.
    RegexReplacer regex;
    for (const Case& c : cases)
        EXPECT_EQ(RegexReplace(regex, QString::fromLatin1(c.text), QString::fromLatin1(c.pattern),
                               QString::fromLatin1(c.replacement)),
                  QString::fromLatin1(c.expected))
            << c.text << " / " << c.pattern;
}

TEST(UniqueFileName, FirstFreeNumberedName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto touch = [&](const char* name) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    const QString folder = dir.path();
    EXPECT_EQ(UniqueFileName(folder, QStringLiteral("Nektoid_1.DNA")), QStringLiteral("Nektoid_1.0.DNA"));
    touch("Nektoid_1.0.DNA");
    touch("Nektoid_1.1.DNA");
    EXPECT_EQ(UniqueFileName(folder, QStringLiteral("Nektoid_1.DNA")), QStringLiteral("Nektoid_1.2.DNA"));
    // Only the last "." splits off the extension.
    EXPECT_EQ(UniqueFileName(folder, QStringLiteral("Pool_1.3.VLM")), QStringLiteral("Pool_1.3.0.VLM"));
    // Without a "." the number goes at the end.
    EXPECT_EQ(UniqueFileName(folder, QStringLiteral("notes")), QStringLiteral("notes.0"));
    touch("notes.0");
    EXPECT_EQ(UniqueFileName(folder, QStringLiteral("notes")), QStringLiteral("notes.1"));
    // A folder of that name takes the name too.
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Pool_4.0.VLM")));
    EXPECT_EQ(UniqueFileName(folder, QStringLiteral("Pool_4.VLM")), QStringLiteral("Pool_4.1.VLM"));
    // So does a link that leads nowhere: a copy written there would land where it leads.
    ASSERT_TRUE(
        QFile::link(dir.filePath(QStringLiteral("nowhere/x")), dir.filePath(QStringLiteral("Pool_2.0.VLM"))));
    EXPECT_EQ(UniqueFileName(folder, QStringLiteral("Pool_2.VLM")), QStringLiteral("Pool_2.1.VLM"));
}

TEST(CountSelected, CountsCheckedItems) {
    QListWidget list;
    EXPECT_EQ(CountSelected(&list), 0);
    for (int i = 0; i < 5; ++i) {
        auto* item = new QListWidgetItem(QString::number(i), &list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(i % 2 == 0 ? Qt::Checked : Qt::Unchecked);
    }
    list.item(1)->setSelected(true);  // highlighted but not checked: not counted
    EXPECT_EQ(CountSelected(&list), 3);
}

TEST(SuggestArchiveSource, MovesTheNumberOnForTheNextFile) {
    struct Case {
        const char* previous;
        const char* extension;
        const char* expected;
    };
    const Case cases[] = {
        {"", ".VLM", ""},
        {"Pool_1.3.VLM", ".VLM", "Pool_2.3.VLM"},
        {"Nektoid_2.DNA", ".DNA", "Nektoid_3.DNA"},
        {"Pool_1.0.VLM", "VLM", "Pool_2.0.VLM"},     // an extension without its dot
        {"pool_3.vlm", ".VLM", "pool_4.VLM"},        // the kind's extension replaces the name's
        {"Nektoid_4.DNA", ".VLM", "Nektoid_5.VLM"},  // the pool pass after the nektoid pass
        {"Saved.txt", ".VLM", "Saved.txt"},          // another ending: no extension added
        // A dated archive name keeps its date; its item number moves on.
        {"Pool_12-18-26 10'00'00 AM #1.VLM", ".VLM", "Pool_12-18-26 10'00'00 AM #2.VLM"},
    };
    for (const Case& c : cases) {
        ArchiveSourceSuggester suggester;
        EXPECT_EQ(suggester.suggest(QString::fromLatin1(c.previous), QString::fromLatin1(c.extension)),
                  QString::fromLatin1(c.expected))
            << c.previous;
    }
}

TEST(SuggestArchiveSource, FollowsASeriesOfPicks) {
    ArchiveSourceSuggester suggester;
    EXPECT_EQ(suggester.suggest(QStringLiteral("Nektoid_1.DNA"), QStringLiteral(".DNA")),
              QStringLiteral("Nektoid_2.DNA"));
    EXPECT_EQ(suggester.suggest(QStringLiteral("Nektoid_2.DNA"), QStringLiteral(".DNA")),
              QStringLiteral("Nektoid_3.DNA"));
    EXPECT_EQ(suggester.suggest(QStringLiteral("Pool_1.3.VLM"), QStringLiteral(".VLM")),
              QStringLiteral("Pool_2.3.VLM"));
}

}  // namespace
}  // namespace vmfm
