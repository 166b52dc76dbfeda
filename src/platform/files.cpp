/*
 * Lists the files of one folder by wildcard and finds the mounted volumes. The three folder
 * functions share one matcher, so a pattern means the same to each of them. ListFiles and HasFiles
 * walk the folder through Qt, while UnlistableFiles reads it with readdir, since it looks for
 * names that do not survive Qt's decoding. Nothing is kept between calls.
 */
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStorageInfo>
#include <algorithm>

namespace vmfm {

namespace {

// "*.*" stands for any name here, as on Windows, also for one without a dot: "README" passes,
// though WildcardMatch alone would insist on the dot.
bool AnyName(const QString& pattern) {
    return pattern.isEmpty() || pattern == QLatin1String("*") || pattern == QLatin1String("*.*");
}

bool MatchesFile(const QString& name, const QString& pattern) {
    return AnyName(pattern) || WildcardMatch(name, pattern);
}

}  // namespace

bool WildcardMatch(const QString& name, const QString& pattern) {
    // Greedy matching with one back-tracking point for the last "*" seen.
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == QLatin1Char('?') ||
                                          QStringView(name).mid(n, 1).compare(QStringView(pattern).mid(p, 1),
                                                                              Qt::CaseInsensitive) == 0)) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // The last "*" takes one more character and matching resumes behind it. For "abab.dna"
            // and "*b.dna" the first b fits but the next character does not, so the star grows to
            // "aba" and the second b fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*')) ++p;
    // The name is used up, so pattern left over after trailing stars has nothing to match: "a"
    // fits "a**" but not "a?".
    return p == pattern.size();
}

QStringList ListFiles(const QString& folder, const QString& pattern) {
    QStringList names;
    if (folder.isEmpty()) return names;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (MatchesFile(name, pattern)) names << name;
    }
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

QStringList UnlistableFiles(const QString& folder, const QString& pattern) {
    QStringList names;
    if (folder.isEmpty()) return names;
    const QByteArray dirName = QFile::encodeName(folder);
    DIR* dir = ::opendir(dirName.constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        // Hidden names are not listed either way, as ListFiles leaves them out.
        if (raw.isEmpty() || raw.front() == '.') continue;
        const QString name = QFile::decodeName(raw);
        // A name that encodes back to the same bytes is one that Qt can open, so it is skipped.
        if (QFile::encodeName(name) == raw || !MatchesFile(name, pattern)) continue;
        struct stat st {};
        // Uses the raw bytes, as the decoded name would not lead to the file. stat follows links,
        // so a link to a folder is left out, and so is a dangling one.
        if (::stat((dirName + '/' + raw).constData(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

bool HasFiles(const QString& folder, const QString& pattern) {
    if (folder.isEmpty()) return false;
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (MatchesFile(it.fileName(), pattern)) return true;
    }
    return false;
}

QStringList DriveRoots() {
    QStringList roots{QStringLiteral("/")};
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid()) continue;
        const QString root = volume.rootPath();
        if (!root.isEmpty() && !roots.contains(root)) roots << root;
    }
    std::sort(roots.begin() + 1, roots.end());
    return roots;
}

}  // namespace vmfm
