/*
 * Copies files picked from the archive over the numbered files in the Velmorra folder. For each
 * checked row the suggester derives a likely name from the previous pick, the user confirms or
 * changes it, the old file is backed up if wanted, and the copy follows. The suggester remembers
 * the stem and final character it last saw, and since the caller owns it, that memory can outlast
 * one run. The backup comes before the overwrite question because its outcome decides whether the
 * question is needed.
 */
#include "archive/archivereplace.h"

#include <QComboBox>
#include <QListWidget>
#include <algorithm>

#include "app/frmvmfile.h"
#include "archive/archivecopy.h"
#include "archive/archivenames.h"
#include "archive/archivetab.h"
#include "archive/filecopy.h"
#include "model/paths.h"

namespace vmfm {

namespace {

const QChar kSeparator = QLatin1Char(PrimarySeparator(HostPathStyle()));

// QChar's own digit test also accepts digits of other scripts, for which subtracting '0' would
// give a wrong value.
bool IsAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The stem with an optional trailing "_" is exactly the word: only then does putting the stem
// in front of the name after the word give back a sensible name.
bool StemIsWord(const QString& stem, QLatin1String word) {
    QString s = stem;
    if (s.endsWith(QLatin1Char('_'))) s.chop(1);
    return s.compare(word, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString ArchiveSourceSuggester::suggest(const QString& previous, const QString& extension) {
    // The memory of the last call is left untouched here.
    if (previous.isEmpty()) return {};

    const qsizetype firstDot = previous.indexOf(QLatin1Char('.'));
    QString stem = firstDot < 0 ? previous : previous.left(firstDot);

    // The number held in 16 bits; a longer run of digits stops at its largest value.
    constexpr long long kMaxNumber = 32767;
    long long number = 0;
    qsizetype digits = stem.size();
    while (digits > 0 && IsAsciiDigit(stem[digits - 1])) --digits;
    if (digits < stem.size()) {
        // Capping at every step also keeps the product small, so no run of digits can overflow:
        // "99999" reaches 9999 and then stops at 32767.
        for (qsizetype i = digits; i < stem.size(); ++i)
            number = std::min(kMaxNumber, number * 10 + (stem[i].unicode() - '0'));
        stem.truncate(digits);
    } else if (!stem.isEmpty()) {
        // Without trailing digits the length of the stem serves as the number, so "mix.vlm" gives
        // 3.
        number = std::min<long long>(kMaxNumber, stem.size());
    } else {
        number = 1;  // the name begins with "."
    }

    QString body = previous;
    QString front;
    if (stem.size() > 1 && (stem != lastStem_ || number == 0)) {
        if (previous.startsWith(QLatin1String("pool"), Qt::CaseInsensitive) &&
            StemIsWord(stem, QLatin1String("pool"))) {
            front = stem;
            body = previous.mid(4);
        } else if (previous.startsWith(QLatin1String("nektoid"), Qt::CaseInsensitive) &&
                   StemIsWord(stem, QLatin1String("nektoid"))) {
            front = stem;
            body = previous.mid(7);
        }
    }
    // For "pool_3.vlm" the front is "pool_" and the body "_3.vlm"; dropping one "_" makes them
    // join as "pool_3.vlm" and not with two.
    if (front.endsWith(QLatin1Char('_'))) front.chop(1);
    lastStem_ = stem;
    if (!front.isEmpty()) body = front + body;

    QString ext = extension;
    // "vlm" and ".vlm" are thus treated alike, and both pass the length test below.
    if (!ext.contains(QLatin1Char('.'))) ext.prepend(QLatin1Char('.'));
    // Either known ending is exchanged for the wanted one: "Nektoid3.dna" asked for as ".vlm"
    // leads to "Nektoid4.vlm". With any other ending the wanted extension is dropped and the name
    // keeps its own, so "notes3.txt" leads to "notes4.txt".
    if (ext.size() == 4) {
        if (body.endsWith(QLatin1String(".vlm"), Qt::CaseInsensitive) ||
            body.endsWith(QLatin1String(".dna"), Qt::CaseInsensitive))
            body.chop(4);
        else
            ext.clear();
    }

    QString tail;
    // What follows the last remaining dot, such as the number of an archived copy, is set aside so
    // that the digit before it is raised: "pool1.0.vlm" leads to "pool2.0.vlm".
    const qsizetype lastDot = body.lastIndexOf(QLatin1Char('.'));
    if (lastDot >= 0) {
        tail = body.mid(lastDot);
        body.truncate(lastDot);
    }

    if (!body.isEmpty()) {
        // c is a single character, so the first two tests can hold only for one-digit values. The
        // number itself may grow longer: "pool9.vlm" leads to "pool10.vlm".
        const QString c = body.right(1);
        if (c == QString::number(number) || c == QString::number(number + 4) || c == lastFinal_) {
            body.chop(1);
            body += QString::number(number + 1);
        }
        // Remembers the character found in the previous pick, not the digit just put in its place.
        lastFinal_ = c;
    } else {
        // An empty text never equals a single character, so the next call cannot match on it.
        lastFinal_.clear();
    }
    return body + tail + ext;
}

void ReplaceFromArchive(ArchiveTab& tab, ArchiveSourceSuggester& suggester) {
    frmVmFile& window = tab.window();
    Dialogs& dialogs = window.dialogs();

    QString velmorraFolder;
    QString archiveFolders[2];
    if (!CommandFolders(tab, velmorraFolder, archiveFolders)) return;
    int copied = 0, replaceErrors = 0, backupErrors = 0;
    bool used[2] = {false, false};
    QString sourceName;  // picked for the previous item, kept across both kinds

    BusyGuard busy(window.state());
    for (int k = 0; k < 2; ++k) {
        const ArchiveKind kind = tab.kind(k);
        const QString archiveFolder = archiveFolders[k];
        // Starts at the kind's archive folder and then follows the user's picks, so the next row
        // of the same kind opens where the last file was found.
        QString dialogFolder = archiveFolder;
        for (int i = kind.first; i <= kind.last; ++i) {
            if (tab.lstArchive->item(i)->checkState() != Qt::Checked) continue;
            const int n = i - kind.first + 1;
            const QString targetName = kind.prefix + QString::number(n) + kind.extension;
            // A number not yet in use, so a backup is added beside the older ones instead of
            // replacing one.
            const QString backupName = UniqueFileName(archiveFolder, targetName);

            // The first row, and a row after one given up at the file dialog, passes "" and gets
            // no suggestion.
            QString suggestion = suggester.suggest(sourceName, kind.extension);
            if (suggestion.contains(kSeparator)) {
                QString folder;
                SplitPathQ(folder, suggestion);
                dialogFolder = folder;
            }
            auto ask = [&] {
                sourceName = window.locateSourceFile(
                    dialogFolder, suggestion, kind.dialogExtension, kind.dialogDescription,
                    QStringLiteral("Copy which file over ") + targetName + QLatin1Char('?'));
                // Afterwards sourceName is a bare name and its folder is in dialogFolder; the test
                // for the file and the copy join the two again.
                if (sourceName.contains(kSeparator)) {
                    QString folder;
                    SplitPathQ(folder, sourceName);
                    dialogFolder = folder;
                }
            };
            ask();
            if (sourceName.isEmpty()) continue;
            // A typed name may not exist. Ok opens the dialog again with the same suggestion; any
            // other answer gives up this row.
            while (!sourceName.isEmpty() && !FileExists(JoinPathQ(dialogFolder, sourceName))) {
                const Answer answer = dialogs.message(
                    JoinPathQ(dialogFolder, sourceName) +
                        QStringLiteral(" could not be found.  Please select a different source file."),
                    QStringLiteral("File Not Found"), Buttons::OkCancel);
                if (answer == Answer::Ok)
                    ask();
                else
                    sourceName.clear();
            }
            if (sourceName.isEmpty()) continue;

            const QString preNamed = JoinPathQ(velmorraFolder, targetName);
            const bool autoBackup = ArchiveTab::CheckValue(tab.chkAutoBackup) != 0;
            // Matters only with automatic backup on; without it the question below is asked
            // whenever the name is taken.
            bool backedUp = true;
            if (autoBackup) {
                const QString backup = JoinPathQ(archiveFolder, backupName);
                FileError error = CopyFileReplacing(preNamed, backup);
                if (error.failed()) {
                    // A missing pre-named file leaves nothing to save, so it counts as backed up
                    // and no question follows.
                    backedUp = error.number == kFileNotFound;
                } else if (FileExists(preNamed) && FileExists(backup) && !SameFile(preNamed, backup)) {
                    // The backup is in effect a move, which leaves the name free for the copy
                    // below. If only this deletion fails, the error is reported but backedUp stays
                    // true: the content is already in the archive, so the file is overwritten
                    // without a question.
                    error = DeleteFileAt(preNamed);
                }
                if (error.failed() && error.number != kFileNotFound) {
                    dialogs.message(QStringLiteral("Error #%1 attempting to backup ").arg(error.number) +
                                        sourceName + QStringLiteral(": ") + error.description,
                                    QStringLiteral("Velmorra File Manager - Replace from Archive, Backup"),
                                    Buttons::Ok);
                    ++backupErrors;
                }
            }

            // Without a backup, the user decides; also when the backup could not be made, so
            // that a file is never overwritten unasked and unsaved.
            if ((!autoBackup || !backedUp) && NameTaken(preNamed)) {
                const Answer answer =
                    dialogs.ask(preNamed + QStringLiteral("\n\nOverwrite this file?"),
                                QStringLiteral("Overwite Existing File"), Buttons::YesNo, Answer::No);
                // Refusing skips the row without counting it; the picked name still serves for the
                // next suggestion.
                if (answer != Answer::Yes) continue;
            }

            const FileError error = CopyFileReplacing(JoinPathQ(dialogFolder, sourceName), preNamed);
            if (!error.failed()) {
                ++copied;
                used[k] = true;
            } else if (error.number != kFileNotFound) {
                dialogs.message(QStringLiteral("Error #%1: ").arg(error.number) + error.description,
                                QStringLiteral("Velmorra File Manager - Replace from Archive"), Buttons::Ok);
                ++replaceErrors;
            }
        }
    }

    ListUsedArchiveFolders(window, used[0], used[1]);

    QString summary;
    if (copied == 1)
        summary += QStringLiteral("Copied 1 file. ");
    else if (copied > 1)
        summary += QStringLiteral("Copied %1 files. ").arg(copied);
    // One row can add two errors, when its backup fails and the copy after it fails as well.
    const int e = replaceErrors + backupErrors;
    if (e == 1)
        summary += QStringLiteral("Encountered 1 error. ");
    else if (e > 1)
        summary += QStringLiteral("Encountered %1 errors. ").arg(e);
    if (summary.isEmpty()) summary = QStringLiteral("Nothing copied");
    dialogs.message(summary, QStringLiteral("Done"), Buttons::Ok);
}

}  // namespace vmfm
