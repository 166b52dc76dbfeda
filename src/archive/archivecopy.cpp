/*
 * Copies or moves the checked list rows into the archive. CommandFolders settles the folders
 * before anything is touched, and the replace command relies on it as well. CopyToArchive then
 * takes the rows one at a time through naming, the conflict question, the copy and, when moving,
 * the deletion of the original. A row that fails or is given up does not stop the rest; the
 * counters gathered on the way become one closing message.
 */
#include "archive/archivecopy.h"

#include <QComboBox>
#include <QListWidget>

#include "app/folderfields.h"
#include "app/frmvmfile.h"
#include "archive/archivenames.h"
#include "archive/archivetab.h"
#include "archive/filecopy.h"
#include "model/paths.h"

namespace vmfm {

namespace {

const QChar kSeparator = QLatin1Char(PrimarySeparator(HostPathStyle()));

// A full path from a dialog becomes a folder and a name; a bare name keeps the folder.
void TakeAnswer(const QString& answer, QString& folder, QString& name) {
    // An empty answer makes the name empty and keeps the folder, which the callers take as giving
    // up this item.
    name = answer;
    if (!answer.contains(kSeparator)) return;
    // SplitPathQ reads both of its arguments, so it gets a fresh empty folder here and not the
    // present one.
    QString f;
    SplitPathQ(f, name);
    folder = f;
}

QString Count(int n, const char* one, const char* many) {
    if (n == 1) return QString::fromLatin1(one);
    // `many` has to contain %1, which takes the number; `one` is used as it stands.
    return QString::fromLatin1(many).arg(n);
}

}  // namespace

bool CommandFolders(ArchiveTab& tab, QString& velmorraFolder, QString (&archiveFolders)[2]) {
    frmVmFile& window = tab.window();
    // The marks are gathered first, so that a blank field matters only when a checked row needs
    // it. Both ends of a kind's range are included, and each index in it must have a row in the
    // list.
    bool checked[2] = {false, false};
    for (int k = 0; k < 2; ++k) {
        const ArchiveKind kind = tab.kind(k);
        for (int i = kind.first; i <= kind.last; ++i)
            if (tab.lstArchive->item(i)->checkState() == Qt::Checked) checked[k] = true;
    }
    // Cleared before the first return, so the caller never keeps folders from an earlier call.
    velmorraFolder.clear();
    archiveFolders[0].clear();
    archiveFolders[1].clear();
    // No checked row means no folder is needed, which counts as success with all three texts
    // empty.
    if (!checked[0] && !checked[1]) return true;
    velmorraFolder = window.folderFields->commandFolder(window.comboVelmorraPath);
    if (velmorraFolder.isEmpty()) return false;
    for (int k = 0; k < 2; ++k) {
        if (!checked[k]) continue;
        archiveFolders[k] = window.folderFields->commandFolder(tab.kind(k).folderField);
        if (archiveFolders[k].isEmpty()) return false;
    }
    return true;
}

void CopyToArchive(ArchiveTab& tab) {
    frmVmFile& window = tab.window();
    Dialogs& dialogs = window.dialogs();
    const QString errorTitle = QStringLiteral("Velmorra File Manager - Copy to Archive");

    int copied = 0, moved = 0, notFound = 0, errors = 0;
    bool used[2] = {false, false};
    QString sourceFolder;
    QString archiveFolders[2];
    if (!CommandFolders(tab, sourceFolder, archiveFolders)) return;
    // Taken once, so all dated names of one run carry the same time and differ by prefix, number
    // or extension.
    const QString stamp = tab.TimestampName();

    BusyGuard busy(window.state());
    auto reportError = [&](const FileError& e) {
        dialogs.message(QStringLiteral("Error #%1: ").arg(e.number) + e.description, errorTitle, Buttons::Ok);
    };

    for (int k = 0; k < 2; ++k) {
        const ArchiveKind kind = tab.kind(k);
        for (int i = kind.first; i <= kind.last; ++i) {
            if (tab.lstArchive->item(i)->checkState() != Qt::Checked) continue;
            // Numbers count from 1 within the kind: if its range began at row 4, row 6 would be
            // number 3.
            const int n = i - kind.first + 1;
            const QString sourceName = kind.prefix + QString::number(n) + kind.extension;
            // A copy for this row alone; a folder picked in the dialog does not carry over to the
            // next row.
            QString targetFolder = archiveFolders[k];
            QString targetName;
            if (ArchiveTab::CheckValue(tab.chkNowName) == 0)
                targetName = UniqueFileName(targetFolder, sourceName);
            else
                targetName = kind.prefix + stamp + QStringLiteral(" #") + QString::number(n) + kind.extension;

            const bool moving = ArchiveTab::CheckValue(tab.chkDeleteOriginal) != 0;
            const QString title = (moving ? QStringLiteral("Move ") : QStringLiteral("Copy ")) + sourceName +
                                  QStringLiteral(" to:");
            // Starts the dialog from the present folder and name and writes the answer back into
            // both, so a second question begins where the first one ended.
            auto ask = [&] {
                const QString answer = window.locateDestFile(targetFolder, targetName, kind.dialogExtension,
                                                             kind.dialogDescription, title);
                TakeAnswer(answer, targetFolder, targetName);
            };
            if (ArchiveTab::CheckValue(tab.chkAutoName) == 0) ask();

            // The loop ends when the name is free, the user agrees to overwrite, or the name is
            // empty. After No a new name is asked for and tested again; Cancel gives up this row
            // only.
            bool asking = true;
            // A link at the name, even one that leads nowhere, is a file there: writing through
            // it would put the copy somewhere else.
            while (!targetName.isEmpty() && asking && NameTaken(JoinPathQ(targetFolder, targetName))) {
                const Answer answer =
                    dialogs.ask(JoinPathQ(targetFolder, targetName) +
                                    QStringLiteral(" already exists.  Overwrite existing file?"),
                                QStringLiteral("Filename Conflict"), Buttons::YesNoCancel, Answer::Cancel);
                if (answer == Answer::Yes) {
                    asking = false;
                } else if (answer == Answer::No) {
                    ask();
                    if (targetName.isEmpty()) asking = false;
                } else {
                    asking = false;
                    targetName.clear();
                }
            }
            // A row given up here raises none of the counters.
            if (targetName.isEmpty()) continue;

            const QString source = JoinPathQ(sourceFolder, sourceName);
            const QString target = JoinPathQ(targetFolder, targetName);
            const FileError copyError = CopyFileReplacing(source, target);
            if (copyError.failed()) {
                // A missing source gets no message of its own, as the summary tells how many there
                // were.
                if (copyError.number == kFileNotFound) {
                    ++notFound;
                } else {
                    reportError(copyError);
                    ++errors;
                }
                continue;
            }
            ++copied;
            used[k] = true;

            // The original goes only when its copy is there and is really another file: the
            // same file may hide behind another spelling of its path.
            if (moving && FileExists(source) && FileExists(target) &&
                source.compare(target, Qt::CaseInsensitive) != 0 && !SameFile(source, target)) {
                // Only a deletion that succeeds turns the copy into a move; otherwise the file
                // stays among the plain copies in the summary.
                const FileError deleteError = DeleteFileAt(source);
                if (!deleteError.failed())
                    ++moved;
                else if (deleteError.number == kFileNotFound)
                    ++notFound;
                else
                    reportError(deleteError);
            }
        }
    }

    ListUsedArchiveFolders(window, used[0], used[1]);

    QString summary;
    // `copied` includes the moved files, so they are taken off here: 5 copied with 2 moved reads
    // "Copied 3 files. Moved 2 files."
    if (copied - moved == 1)
        summary += QStringLiteral("Copied 1 file. ");
    else if (copied - moved > 1)
        summary += QStringLiteral("Copied %1 files. ").arg(copied - moved);
    if (moved >= 1) summary += Count(moved, "Moved 1 file. ", "Moved %1 files. ");
    // Tested first, so a single missing file takes this wording even when it was the only one
    // checked.
    if (notFound == 1)
        summary += QStringLiteral("One of the selected source files was not found. ");
    else if (notFound == CountSelected(tab.lstArchive))
        summary += QStringLiteral("None of the selected source files could be found. ");
    else if (notFound > 1)
        summary += QStringLiteral("Could not find %1 of the selected source files. ").arg(notFound);
    if (errors >= 1) summary += Count(errors, "Encountered 1 error. ", "Encountered %1 errors. ");
    // Still empty when the user gave up each of the checked rows.
    if (summary.isEmpty()) summary = QStringLiteral("No files moved or copied.");
    dialogs.message(summary, QStringLiteral("Done"), Buttons::Ok);
}

}  // namespace vmfm
