/*
 * Keeps a control's design place and font size as text in a property of that control, and rebuilds
 * its geometry and font from the text at a given scale. Writing divides the current values by the
 * ratios and applying multiplies the recorded ones, so repeated relayouts start from the same
 * numbers and do not pile up rounding. The record has to be written before it is applied; a
 * control with none is passed over.
 */
#include "app/layoutrecord.h"

#include <QFontInfo>
#include <QFrame>
#include <QGroupBox>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <cmath>
#include <limits>

#include "model/numbers.h"

namespace vmfm {

namespace {

QString partText(const std::optional<double>& v) {
    if (!v || !std::isfinite(*v)) return {};
    return QString::fromStdString(ShortDecimalText64(*v));
}

// Plain QWidget and QFrame are matched by exact class, since labels and list views derive from
// QFrame too; a group box also counts when subclassed.
bool isContainer(const QWidget* w) {
    const QMetaObject* meta = w->metaObject();
    return qobject_cast<const QGroupBox*>(w) != nullptr || meta == &QWidget::staticMetaObject ||
           meta == &QFrame::staticMetaObject;
}

// A parent is appended before its children, and an unnamed widget keeps its whole subtree out, as
// the walk does not descend into it.
void collect(QWidget* container, QList<QWidget*>& out) {
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->isWindow()) continue;
        const QString name = w->objectName();
        if (name.isEmpty() || name.startsWith(QStringLiteral("qt_"))) continue;
        out.append(w);
        if (isContainer(w)) collect(w, out);
    }
}

// A geometry value as the control can take it; false when it cannot.
bool toPixels(double v, int& out) {
    long long rounded = 0;
    if (!RoundHalfEven(v, rounded)) return false;
    // A quarter of the int range leaves room for QRect to add position and size without overflow.
    if (rounded < std::numeric_limits<int>::min() / 4 || rounded > std::numeric_limits<int>::max() / 4)
        return false;
    out = static_cast<int>(rounded);
    return true;
}

}  // namespace

QString LayoutRecordText(const LayoutParts& parts) {
    const QStringList texts{partText(parts.top), partText(parts.left), partText(parts.height),
                            partText(parts.width), partText(parts.fontSize)};
    return texts.join(QStringLiteral("\r\n"));
}

std::array<double, 5> ReadLayoutRecord(const QString& text) {
    std::array<double, 5> values{};
    const QStringList parts = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i < 5 && i < parts.size(); ++i)
        values[static_cast<std::size_t>(i)] = ReadNumber(parts[i].toStdString());
    return values;
}

void WriteLayoutRecord(QWidget* control) {
    WriteLayoutRecord(control, 1.0, 1.0, 1.0);
}

void WriteLayoutRecord(QWidget* control, double sy, double sx, double f) {
    if (!control) return;
    // Written as !(x > 0) so that NaN is refused along with zero and negatives; one bad ratio
    // resets all three.
    if (!(sy > 0) || !(sx > 0) || !(f > 0)) sy = sx = f = 1.0;
    LayoutParts parts;
    const QRect g = control->geometry();
    // A control at top 30 under sy 1.5 is recorded at 20, which the same ratio brings back to 30.
    parts.top = g.top() / sy;
    parts.left = g.left() / sx;
    parts.height = g.height() / sy;
    parts.width = g.width() / sx;
    const double size = control->font().pointSizeF();
    if (size > 0) parts.fontSize = size / f;  // a pixel-sized font has no point size to remember
    control->setProperty(kLayoutRecordProperty, LayoutRecordText(parts));
}

QString LayoutRecordOf(const QWidget* control) {
    return control ? control->property(kLayoutRecordProperty).toString() : QString();
}

QList<QWidget*> LayoutControls(QWidget* root) {
    QList<QWidget*> out;
    if (root) collect(root, out);
    return out;
}

double ReportedPointSize(const QWidget& control) {
    return QFontInfo(control.font()).pointSizeF();
}

void ApplyLayoutRecord(QWidget* control, double sy, double sx, double f, const FontSizeProbe& probe) {
    if (!control) return;
    const QVariant tag = control->property(kLayoutRecordProperty);
    if (!tag.isValid()) return;
    const std::array<double, 5> part = ReadLayoutRecord(tag.toString());

    // An empty font part reads as 0, so it fails the test below and the font stays.
    const double size = f * part[4];
    if (std::isfinite(size) && size > 0) {
        QFont font = control->font();
        font.setPointSizeF(size);
        control->setFont(font);
        if (std::fabs(probe(*control) - size) > 1.0) {
            font.setFamily(QStringLiteral("Arial"));
            font.setPointSizeF(size);
            control->setFont(font);
        }
    }

    // Each value on its own: one the control cannot take keeps what it has.
    QRect g = control->geometry();
    int v = 0;
    // The moves keep the size and the setters keep the corner, so a refused value does not disturb
    // the others.
    if (toPixels(sy * part[0], v)) g.moveTop(v);
    if (toPixels(sx * part[1], v)) g.moveLeft(v);
    if (toPixels(sy * part[2], v) && v >= 0) g.setHeight(v);
    if (toPixels(sx * part[3], v) && v >= 0) g.setWidth(v);
    control->setGeometry(g);
}

void ApplyLayoutRecords(QWidget* root, double sy, double sx, double f, const FontSizeProbe& probe) {
    const QList<QWidget*> controls = LayoutControls(root);
    // Parents come first in the list, so the families must be fixed in a pass of their own before
    // a parent's font changes. A family already set on the control itself is left alone.
    for (QWidget* control : controls) {
        QFont font = control->font();
        if (font.resolveMask() & QFont::FamilyResolved) continue;
        font.setFamily(font.family());
        control->setFont(font);
    }
    for (QWidget* control : controls) ApplyLayoutRecord(control, sy, sx, f, probe);
}

}  // namespace vmfm
