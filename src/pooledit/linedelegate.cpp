#include "pooledit/linedelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <algorithm>
#include <vector>

namespace vmfm {

LineDelegate::LineDelegate(QAbstractItemView* view) : QStyledItemDelegate(view) {
    QAbstractItemModel* model = view->model();
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex&, const QList<int>& roles) {
                // A check mark changes no width.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) linesChanged(first);
            });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { linesChanged({}); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { linesChanged({}); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { linesChanged({}); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { linesChanged({}); });
}

void LineDelegate::linesChanged(const QModelIndex& index) {
    widest_ = -1;
    // With uniform sizes the view keeps its one measured size until it lays its items out
    // again; one request per batch of changes is enough.
    if (!layoutAsked_ && index.isValid()) {
        layoutAsked_ = true;
        emit sizeHintChanged(index);
    }
}

// Shaping 2,000 lines is slow; the sum of the characters' advances is quick and within a few
// pixels of the shaped width. Only the lines that sum can place near the top are shaped.
int LineDelegate::findWidest(const QAbstractItemModel& model, const QModelIndex& index,
                             const QFontMetrics& metrics) const {
    const int rows = model.rowCount(index.parent());
    std::vector<int> sums(static_cast<std::size_t>(std::max(rows, 0)));
    int top = 0, widestChar = 1;
    for (int row = 0; row < rows; ++row) {
        const QString text = model.index(row, index.column(), index.parent()).data().toString();
        int sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            int advance = u < charAdvance_.size() ? charAdvance_[u] : -1;
            if (advance < 0) {
                advance = metrics.horizontalAdvance(c);
                if (u < charAdvance_.size()) charAdvance_[u] = advance;
            }
            widestChar = std::max(widestChar, advance);
            sum += advance;
        }
        sums[static_cast<std::size_t>(row)] = sum;
        top = std::max(top, sum);
    }
    int widest = 0, widestAdvance = -1;
    for (int row = 0; row < rows; ++row) {
        if (sums[static_cast<std::size_t>(row)] < top - 2 * widestChar) continue;
        const int advance =
            metrics.horizontalAdvance(model.index(row, index.column(), index.parent()).data().toString());
        if (advance > widestAdvance) widestAdvance = advance, widest = row;
    }
    return widest;
}

QSize LineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QAbstractItemModel* model = index.model();
    if (!model) return size;
    if (widest_ < 0 || widest_ >= model->rowCount(index.parent()) || option.font != font_) {
        if (option.font != font_) charAdvance_.fill(-1);
        font_ = option.font;
        widest_ = findWidest(*model, index, option.fontMetrics);
        layoutAsked_ = false;
    }
    // The widest line sized as the style sizes any line, check box and margins included.
    const QModelIndex widest = model->index(widest_, index.column(), index.parent());
    if (widest.isValid() && widest != index)
        size.setWidth(std::max(size.width(), QStyledItemDelegate::sizeHint(option, widest).width()));
    return size;
}

}  // namespace vmfm
