#include "app/layoutfit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <algorithm>

#include "app/layoutrecord.h"

namespace vmfm {

namespace {

QString withoutMnemonic(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Whether the text and indicator of one control fit its size.
bool fits(const QWidget* w) {
    const QSize size = w->size();
    const QFontMetrics metrics = w->fontMetrics();
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        // Indicator, spacing and caption side by side; the indicator's height does not shrink.
        const QSize hint = w->sizeHint();
        return hint.width() <= size.width() && hint.height() <= size.height();
    }
    if (auto* button = qobject_cast<const QPushButton*>(w)) {
        const QString text = withoutMnemonic(button->text());
        if (text.isEmpty()) return true;  // a picture or nothing at all
        // The text is drawn inside the button's frame, not inside its generous margins.
        const int margin = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
        return metrics.horizontalAdvance(text) + 2 * margin <= size.width() &&
               metrics.height() <= size.height();
    }
    // Only the program's own choice lists: a folder field or the drive list holds data.
    if (auto* combo = qobject_cast<const QComboBox*>(w);
        combo && !combo->isEditable() && w->metaObject() == &QComboBox::staticMetaObject) {
        // The hint is the longest item with the frame and the arrow.
        const QSize hint = combo->sizeHint();
        return hint.width() <= size.width() && metrics.height() <= size.height();
    }
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty()) return true;
        if (label->wordWrap()) return label->heightForWidth(size.width()) <= size.height();
        const QSize hint = label->sizeHint();
        return hint.width() <= size.width() && hint.height() <= size.height();
    }
    if (auto* frame = qobject_cast<const QGroupBox*>(w)) {
        const QString title = withoutMnemonic(frame->title());
        return title.isEmpty() || metrics.horizontalAdvance(title) <= size.width();
    }
    if (auto* tabs = qobject_cast<const QTabBar*>(w)) {
        const QSize hint = tabs->sizeHint();  // every tab at its natural width
        return hint.width() <= size.width() && metrics.height() <= size.height();
    }
    return true;
}

}  // namespace

void PlaceProgressBarOver(QProgressBar* bar, const QWidget* list) {
    const QRect place = list->geometry();
    const int height = std::min(place.height(), bar->sizeHint().height());
    bar->setGeometry(place.left(), place.top() + (place.height() - height) / 2, place.width(), height);
    bar->setTextVisible(true);  // its percentage
}

QStringList CutControls(QWidget* root, QSize rootSize) {
    QStringList cut;
    for (QWidget* w : LayoutControls(root)) {
        const QSize room = w->parentWidget() == root ? rootSize : w->parentWidget()->size();
        const QRect g = w->geometry();
        const bool inside =
            g.left() >= 0 && g.top() >= 0 && g.right() < room.width() && g.bottom() < room.height();
        if (!inside || !fits(w)) cut << w->objectName();
    }
    return cut;
}

}  // namespace vmfm
