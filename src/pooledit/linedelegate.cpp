#include "pooledit/linedelegate.h"

#include <QFontMetrics>
#include <algorithm>

namespace vmfm {

LineDelegate::LineDelegate(const QString& widestLine, QObject* parent)
    : QStyledItemDelegate(parent), widestLine_(widestLine) {}

QSize LineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The item's own text replaced by the widest line; check box and margins stay.
    const QFontMetrics& metrics = option.fontMetrics;
    const int own = metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const int widest = metrics.horizontalAdvance(widestLine_);
    size.setWidth(std::max(size.width(), size.width() - own + widest));
    return size;
}

}  // namespace vmfm
