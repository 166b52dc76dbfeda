#pragma once
// The remembered place of a control, from which every relayout starts: a text in the control's
// "Tag" property with five numbers joined by CRLF, top, left, height, width and font size. A
// property the control lacks leaves its place empty, so the five places always line up.

#include <QList>
#include <QString>
#include <array>
#include <functional>
#include <optional>

class QWidget;

namespace vmfm {

inline constexpr char kLayoutRecordProperty[] = "Tag";

struct LayoutParts {
    std::optional<double> top, left, height, width, fontSize;
};

// "top\r\nleft\r\nheight\r\nwidth\r\nfontsize"; an absent part stays empty.
QString LayoutRecordText(const LayoutParts& parts);
// Parts 0 .. 4 read as numbers; an empty or missing part reads as 0.
std::array<double, 5> ReadLayoutRecord(const QString& text);

// Writes the record of a control from its current geometry and font size.
void WriteLayoutRecord(QWidget* control);
// The same for a control placed while the window is scaled by sy, sx and font ratio f: the
// record holds design units (the current values divided by the ratios), so that the next
// relayout does not scale them a second time.
void WriteLayoutRecord(QWidget* control, double sy, double sx, double f);
QString LayoutRecordOf(const QWidget* control);

// The design controls under `root`: named child widgets, descending into frames and plain
// containers only, so that the inner parts of lists, combo boxes and tab strips stay out.
QList<QWidget*> LayoutControls(QWidget* root);

// The point size a control reports for its font after a change; tests replace it.
using FontSizeProbe = std::function<double(const QWidget&)>;
double ReportedPointSize(const QWidget& control);

// Places a control from its record: font size f x part 4 (switching to "Arial" when the
// reported size misses by more than a point), then top, left, height and width scaled by
// sy and sx. A control without a record, or a value it cannot take, is left as it is.
void ApplyLayoutRecord(QWidget* control, double sy, double sx, double f,
                       const FontSizeProbe& probe = ReportedPointSize);
// The same for every control under `root`. Each control's font family is fixed on it first,
// so that a frame switching to "Arial" does not carry its children along.
void ApplyLayoutRecords(QWidget* root, double sy, double sx, double f,
                        const FontSizeProbe& probe = ReportedPointSize);

}  // namespace vmfm
