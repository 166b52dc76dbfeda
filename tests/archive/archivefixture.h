/*
 * Gives each archive test a freshly opened window whose folders, prompts and locale the test
 * controls. A test sets folders, boxes and checked items, queues the expected prompts in
 * fx.dialogs, triggers a command, then reads back the files and the prompts shown. Set-up has a
 * fixed order: services are redirected and folders made before the window opens, and the fields
 * are filled afterwards because they belong to the window. Tear-down fails the test if a queued
 * prompt never came.
 */
#pragma once
// A main window over a temporary Velmorra folder with its two archive folders, the clock at
// 18 Dec 2026 10:00:00 and the US English locale, so that dated names are known.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLocale>

#include "archive/archivetab.h"
#include "model/appstate.h"
#include "support/appfixture.h"

namespace vmfm::test {

class ArchiveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fx.dir.isValid());
        savedLocale = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Start-up's folder search and the fields' design folders stay inside the temporary folder.
        fx.services.homeFolder = fx.dir.path();
        fx.services.driveRoot = fx.dir.path();
        velmorra = fx.path(QStringLiteral("Velmorra"));
        nektoids = fx.path(QStringLiteral("Velmorra/Nektoids"));
        pools = fx.path(QStringLiteral("Velmorra/Pools"));
        for (const QString& folder : {velmorra, nektoids, pools}) ASSERT_TRUE(QDir().mkpath(folder));
        fx.open();
        setFolders(velmorra, nektoids, pools);
        // Prompts from start-up would otherwise shift the indexes that tests use on shown().
        fx.dialogs.clear();
    }
    void TearDown() override {
        EXPECT_EQ(fx.dialogs.pending(), 0u) << "expected prompts that never came";
        // The window goes before the locale is put back, so it closes under the one it ran with.
        fx.window.reset();
        QLocale::setDefault(savedLocale);
    }

    frmVmFile& window() { return *fx.window; }
    ArchiveTab& tab() { return *fx.window->archiveTab; }

    void setFolders(const QString& v, const QString& n, const QString& p) {
        // The guard lives until the method returns and so covers all three edits.
        BusyGuard busy(window().state());
        window().comboVelmorraPath->setEditText(v);
        window().comboNektoidPath->setEditText(n);
        window().comboPoolPath->setEditText(p);
    }
    // Checks exactly the named items of the list.
    void check(std::initializer_list<int> items) {
        for (int i = 0; i < tab().lstArchive->count(); ++i)
            tab().lstArchive->item(i)->setCheckState(Qt::Unchecked);
        for (int i : items) tab().lstArchive->item(i)->setCheckState(Qt::Checked);
    }
    void setBoxes(int autoName, int nowName, int deleteOriginal, int autoBackup) {
        ArchiveTab::SetCheckValue(tab().chkAutoName, autoName);
        ArchiveTab::SetCheckValue(tab().chkNowName, nowName);
        ArchiveTab::SetCheckValue(tab().chkDeleteOriginal, deleteOriginal);
        ArchiveTab::SetCheckValue(tab().chkAutoBackup, autoBackup);
    }

public:
    // Static and public like the next three, for tests outside the fixture. A failed ASSERT leaves
    // only this method; the calling test goes on.
    static void write(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }
    static QByteArray read(const QString& path) {
        QFile f(path);
        // A marker, so that a missing file is not taken for an empty one.
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll();
    }
    static QStringList entries(const QString& folder) {
        // Hidden names are included to reveal leftover temporary files; pipes are not listed. The
        // result is sorted, so expected names must be given in that order.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QStringList names(std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* n : list) out << QString::fromLatin1(n);
        return out;
    }

protected:
    QString in(const QString& folder, const QString& name) const { return folder + QLatin1Char('/') + name; }

    // The text of the last "Done" box.
    QString summary() const {
        // Searches from the newest prompt back, past error and conflict boxes.
        for (auto it = fx.dialogs.shown().rbegin(); it != fx.dialogs.shown().rend(); ++it)
            if (it->title == QLatin1String("Done")) return it->text;
        return QStringLiteral("<no summary>");
    }

    AppFixture fx;
    QLocale savedLocale;
    QString velmorra, nektoids, pools;
};

}  // namespace vmfm::test
