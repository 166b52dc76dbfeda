/*
 * Makes the file names the archive commands use and counts the checked rows. Dated names come from
 * the locale's date and time, cleaned through a replacer that the caller owns and passes in;
 * numbered names are found by probing the disk. Nothing is created or reserved here, so a name
 * found free may be taken by the time it is used.
 */
#include "archive/archivenames.h"

#include <sys/stat.h>

#include <QFile>
#include <QListWidget>
#include <limits>

#include "model/paths.h"

namespace vmfm {

namespace {

// The long time format without its time-zone field: the zone name is no part of a time of
// day, and some zone names hold letters a file name cannot carry.
QString TimeFormatWithoutZone(const QString& format) {
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        // Quoted text is literal, so a "t" inside it stays. "HH:mm:ss tttt" becomes "HH:mm:ss",
        // the blank left behind going with the trim at the end.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == QLatin1Char('t')) continue;
        out += c;
    }
    return out.trimmed();
}

}  // namespace

QString RegexReplacer::replace(const QString& text, const QString& pattern, const QString& replacement) {
    if (!regex_) regex_.emplace();
    regex_->setPattern(pattern);
    regex_->setPatternOptions(QRegularExpression::MultilineOption);
    // An invalid pattern counts as no match, so the caller gets its text back and no error.
    if (!regex_->isValid() || !regex_->match(text).hasMatch()) return text;
    QString result = text;
    result.replace(*regex_, replacement);
    return result;
}

QString RegexReplace(RegexReplacer& regex, const QString& text, const QString& pattern,
                     const QString& replacement) {
    return regex.replace(text, pattern, replacement);
}

QString TimestampName(const QDateTime& now, RegexReplacer& regex, const QLocale& locale) {
    QString text = locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                   locale.toString(now.time(), TimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
    // A date and time of 3/4/25 2:05:09 PM ends up as 3-4-25 2'05'09 PM.
    text.replace(QLatin1Char(':'), QLatin1Char('\''));
    text = RegexReplace(regex, text, QStringLiteral("[\\\\|/]"), QStringLiteral("-"));
    text = RegexReplace(regex, text, QStringLiteral("[*?\"<>]"), QStringLiteral("_"));
    // Blanks only, as the name's own inner blanks stay.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' ')) ++first;
    while (last > first && text[last - 1] == QLatin1Char(' ')) --last;
    return text.mid(first, last - first);
}

QString UniqueFileName(const QString& folder, const QString& fileName) {
    // The number goes before the last dot: "a1.vlm" gives "a1.0.vlm", then "a1.1.vlm". A name
    // without a dot gets it at the end, as in "a1.0".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? fileName : fileName.left(dot);
    const QString ext = dot < 0 ? QString() : fileName.mid(dot);
    std::int32_t n = 0;
    for (;;) {
        const QString candidate = base + QLatin1Char('.') + QString::number(n) + ext;
        // A folder holds its name, and so does a link, even one that leads nowhere.
        struct stat st {};
        // Any failure of lstat ends the search, so a folder that does not exist gives number 0.
        if (::lstat(QFile::encodeName(JoinPathQ(folder, candidate)).constData(), &st) != 0) return candidate;
        // Here the name is returned although it exists, because one more step would overflow n.
        if (n == std::numeric_limits<std::int32_t>::max()) return candidate;
        ++n;
    }
}

std::int16_t CountSelected(const QListWidget* list) {
    std::int16_t count = 0;
    if (!list) return 0;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) ++count;
    return count;
}

QString JoinPathQ(const QString& folder, const QString& name) {
    // Both conversions use UTF-8, so names outside ASCII come through unchanged.
    return QString::fromStdString(JoinPath(folder.toStdString(), name.toStdString()));
}

void SplitPathQ(QString& folder, QString& file) {
    // Both arguments are read and then overwritten; the archive commands pass the full path in
    // `file` and an empty `folder`.
    std::string f = folder.toStdString();
    std::string n = file.toStdString();
    SplitPath(f, n);
    folder = QString::fromStdString(f);
    file = QString::fromStdString(n);
}

}  // namespace vmfm
