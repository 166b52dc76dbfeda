/*
 * Carries the window's settings between three places: the disk, the text held in text_, and the
 * widgets. "load" and "save" move the text between the disk and text_, "set" or "store" builds
 * text_ from the widgets, and "get" or "use" puts it back into them. A restore is therefore "load"
 * and then "get"; a full save is "set" and then "save", since "save" alone writes text_ as it
 * stands. The key names are written by capture and recognised by applyLine, so the two must be
 * changed together.
 */
#include "app/settings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <cmath>
#include <vector>

#include "app/folderfields.h"
#include "app/frmvmfile.h"
#include "archive/archivenames.h"
#include "archive/archivetab.h"
#include "model/safefile.h"
#include "platform/dialogs.h"
#include "platform/waitcursor.h"

namespace vmfm {

namespace {

// apply splits on this same string, which works because NormalizeText has first made every line
// break equal to it.
const QString kCrLf = QStringLiteral("\r\n");
// Far more than any settings file holds; a larger file is not read at all.
constexpr std::size_t kMaxTextFileBytes = std::size_t{64} << 20;
// capture writes this many rows. The keys in applyLine are listed one by one, so a new count needs
// that list changed as well.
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
    // Anything but the two words must be a number: "-1" gives true, "0.0" gives false, and "yes"
    // fails with out left as it was.
    double v = 0;
    if (!ReadNumberText(text, v)) return false;
    out = v != 0;
    return true;
}

// A check box's value: the number rounded half to even; only 0, 1 and 2 are taken.
bool ReadCheckValue(const QString& text, int& out) {
    double v = 0;
    if (!ReadNumberText(text, v)) return false;
    // "1.5" becomes 2 and "2.5" also 2, while "2.6" becomes 3 and is refused. "-0.5" rounds to
    // minus zero, which is not below 0, and is taken as 0.
    const double r = std::nearbyint(v);  // the default rounding mode sends halves to even
    if (r < 0 || r > 2) return false;
    out = static_cast<int>(r);
    return true;
}

// Shared by capture and applyLine, so that the written and the expected key agree letter for
// letter; row 3 gives "lstArchive.Selected(3)".
QString SelectedKey(int k) {
    return QStringLiteral("lstArchive.Selected(%1)").arg(k);
}

}  // namespace

QString LoadTextFile(const QString& path, Dialogs& dialogs) {
    // A file that does not exist yet is no error: the result is "" without a message. A folder of
    // that name is treated alike.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return {};
    WaitCursor wait;
    std::vector<unsigned char> bytes;
    const FileResult read = ReadFileBounded(QFile::encodeName(path).toStdString(), kMaxTextFileBytes, bytes);
    if (!read.ok()) {
        dialogs.message(QStringLiteral("Error opening ") + path + QStringLiteral(", error: ") +
                            QString::fromLocal8Bit(read.description.c_str()),
                        QStringLiteral("Velmorra File Manager - Load File"), Buttons::Ok);
        return {};
    }
    // SaveTextFile writes in this same local encoding. The two must stay alike, or letters outside
    // ASCII in folder names could change between a save and a load.
    return QString::fromLocal8Bit(reinterpret_cast<const char*>(bytes.data()),
                                  static_cast<qsizetype>(bytes.size()));
}

