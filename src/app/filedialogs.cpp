#include "app/filedialogs.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>
#include <utility>

#include "app/frmvmfile.h"

namespace vmfm {

namespace {

// A failure inside the dialog steps; its text is what the user is shown.
struct DialogError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Creates a missing start folder, one level only; never in the working folder, which a name
// that is no full path would put it in.
void EnsureFolder(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    if (QFileInfo::exists(clean)) return;
    if (QDir::isRelativePath(clean)) throw DialogError("Path not found");
    if (!QFileInfo(QFileInfo(clean).absolutePath()).isDir()) throw DialogError("Path not found");
    if (!QDir().mkdir(clean)) throw DialogError("Path/File access error");
}

}  // namespace

FileDialogs::FileDialogs(Dialogs& dialogs, QString appFolder)
    : dialogs_(dialogs), appFolder_(std::move(appFolder)) {}

QString FileDialogs::NormalExtension(const QString& defaultExtension) {
    QString ext = defaultExtension.toLower();
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    return ext;
}

QString FileDialogs::FilterText(const QString& extension, const QString& description) {
    if (extension == QLatin1String("txt"))
        return QStringLiteral("All Files (*.*)|*.*|Text Files (*.txt)|*.txt|Batch Files (*.bat)|*.bat");
    QString filter = QStringLiteral("All Files (*.*)|*.*|");
    if (!extension.isEmpty())
        filter += description + QStringLiteral(" (*.") + extension + QStringLiteral(")|*.") + extension +
                  QLatin1Char('|');
    filter += QStringLiteral("Text Files (*.txt)|*.txt");
    return filter;
}

QString FileDialogs::DefaultFileName(const QString& defaultFile, const QString& extension) {
    if (defaultFile.isEmpty()) return {};
    if (defaultFile.contains(QLatin1Char('.'))) return defaultFile;
    return defaultFile + QLatin1Char('.') + extension;
}

QString FileDialogs::locateSourceFile(const QString& defaultPath, const QString& defaultFile,
                                      const QString& defaultExtension,
                                      const QString& defaultExtensionDescription, const QString& caption) {
    return locate(CommonDialog1, false, defaultPath, defaultFile, defaultExtension,
                  defaultExtensionDescription, caption);
}

QString FileDialogs::locateDestFile(const QString& defaultPath, const QString& defaultFile,
                                    const QString& defaultExtension,
                                    const QString& defaultExtensionDescription, const QString& caption) {
    return locate(CommonDialog2, true, defaultPath, defaultFile, defaultExtension,
                  defaultExtensionDescription, caption);
}

QString FileDialogs::locate(CommonDialogState& dialog, bool save, const QString& defaultPath,
                            const QString& defaultFile, const QString& defaultExtension,
                            const QString& defaultExtensionDescription, const QString& caption) {
    const QString extension = NormalExtension(defaultExtension);
    const QString filter = FilterText(extension, defaultExtensionDescription);
    const QString offeredName = DefaultFileName(defaultFile, extension);

    if (!dialog.used) {
        dialog.used = true;
        dialog.folder = appFolder_;
    }
    const QString savedTitle = dialog.title;
    const QString savedFolder = dialog.folder;
    try {
        if (!save) dialog.fileName.clear();
        if (!caption.isEmpty()) dialog.title = caption;
        if (!defaultPath.isEmpty()) dialog.folder = defaultPath;
        if (!offeredName.isEmpty()) dialog.fileName = offeredName;
        dialog.filter = filter;
        dialog.filterIndex = 2;
        if (!defaultPath.isEmpty()) {
            if (save) EnsureFolder(defaultPath);
            dialog.folder = defaultPath;
        }

        FileRequest request;
        request.save = save;
        request.title = dialog.title;
        request.folder = dialog.folder;
        request.fileName = dialog.fileName;
        request.filter = dialog.filter;
        request.filterIndex = dialog.filterIndex;
        const QString chosen = dialogs_.file(request);

        dialog.title = savedTitle;
        dialog.folder = savedFolder;
        if (chosen.isEmpty()) return {};
        dialog.fileName = chosen;
        return chosen;
    } catch (const DialogError& error) {
        dialogs_.message(QString::fromUtf8(error.what()), {}, Buttons::Ok);
        dialog.title = savedTitle;
        dialog.folder = savedFolder;
        // A bare name would be written to the working folder: only a full path into a folder
        // that exists is any use to the caller; otherwise it is as if the dialog was cancelled.
        const QFileInfo offered(offeredName);
        if (!offeredName.isEmpty() && offered.isAbsolute() && offered.absoluteDir().exists())
            return offeredName;
        return {};
    }
}

}  // namespace vmfm

// The main window's procedures hand over to its two dialog objects.
namespace vmfm {

QString frmVmFile::locateSourceFile(const QString& defaultPath, const QString& defaultFile,
                                    const QString& defaultExtension,
                                    const QString& defaultExtensionDescription, const QString& caption) {
    return fileDialogs_->locateSourceFile(defaultPath, defaultFile, defaultExtension,
                                          defaultExtensionDescription, caption);
}

QString frmVmFile::locateDestFile(const QString& defaultPath, const QString& defaultFile,
                                  const QString& defaultExtension, const QString& defaultExtensionDescription,
                                  const QString& caption) {
    return fileDialogs_->locateDestFile(defaultPath, defaultFile, defaultExtension,
                                        defaultExtensionDescription, caption);
}

}  // namespace vmfm
