#pragma once
// A main window with the nektoid-file tab, folders of DNA files made in its temporary folder,
// and the timer stopped so that grouping slices run when a test says so.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/frmvmfile.h"
#include "model/appstate.h"
#include "model/grouping.h"
#include "nektoidfiles/nektoidfiles.h"
#include "nektoidfiles/nektoidgroups.h"
#include "pooledit/poolgrouping.h"
#include "support/appfixture.h"
#include "support/poolbuilder.h"

namespace vmfm::test {

inline std::vector<unsigned char> ReadBytes(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const QString& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteGenes(const QString& path, const GeneSequence& genes) {
    WriteBytes(path, std::vector<unsigned char>(genes.begin(), genes.end()));
}

inline GeneSequence GenesOfFile(const QString& path) {
    const auto bytes = ReadBytes(path);
    GeneSequence g{};
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), g.size()), g.begin());
    return g;
}

class NektoidFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = &app.open();
        room = w->nektoidFiles.get();
        state = &w->state();
        w->speciation->tmrMultiTask->stop();  // slices are run by hand
        app.dialogs.clear();
    }
    void TearDown() override { EXPECT_EQ(app.dialogs.pending(), 0u); }

    // A folder under the temporary folder, made if missing.
    QString folder(const QString& name) {
        const QString path = app.path(name);
        QDir().mkpath(path);
        return path;
    }
    // The Nektoid File Archive field's text, set as the settings would set it.
    void setNektoidField(const QString& path) {
        BusyGuard busy(*state);
        w->comboNektoidPath->setEditText(path);
    }
    // A folder of DNA files named name0.dna, name1.dna, ... with the given genes.
    QString folderOf(const QString& name, const std::vector<GeneSequence>& genes) {
        const QString path = folder(name);
        for (std::size_t k = 0; k < genes.size(); ++k)
            WriteGenes(path + QStringLiteral("/%1%2.dna").arg(name).arg(k), genes[k]);
        return path;
    }
    void load(const QString& path) {
        setNektoidField(path);
        room->initiateLoadNektoidArchive();
    }
    // Runs slices until the pending grouping has ended.
    void groupAll() {
        for (int n = 0; n < 1000 && state->nektoidSpeciationPending; ++n) room->speciateNektoidList();
        ASSERT_FALSE(state->nektoidSpeciationPending);
    }
    QListWidget* list() const { return room->lstSpeciateNektoids; }
    QStringList lines() const {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i) texts << list()->item(i)->text();
        return texts;
    }
    std::vector<int> groupNumbers() const {
        std::vector<int> g;
        for (int i = 0; i < list()->count(); ++i) g.push_back(list()->item(i)->data(Qt::UserRole).toInt());
        return g;
    }
    void check(int row, bool on = true) {
        list()->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // Checks lines by code without the item check spreading the state.
    void select(std::initializer_list<int> rows) {
        BusyGuard busy(*state);
        for (int row : rows) check(row);
    }
    std::vector<int> checkedRows() const {
        std::vector<int> rows;
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->checkState() == Qt::Checked) rows.push_back(i);
        return rows;
    }
    QStringList fileNames(const QString& path) const {
        return QDir(path).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    AppFixture app;
    frmVmFile* w = nullptr;
    NektoidFiles* room = nullptr;
    AppState* state = nullptr;
};

}  // namespace vmfm::test
