#include "app/filedialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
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

// Something stands at the path that a write would replace: a file, or a link, even one that
// leads nowhere. A folder is no file to replace; writing there fails and says so.
bool SomethingToReplace(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() || (info.exists() && !info.isDir());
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

QString FileDialogs::WithFilterExtension(const QString& path, const QString& filter, int filterIndex) {
    // Entries are description and pattern pairs; the pattern is the second of the pair.
    const QStringList parts = filter.split(QLatin1Char('|'));
    const qsizetype at = 2 * static_cast<qsizetype>(filterIndex) - 1;
    if (filterIndex < 1 || at >= parts.size()) return path;
    // The first pattern of the entry, "*.vlm"; one with any other wildcard names no extension.
    const QString pattern = parts[at].split(QLatin1Char(';')).first().trimmed();
    if (!pattern.startsWith(QStringLiteral("*."))) return path;
    const QString extension = pattern.mid(2);
    if (extension.isEmpty() || extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return path;
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty() || name.contains(QLatin1Char('.'))) return path;
    return path + QLatin1Char('.') + extension;
}

QString FileDialogs::chooseSaveTarget(FileRequest request, ExistingFile existing) {
    for (;;) {
        const FileChoice choice = dialogs_.chooseFile(request);
        if (choice.path.isEmpty()) return {};
        const int filterIndex = choice.filterIndex > 0 ? choice.filterIndex : request.filterIndex;
        const QString target = WithFilterExtension(choice.path, request.filter, filterIndex);
        if (existing == ExistingFile::CallerAsks || !SomethingToReplace(target)) return target;
        // The file at that name is not what the user asked to save: Enter keeps it.
        if (dialogs_.ask(QDir::toNativeSeparators(target) +
                             QStringLiteral(" already exists.  Do you want to replace it?"),
                         request.title, Buttons::YesNo, Answer::No) == Answer::Yes)
            return target;
        // Back to the dialog, where the user left it.
        const QFileInfo chosen(target);
        request.folder = chosen.path();
        request.fileName = chosen.fileName();
        request.filterIndex = filterIndex;
    }
}

QString FileDialogs::locateSourceFile(const QString& defaultPath, const QString& defaultFile,
                                      const QString& defaultExtension,
                                      const QString& defaultExtensionDescription, const QString& caption) {
    return locate(CommonDialog1, false, defaultPath, defaultFile, defaultExtension,
                  defaultExtensionDescription, caption, ExistingFile::CallerAsks);
}

QString FileDialogs::locateDestFile(const QString& defaultPath, const QString& defaultFile,
                                    const QString& defaultExtension,
                                    const QString& defaultExtensionDescription, const QString& caption,
                                    ExistingFile existing) {
    return locate(CommonDialog2, true, defaultPath, defaultFile, defaultExtension,
                  defaultExtensionDescription, caption, existing);
}

QString FileDialogs::locate(CommonDialogState& dialog, bool save, const QString& defaultPath,
                            const QString& defaultFile, const QString& defaultExtension,
                            const QString& defaultExtensionDescription, const QString& caption,
                            ExistingFile existing) {
    const QString extension = NormalExtension(defaultExtension);
    const QString filter = FilterText(extension, defaultExtensionDescription);
    const QString offeredName = DefaultFileName(defaultFile, extension);

    if (!dialog.used) {
        dialog.used = true;
        dialog.folder = appFolder_;
    }
    const QString savedTitle = dialog.title;
    const QString savedFolder = dialog.folder;
    lastDialogFailed_ = false;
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
        const QString chosen = save ? chooseSaveTarget(request, existing) : dialogs_.file(request);

        dialog.title = savedTitle;
        dialog.folder = savedFolder;
        if (chosen.isEmpty()) return {};
        dialog.fileName = chosen;
        return chosen;
    } catch (const DialogError& error) {
        dialogs_.message(QString::fromUtf8(error.what()), {}, Buttons::Ok);
        lastDialogFailed_ = true;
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
                                  const QString& caption, ExistingFile existing) {
    return fileDialogs_->locateDestFile(defaultPath, defaultFile, defaultExtension,
                                        defaultExtensionDescription, caption, existing);
}

}  // namespace vmfm
