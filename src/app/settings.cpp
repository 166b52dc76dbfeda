#include "app/settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QSaveFile>
#include <cmath>

#include "app/frmvmfile.h"
#include "archive/archivenames.h"
#include "archive/archivetab.h"
#include "platform/dialogs.h"
#include "platform/waitcursor.h"

namespace vmfm {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kArchiveItems = 8;

bool IsBlankOrTab(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Removes blanks (not tabs) at both ends.
QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' ')) ++first;
    while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

bool ReadNumberText(const QString& text, double& out) {
    bool ok = false;
    out = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(out);
}

// "True", "False" in any letter case, or a number (non-zero is true).
bool ReadBoolean(const QString& text, bool& out) {
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    double v = 0;
    if (!ReadNumberText(text, v)) return false;
    out = v != 0;
    return true;
}

// A check box's value: the number rounded half to even; only 0, 1 and 2 are taken.
bool ReadCheckValue(const QString& text, int& out) {
    double v = 0;
    if (!ReadNumberText(text, v)) return false;
    const double r = std::nearbyint(v);  // the default rounding mode sends halves to even
    if (r < 0 || r > 2) return false;
    out = static_cast<int>(r);
    return true;
}

QString SelectedKey(int k) {
    return QStringLiteral("lstArchive.Selected(%1)").arg(k);
}

}  // namespace

QString LoadTextFile(const QString& path, Dialogs& dialogs) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    WaitCursor wait;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.message(
            QStringLiteral("Error opening ") + path + QStringLiteral(", error: ") + file.errorString(),
            QStringLiteral("Velmorra File Manager - Load File"), Buttons::Ok);
        return {};
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        dialogs.message(
            QStringLiteral("Error opening ") + path + QStringLiteral(", error: ") + file.errorString(),
            QStringLiteral("Velmorra File Manager - Load File"), Buttons::Ok);
        return {};
    }
    return QString::fromLocal8Bit(bytes);
}

bool SaveTextFile(const QString& text, const QString& path, Dialogs& dialogs) {
    const QString title = QStringLiteral("Velmorra File Manager - Save Text File");
    if (path.isEmpty()) {
        dialogs.message(QStringLiteral("Error opening , error: "), title, Buttons::Ok);
        return false;
    }
    // An old file that could not be deleted (read-only, also for the superuser, or in a folder
    // that refuses changes) keeps its content, unreported.
    const QFileInfo old(path);
    constexpr auto kAnyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (old.exists() && (!old.isFile() || !old.isWritable() || !(old.permissions() & kAnyWrite) ||
                         !QFileInfo(old.absolutePath()).isWritable()))
        return false;

    WaitCursor wait;
    QSaveFile file(path);
    // Unbuffered, so that a short write shows at once instead of vanishing in the buffer's flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        dialogs.message(
            QStringLiteral("Error opening ") + path + QStringLiteral(", error: ") + file.errorString(), title,
            Buttons::Ok);
        return false;
    }
    const QByteArray bytes = text.toLocal8Bit();
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) break;
        done += n;
    }
    if (done < bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();  // removes the temporary file; the old file stays
        dialogs.message(QStringLiteral("Error opening ") + path + QStringLiteral(", error: ") + reason, title,
                        Buttons::Ok);
        return false;
    }
    if (!file.commit()) {
        dialogs.message(
            QStringLiteral("Error opening ") + path + QStringLiteral(", error: ") + file.errorString(), title,
            Buttons::Ok);
        return false;
    }
    return true;
}

QString NormalizeText(const QString& text) {
    if (text.isEmpty()) return {};
    QString out;
    out.reserve(text.size() + text.size() / 16);
    qsizetype start = 0;
    const qsizetype size = text.size();
    auto emitLine = [&](qsizetype from, qsizetype to) {
        while (from < to && IsBlankOrTab(text[from])) ++from;
        while (to > from && IsBlankOrTab(text[to - 1])) --to;
        out += QStringView(text).mid(from, to - from);
    };
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n')) continue;
        emitLine(start, i);
        out += kCrLf;
        if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    emitLine(start, size);
    return out;
}

SettingsFile::SettingsFile(frmVmFile& window) : window_(window) {}

QString SettingsFile::path() const {
    return JoinPathQ(window_.services().appFolder, QStringLiteral("vmfm.ini"));
}