bool SaveTextFile(const QString& text, const QString& path, Dialogs& dialogs) {
    const QString title = QStringLiteral("Velmorra File Manager - Save Text File");
    if (path.isEmpty()) {
        dialogs.message(QStringLiteral("Error opening , error: "), title, Buttons::Ok);
        return false;
    }
    const std::string target = QFile::encodeName(path).toStdString();
    // An old file that could not be deleted (read-only, also for the superuser) keeps its
    // content, unreported.
    if (QFileInfo::exists(path) && !CheckReplaceable(target).ok()) return false;

    WaitCursor wait;
    const QByteArray bytes = text.toLocal8Bit();
    const FileResult written =
        WriteFileReplacing(target, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (!written.ok()) {
        dialogs.message(QStringLiteral("Error opening ") + path + QStringLiteral(", error: ") +
                            QString::fromLocal8Bit(written.description.c_str()),
                        title, Buttons::Ok);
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
    // Adds the range from `from` up to but not including `to`, without its outer blanks and tabs.
    // A line of blanks adds nothing, but the loop still writes its break.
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
        // CR LF is one break, so its LF is skipped; without this each such line would be followed
        // by an empty one. A lone CR or a lone LF counts as a break too.
        if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n')) ++i;
        start = i + 1;
    }
    // The piece after the last break gets no break of its own: " a \nb" becomes "a", CR LF, "b".
    emitLine(start, size);
    return out;
}

SettingsFile::SettingsFile(frmVmFile& window) : window_(window) {}

QString SettingsFile::path() const {
    return JoinPathQ(window_.services().appFolder, QStringLiteral("vmfm.ini"));
}

void SettingsFile::ini(const QString& command) {
    AppState& state = window_.state();
    // A command that arrives while another is at work is dropped, not queued.
    if (state.busyFlag) return;
    {
        BusyGuard busy(state);
        const QString c = TrimBlanks(command).toLower();
        if (c == QLatin1String("load")) {
            const QString loaded = LoadTextFile(path(), window_.dialogs());
            // Text without "=" holds no setting, so a missing, unreadable or empty file leaves
            // text_ as it was instead of wiping it.
            if (loaded.contains(QLatin1Char('='))) text_ = loaded;
        } else if (c == QLatin1String("save")) {
            SaveTextFile(text_, path(), window_.dialogs());
        } else if (c == QLatin1String("set") || c == QLatin1String("store")) {
            capture();
        } else if (c == QLatin1String("get") || c == QLatin1String("use")) {
            apply();
        }
        // Still inside the guard's block, so the pending events are handled before the guard ends;
        // an unknown command gets this far too.
        QCoreApplication::processEvents();
    }
}

void SettingsFile::capture() {
    ArchiveTab& tab = *window_.archiveTab;
    QString t;
    for (int k = 0; k < kArchiveItems; ++k) {
        // item() gives null when the list has fewer rows; such a row is saved as False.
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
    // The entries go out in list order, one line each, so that apply adds them in the same order.
    // The text in the field has its own line because it need not be one of the entries.
    const std::pair<const char*, QComboBox*> fields[] = {{"comboVelmorraPath", window_.comboVelmorraPath},
                                                         {"comboNektoidPath", window_.comboNektoidPath},
                                                         {"comboPoolPath", window_.comboPoolPath}};
    for (const auto& [name, field] : fields)
        for (int i = 0; i < field->count(); ++i)
            t += QString::fromLatin1(name) + QStringLiteral(".ListItem = ") + field->itemText(i) + kCrLf;
    for (const auto& [name, field] : fields)
        t += QString::fromLatin1(name) + QStringLiteral(".Text = ") + field->currentText() + kCrLf;
    // Replaces the old text in one step and in memory only; the disk changes with the next "save".
    text_ = t;
}

void SettingsFile::apply() {
    const QStringList lines = NormalizeText(text_).split(kCrLf);
    // Each field's entries in a set while the lines are applied and its text put in once at the
    // end, so that start-up stays linear in the number of entries.
    FieldBatches fields{
        {window_.comboVelmorraPath, false}, {window_.comboNektoidPath, false}, {window_.comboPoolPath, true}};
    for (const QString& line : lines) {
        if (!line.contains(QLatin1Char('='))) continue;
        // The test above ensures at least two parts, so at(1) exists even for "key =", whose value
        // is then "".
        const QStringList parts = line.split(QLatin1Char('='));
        applyLine(TrimBlanks(parts.at(0)), TrimBlanks(parts.at(1)), fields);
    }
}

void SettingsFile::applyLine(const QString& key, const QString& value, FieldBatches& fields) {
    ArchiveTab& tab = *window_.archiveTab;
    // Built once for the whole run, since this method is called for every settings line and would
    // otherwise format the keys each time.
    static const QString selectedKeys[kArchiveItems] = {SelectedKey(0), SelectedKey(1), SelectedKey(2),
                                                        SelectedKey(3), SelectedKey(4), SelectedKey(5),
                                                        SelectedKey(6), SelectedKey(7)};
    for (int k = 0; k < kArchiveItems; ++k) {
        if (key != selectedKeys[k]) continue;
        bool selected = false;
        QListWidgetItem* item = tab.lstArchive->item(k);
        if (item && ReadBoolean(value, selected)) item->setCheckState(selected ? Qt::Checked : Qt::Unchecked);
        // A known key ends the search even when its value was refused or its row is missing; the
        // check mark then stays as it is.
        return;
    }
    // The names here include the ".Value" that capture appends separately. Keys are compared with
    // regard to letter case, unlike commands and the words True and False.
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
    // The fields' own setters (comboPoolPath_set and its kin) and setEditText, batched.
    if (key == QLatin1String("comboVelmorraPath.ListItem")) {
        fields.velmorra.add(value);
    } else if (key == QLatin1String("comboNektoidPath.ListItem")) {
        fields.nektoid.add(value);
    } else if (key == QLatin1String("comboPoolPath.ListItem")) {
        fields.pool.add(value);
    } else if (key == QLatin1String("comboVelmorraPath.Text")) {
        fields.velmorra.setText(value);
    } else if (key == QLatin1String("comboNektoidPath.Text")) {
        fields.nektoid.setText(value);
    } else if (key == QLatin1String("comboPoolPath.Text")) {
        fields.pool.setText(value);
    }
}

// The window's settings command; the settings room does the work.
void frmVmFile::ini(const QString& command) {
    // Without a settings object the command is dropped.
    if (settingsFile) settingsFile->ini(command);
}

}  // namespace vmfm
