/*
 * Fills the form's program, nektoid and pool folder fields by looking for known file patterns. The
 * search first sets the fields from the application's own folder, then walks from there up towards
 * the root, trying a table of subfolder names at each step. It does not stop at a match: an
 * accepted candidate overwrites the fields, so the last one in search order wins.
 */
#include "app/quickfind.h"

#include <QComboBox>

#include "app/frmvmfile.h"
#include "platform/files.h"

namespace vmfm {

namespace {

QChar Primary(PathStyle style) {
    return QLatin1Char(PrimarySeparator(style));
}
QChar Secondary(PathStyle style) {
    return QLatin1Char(SecondarySeparator(style));
}

// `folder` is the root itself or lies inside it.
bool WithinRoot(const QString& folder, const QString& root, PathStyle style) {
    // An empty root sets no bound. Past this line a folder that starts with the root is longer
    // than it, so at() stays in range; the separator check keeps "/data/vm2" out of "/data/vm".
    if (root.isEmpty() || folder == root) return true;
    return folder.startsWith(root) &&
           (root.endsWith(Primary(style)) || folder.at(root.size()) == Primary(style));
}

}  // namespace

// The root comes back without a trailing separator: "C:\Games\V" gives "C:" and "\\srv\pools\a"
// gives "\\srv". A path with neither form gives an empty string.
QString PathRoot(const QString& path, PathStyle style) {
    const QString doublePrimary(2, Primary(style));
    const QString doubleSecondary(2, Secondary(style));
    const bool share = path.startsWith(QStringLiteral("//")) || path.startsWith(QStringLiteral("\\\\"));
    // An absolute path of the host's own form has no drive part.
    if (style == PathStyle::Posix && path.startsWith(Primary(style)) && !share) return {};
    const qsizetype colon = path.indexOf(QLatin1Char(':'));
    if (colon >= 0) return path.left(colon + 1);
    if (!path.startsWith(doublePrimary) && !path.startsWith(doubleSecondary)) return {};
    qsizetype cut = path.indexOf(Primary(style), 2);
    if (cut < 0) cut = path.indexOf(Secondary(style), 2);
    return cut < 0 ? QString() : path.left(cut);
}

// The first entry is appFolder itself, even when it is empty or outside the root. With a backslash
// as separator and no root, "C:\A\B" gives "C:\A\B", "C:\A" and "C:", where p becomes 0 and the
// walk ends.
QStringList QuickFindPasses(const QString& appFolder, const QString& root, PathStyle style) {
    const QChar sep = Primary(style);
    const QString doubleSep(2, sep);
    QStringList passes;
    QString d = appFolder;
    // Each pass shortens d, so the walk ends after at most one pass per character.
    for (qsizetype guard = 0; guard <= appFolder.size(); ++guard) {
        passes << d;
        qsizetype p = d.lastIndexOf(sep) + 1;  // position counted from 1, 0 when none
        if (d.startsWith(doubleSep)) p = d.left(3).lastIndexOf(sep) + 1;
        if (p > 0) d = d.left(p - 1);
        if (d.isEmpty() || p == 0 || !WithinRoot(d, root, style)) break;
    }
    return passes;
}

void frmVmFile::AttemptVmQuickFind() {
    const QChar sep = QLatin1Char(PrimarySeparator(HostPathStyle()));
    const QString a = services_.appFolder;
    // A given drive root (tests keep the search inside a folder) stands for the drive itself.
    const QString& driveRoot = services_.driveRoot;
    const QString r = driveRoot.isEmpty() ? PathRoot(a) : driveRoot;
    auto under = [sep](const QString& folder, const char* name) {
        return folder + sep + QString::fromLatin1(name);
    };
    auto has = [](const QString& folder, const char* pattern) {
        return HasFiles(folder, QString::fromLatin1(pattern));
    };

    {
        const BusyGuard guard(state_);
        if (has(comboVelmorraPath->currentText(), "velmorra*.exe"))
            comboVelmorraPath_set(comboVelmorraPath->currentText());
        if (has(comboNektoidPath->currentText(), "*.dna"))
            comboNektoidPath_set(comboNektoidPath->currentText());
        if (has(comboPoolPath->currentText(), "*.vlm")) comboPoolPath_set(comboPoolPath->currentText());
    }

    // Taken by value because an empty f is replaced by the application folder. That happens after
    // the drive check, so the application folder is accepted even when it is the drive itself.
    auto accept = [&](QString f) {
        // A drive itself is never Velmorra's folder: "C:", or the root the search was given.
        if (f.endsWith(QLatin1Char(':')) || (!driveRoot.isEmpty() && f == driveRoot)) return;
        if (f.isEmpty()) f = a;
        const BusyGuard guard(state_);
        comboVelmorraPath_set(f, -1);
        QString nektoids;
        QString pools;
        // One hit decides both folders: with *.dna files in Nektoids, Pools is used even if it
        // holds no *.vlm. The first pair with a hit wins.
        if (has(under(f, "Nektoids"), "*.dna") || has(under(f, "Pools"), "*.vlm")) {
            nektoids = under(f, "Nektoids");
            pools = under(f, "Pools");
        } else if (has(under(f, "Nektoid"), "*.dna") || has(under(f, "Pool"), "*.vlm")) {
            nektoids = under(f, "Nektoid");
            pools = under(f, "Pool");
        } else if (has(under(f, "Neks"), "*.dna") || has(under(f, "Velmorras"), "*.vlm")) {
            nektoids = under(f, "Neks");
            pools = under(f, "Velmorras");
        } else if (has(under(f, "Nek"), "*.dna")) {
            nektoids = under(f, "Nek");
            pools = under(f, "Pool");
        } else if (has(a, "Velmorra*.exe")) {
            // From here the application folder is used, not f, so a candidate with none of the
            // subfolder pairs above takes its nektoid and pool folders from there.
            nektoids = under(a, "Nektoids");
            pools = under(a, "Pools");
        } else if (has(a, "*.dna")) {
            nektoids = a;
            pools = a;
        } else {
            // With no hit at all the fields still get these default names, whether or not such
            // folders exist.
            nektoids = under(f, "Nektoids");
            pools = under(f, "Pools");
        }
        comboNektoidPath_set(nektoids, -1);
        comboPoolPath_set(pools, -1);
    };

    // Runs first so that the fields hold a result even if no candidate below is accepted.
    accept(QString());
    struct Try {
        bool atRoot;
        const char* folder;  // nullptr: the searched folder itself
        const char* pattern;
    };
    // The order matters, as a later match overrides an earlier one: within a pass a folder under
    // the root beats a subfolder, and the searched folder itself beats both. The root entries do
    // not depend on the pass, so they are tried again in each.
    static constexpr Try kTries[] = {
        {false, "Velmorra", "Velmorra5*.exe"}, {false, "Velmorra5", "Velmorra*.exe"},
        {false, "Velmorra4", "Velmorra*.exe"}, {false, "Velmorra4.1", "Velmorra*.exe"},
        {true, "Velmorra", "Velmorra*.exe"},   {true, "Velmorra5", "Velmorra*.exe"},
        {true, "Velmorra4", "Velmorra*.exe"},  {true, "Velmorra4.1", "Velmorra*.exe"},
        {false, nullptr, "Velmorra5*.exe"},    {false, nullptr, "Velmorra4*.exe"},
    };
    for (const QString& d : QuickFindPasses(a, driveRoot)) {
        for (const Try& t : kTries) {
            // An empty r makes the candidate start with the separator, such as "/Velmorra" on
            // Posix.
            const QString base = t.atRoot ? r : d;
            const QString candidate = t.folder ? under(base, t.folder) : base;
            if (has(candidate, t.pattern)) accept(candidate);
        }
    }
}

}  // namespace vmfm
