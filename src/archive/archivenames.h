#pragma once
// File-name helpers of the archive, also used when DNA files are moved: dated names, numbered
// names, the count of checked list items and the regular-expression replacement they rest on.

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QString>
#include <cstdint>
#include <optional>

class QListWidget;

namespace vmfm {

// The one regular-expression object of RegexReplace: made on first use, then only re-aimed at
// each new pattern, so that one object serves the whole run.
class RegexReplacer {
public:
    QString replace(const QString& text, const QString& pattern, const QString& replacement);

private:
    std::optional<QRegularExpression> regex_;
};

// Every match of `pattern` (case-sensitive, multi-line) replaced; the text unchanged without a match.
QString RegexReplace(RegexReplacer& regex, const QString& text, const QString& pattern,
                     const QString& replacement);

// `now` as the locale's short date, a blank and its long time, made usable in a file name:
// ":" becomes "'", "\", "|" and "/" become "-", and "*", "?", '"', "<", ">" become "_".
QString TimestampName(const QDateTime& now, RegexReplacer& regex, const QLocale& locale = QLocale());

// The first name base.N.ext (N = 0, 1, ...) that does not exist in `folder`.
QString UniqueFileName(const QString& folder, const QString& fileName);

// The number of checked items of a list with check boxes.
std::int16_t CountSelected(const QListWidget* list);

// The two path helpers on Qt texts, in the host's path style.
QString JoinPathQ(const QString& folder, const QString& name);
void SplitPathQ(QString& folder, QString& file);

}  // namespace vmfm
