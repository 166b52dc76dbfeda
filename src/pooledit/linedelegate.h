#pragma once
// Item sizes for the pool lists. With uniform item sizes a list measures one line only (so
// that 2,000 lines need not be laid out one by one) and cuts every longer line to that width;
// this delegate makes every line as wide as the widest line the list really holds, measured
// once after the lines change, so that a horizontal scroll bar shows only when a line needs it.

#include <QFont>
#include <QFontMetrics>
#include <QStyledItemDelegate>
#include <array>

class QAbstractItemView;

namespace vmfm {

class LineDelegate : public QStyledItemDelegate {
public:
    // Sizes the lines of `view`, whose model it watches for changed texts.
    explicit LineDelegate(QAbstractItemView* view);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    static std::array<int, 256> MakeUnknown() {
        std::array<int, 256> a{};
        a.fill(-1);
        return a;
    }
    void linesChanged(const QModelIndex& index);
    int findWidest(const QAbstractItemModel& model, const QModelIndex& index,
                   const QFontMetrics& metrics) const;

    mutable int widest_ = -1;  // row of the widest text in font_, -1 until measured
    mutable QFont font_;
    mutable std::array<int, 256> charAdvance_ = MakeUnknown();  // in font_, -1 until measured
    mutable bool layoutAsked_ = false;
};

}  // namespace vmfm
