#pragma once
// The settings file vmfm.ini in the program's own folder: the archive list's check marks, the
// archive tab's four check boxes and the three folder fields with their drop-down lists, one
// "key = value" line each.

#include <QString>

#include "app/folderfields.h"

namespace vmfm {

class Dialogs;
class frmVmFile;

// The whole file as text, "" when it does not exist or cannot be read (the latter reported).
QString LoadTextFile(const QString& path, Dialogs& dialogs);
// Writes `text` to `path`. The text goes to a temporary file that replaces the old file only
// when complete, so a failed save keeps the old settings. A read-only file is kept silently.
bool SaveTextFile(const QString& text, const QString& path, Dialogs& dialogs);
// Blanks and tabs removed at both ends of every line; every line break made CR LF.
QString NormalizeText(const QString& text);

// The settings text and its commands; frmVmFile::ini hands its commands here.
class SettingsFile {
public:
    explicit SettingsFile(frmVmFile& window);

    // "load", "save", "set"/"store", "get"/"use" in any letter case; nothing while busy.
    void ini(const QString& command);

    const QString& text() const { return text_; }
    QString path() const;

private:
    void capture();
    void apply();
    struct FieldBatches {
        FolderFields::Batch velmorra, nektoid, pool;
    };
    void applyLine(const QString& key, const QString& value, FieldBatches& fields);

    frmVmFile& window_;
    QString text_;
};

}  // namespace vmfm
