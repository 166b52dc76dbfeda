#pragma once
// Item sizes for the pool lists. With uniform item sizes a list measures one line only (so
// that 2,000 lines need not be measured one by one) and cuts every longer line to that
// width; this delegate makes every line as wide as the widest line the list can hold.

#include <QString>
#include <QStyledItemDelegate>

namespace vmfm {

class LineDelegate : public QStyledItemDelegate {
public:
    // widestLine: a line at least as wide as any the list will hold.
    LineDelegate(const QString& widestLine, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QString widestLine_;
};

}  // namespace vmfm
