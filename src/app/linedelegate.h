#pragma once
// Item sizes for the long lists (the pool lists, the DNA-file list). With uniform item sizes a
// list measures one line only (so that 2,000 lines need not be laid out one by one) and cuts
// every longer line to that width; this delegate makes every line as wide as the widest line
// the list really holds, so that a horizontal scroll bar shows only when a line needs it.
//
// Shaping a line costs tens of microseconds, and a slider step rewrites every line of a
// 2,000-line list. So a line is looked at only when its text changes, and then only estimated:
// the sum of its characters' advances with each pair's kerning, taken from tables filled once
// per font. A line is shaped only when its estimate could make it the widest; shaped widths
// are kept per line until its text or the font changes. A list's width is thus found again
// from its kept widths when its widest line shrinks or goes.

#include <QFont>
#include <QStyledItemDelegate>
#include <vector>

class QAbstractItemView;

namespace vmfm {

class LineDelegate : public QStyledItemDelegate {
public:
    // Sizes the lines of `view`, whose model it watches for changed texts.
    explicit LineDelegate(QAbstractItemView* view);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // How many lines have been shaped to find the widest, since the delegate was made.
    long long linesShaped() const { return shaped_; }

private:
    struct Line {
        float estimate = -1;  // -1 until estimated
        float width = -1;     // shaped width, -1 until shaped
    };
    void linesChanged(int first, int last);
    void linesInserted(int first, int last);
    void linesRemoved(int first, int last);
    void allChanged();
    void askForLayout(const QModelIndex& index);

    void useFont(const QFont& font) const;
    float measureKerning(char16_t a, char16_t b) const;
    float estimate(const QString& text) const;  // -1 when the text is beyond the tables
    int findWidest(const QAbstractItemModel& model, const QModelIndex& index) const;

    QAbstractItemModel* model_;
    mutable std::vector<Line> lines_;
    mutable bool stale_ = true;  // some line changed since the widest was found
    mutable int widest_ = -1;    // row of the widest line, -1 when the list is empty
    mutable QFont font_;
    mutable bool fontKnown_ = false;
    mutable std::vector<float> advances_;  // per Latin-1 character, NaN for the untabled
    mutable std::vector<float> kernings_;  // per pair of Latin-1 characters, NaN until measured
    mutable float margin_ = 0;             // how far a shaped width has been seen from its estimate
    mutable bool layoutAsked_ = false;
    mutable long long shaped_ = 0;
};

}  // namespace vmfm