void SettingsFile::ini(const QString& command) {
    AppState& state = window_.state();
    if (state.busyFlag) return;
    {
        BusyGuard busy(state);
        const QString c = TrimBlanks(command).toLower();
        if (c == QLatin1String("load")) {
            const QString loaded = LoadTextFile(path(), window_.dialogs());
            if (loaded.contains(QLatin1Char('='))) text_ = loaded;
        } else if (c == QLatin1String("save")) {
            SaveTextFile(text_, path(), window_.dialogs());
        } else if (c == QLatin1String("set") || c == QLatin1String("store")) {
            capture();
        } else if (c == QLatin1String("get") || c == QLatin1String("use")) {
            apply();
        }
        QCoreApplication::processEvents();
    }
}

void SettingsFile::capture() {
    ArchiveTab& tab = *window_.archiveTab;
    QString t;
    for (int k = 0; k < kArchiveItems; ++k) {
        const QListWidgetItem* item = tab.lstArchive->item(k);
        const bool selected = item && item->checkState() == Qt::Checked;
        t += SelectedKey(k) + QStringLiteral(" = ") +
             (selected ? QStringLiteral("True") : QStringLiteral("False")) + kCrLf;
    }
    const std::pair<const char*, QCheckBox*> boxes[] = {{"chkAutoName", tab.chkAutoName},
                                                        {"chkNowName", tab.chkNowName},
                                                        {"chkDeleteOriginal", tab.chkDeleteOriginal},
                                                        {"chkAutoBackup", tab.chkAutoBackup}};
    for (const auto& [name, box] : boxes)
        t += QString::fromLatin1(name) + QStringLiteral(".Value = ") +
             QString::number(ArchiveTab::CheckValue(box)) + kCrLf;
    const std::pair<const char*, QComboBox*> fields[] = {{"comboVelmorraPath", window_.comboVelmorraPath},
                                                         {"comboNektoidPath", window_.comboNektoidPath},
                                                         {"comboPoolPath", window_.comboPoolPath}};
    for (const auto& [name, field] : fields)
        for (int i = 0; i < field->count(); ++i)
            t += QString::fromLatin1(name) + QStringLiteral(".ListItem = ") + field->itemText(i) + kCrLf;
    for (const auto& [name, field] : fields)
        t += QString::fromLatin1(name) + QStringLiteral(".Text = ") + field->currentText() + kCrLf;
    text_ = t;
}

void SettingsFile::apply() {
    const QStringList lines = NormalizeText(text_).split(kCrLf);
    for (const QString& line : lines) {
        if (!line.contains(QLatin1Char('='))) continue;
        const QStringList parts = line.split(QLatin1Char('='));
        applyLine(TrimBlanks(parts.at(0)), TrimBlanks(parts.at(1)));
    }
}

void SettingsFile::applyLine(const QString& key, const QString& value) {
    ArchiveTab& tab = *window_.archiveTab;
    for (int k = 0; k < kArchiveItems; ++k) {
        if (key != SelectedKey(k)) continue;
        bool selected = false;
        QListWidgetItem* item = tab.lstArchive->item(k);
        if (item && ReadBoolean(value, selected)) item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
        return;
    }
    const std::pair<const char*, QCheckBox*> boxes[] = {{"chkAutoName.Value", tab.chkAutoName},
                                                        {"chkNowName.Value", tab.chkNowName},
                                                        {"chkDeleteOriginal.Value", tab.chkDeleteOriginal},
                                                        {"chkAutoBackup.Value", tab.chkAutoBackup}};
    for (const auto& [name, box] : boxes) {
        if (key != QLatin1String(name)) continue;
        int v = 0;
        if (ReadCheckValue(value, v)) ArchiveTab::SetCheckValue(box, v);
        return;
    }
    if (key == QLatin1String("comboVelmorraPath.ListItem")) {
        window_.comboVelmorraPath_set(value, -1);
    } else if (key == QLatin1String("comboNektoidPath.ListItem")) {
        window_.comboNektoidPath_set(value, -1);
    } else if (key == QLatin1String("comboPoolPath.ListItem")) {
        window_.comboPoolPath_set(value, -1);
    } else if (key == QLatin1String("comboVelmorraPath.Text")) {
        window_.comboVelmorraPath->setEditText(value);
    } else if (key == QLatin1String("comboNektoidPath.Text")) {
        window_.comboNektoidPath->setEditText(value);
    } else if (key == QLatin1String("comboPoolPath.Text")) {
        window_.comboPoolPath->setEditText(value);
    }
}

// The window's settings command; the settings room does the work.
void frmVmFile::ini(const QString& command) {
    if (settingsFile) settingsFile->ini(command);
}

}  // namespace vmfm
