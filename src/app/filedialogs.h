#pragma once
// The Open and Save file dialogs of the main window. Each of the two dialog objects keeps its
// file name, title, start folder and filter from one call to the next, like the common
// dialog controls the callers were written against.

#include <QString>

#include "platform/dialogs.h"

namespace vmfm {

// What one dialog object remembers between calls.
struct CommonDialogState {
    QString fileName;
    QString title;
    QString folder;
    QString filter;
    int filterIndex = 1;
    bool used = false;  // false until the first call of its procedure in this run
};

// Who asks before a Save dialog's choice replaces a file that is there: the caller, which
// asks its own question (or has made sure there is nothing to replace), or the dialog.
enum class ExistingFile { CallerAsks, DialogAsks };

class FileDialogs {
public:
    FileDialogs(Dialogs& dialogs, QString appFolder);

    // An existing file to read (Open dialog); "" when cancelled.
    QString locateSourceFile(const QString& defaultPath, const QString& defaultFile,
                             const QString& defaultExtension, const QString& defaultExtensionDescription,
                             const QString& caption);
    // A file to write (Save dialog); creates a missing start folder one level deep; "" when cancelled.
    // A typed name without extension gets the chosen filter's. With DialogAsks, choosing a file
    // that is there asks before it is replaced; No goes back to the dialog.
    QString locateDestFile(const QString& defaultPath, const QString& defaultFile,
                           const QString& defaultExtension, const QString& defaultExtensionDescription,
                           const QString& caption, ExistingFile existing = ExistingFile::CallerAsks);

    // The lower-cased extension without its leading dot.
    static QString NormalExtension(const QString& defaultExtension);
    // The filter entries, "Description (*.x)|*.x|...".
    static QString FilterText(const QString& extension, const QString& description);
    // The offered file name: the extension appended to a name without a dot.
    static QString DefaultFileName(const QString& defaultFile, const QString& extension);
    // `path` with the extension of filter entry `filterIndex` (counted from 1) appended when its
    // file name has no "."; unchanged for an entry without one, such as All Files (*.*).
    static QString WithFilterExtension(const QString& path, const QString& filter, int filterIndex);

    // True when the last dialog could not start (its folder is no full path, or cannot be made)
    // and the user was told so: nothing was chosen, yet nobody cancelled.
    bool lastDialogFailed() const { return lastDialogFailed_; }

    CommonDialogState CommonDialog1;  // serves locateSourceFile
    CommonDialogState CommonDialog2;  // serves locateDestFile

private:
    QString locate(CommonDialogState& dialog, bool save, const QString& defaultPath,
                   const QString& defaultFile, const QString& defaultExtension,
                   const QString& defaultExtensionDescription, const QString& caption, ExistingFile existing);
    // The Save dialog's choice, its name completed; asks before a file there is replaced.
    QString chooseSaveTarget(FileRequest request, ExistingFile existing);

    Dialogs& dialogs_;
    QString appFolder_;
    bool lastDialogFailed_ = false;
};

}  // namespace vmfm
