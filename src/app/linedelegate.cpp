#include "app/linedelegate.h"

#include <QAbstractItemView>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vmfm {

namespace {

constexpr std::size_t kTable = 256;  // characters with tabled advances: Latin-1
const float kUnknown = std::numeric_limits<float>::quiet_NaN();

// Characters whose width depends on more than the character and its neighbours (tabs, other
// controls, the soft hyphen) or that lie beyond the tables: a line holding one is shaped.
bool tabled(char16_t c) {
    return c < kTable && c >= 0x20 && !(c >= 0x7f && c < 0xa0) && c != 0xad;
}

}  // namespace

LineDelegate::LineDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), model_(view->model()) {
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
                // A check mark or a group number changes no width.
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole)) return;
                if (first.parent().isValid()) return;
                linesChanged(first.row(), last.row());
                askForLayout(first);
            });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid()) return;
                linesInserted(first, last);
                askForLayout(model_->index(first, 0));
            });
    connect(model_, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex& parent, int first, int last) {
                if (parent.isValid()) return;
                linesRemoved(first, last);
                askForLayout(model_->index(0, 0));
            });
    connect(model_, &QAbstractItemModel::rowsMoved, this, [this] { allChanged(); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { allChanged(); });
    connect(model_, &QAbstractItemModel::layoutChanged, this, [this] { allChanged(); });
}

void LineDelegate::linesChanged(int first, int last) {
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= lines_.size()) return allChanged();
    std::fill(lines_.begin() + first, lines_.begin() + last + 1, Line{});
    stale_ = true;
}

void LineDelegate::linesInserted(int first, int last) {
    if (first < 0 || last < first || static_cast<std::size_t>(first) > lines_.size()) return allChanged();
    lines_.insert(lines_.begin() + first, static_cast<std::size_t>(last - first + 1), Line{});
    stale_ = true;
}

void LineDelegate::linesRemoved(int first, int last) {
    if (first < 0 || last < first || static_cast<std::size_t>(last) >= lines_.size()) return allChanged();
    lines_.erase(lines_.begin() + first, lines_.begin() + last + 1);
    stale_ = true;
}

void LineDelegate::allChanged() {
    lines_.clear();
    stale_ = true;
}

// With uniform sizes the view keeps its one measured size until it lays its items out again;
// one request per batch of changes is enough.
void LineDelegate::askForLayout(const QModelIndex& index) {
    if (layoutAsked_ || !index.isValid()) return;
    layoutAsked_ = true;
    emit sizeHintChanged(index);
}

void LineDelegate::useFont(const QFont& font) const {
    if (fontKnown_ && font == font_) return;
    font_ = font;
    fontKnown_ = true;
    const QFontMetricsF metrics(font_);
    advances_.assign(kTable, kUnknown);
    for (char16_t c = 0; c < kTable; ++c)
        if (tabled(c)) advances_[c] = static_cast<float>(metrics.horizontalAdvance(QChar(c)));
    kernings_.assign(kTable * kTable, kUnknown);
    margin_ = 0;
    std::fill(lines_.begin(), lines_.end(), Line{});
    stale_ = true;
}

// What a pair's shaped width differs from its two advances: kerning, or a ligature.
float LineDelegate::measureKerning(char16_t a, char16_t b) const {
    const QChar pair[2] = {QChar(a), QChar(b)};
    const double both = QFontMetricsF(font_).horizontalAdvance(QString(pair, 2));
    return kernings_[a * kTable + b] = static_cast<float>(both - advances_[a] - advances_[b]);
}

// Exact for the fonts we know as long as no two adjustments touch: the advances and the pair
// differences are the shaping's own, in whole 64ths of a pixel, which a float sums without
// rounding. Where two adjustments touch (the "ffi" of a font with ligatures) the shaping may
// differ from the pairs, and the line is shaped instead.
float LineDelegate::estimate(const QString& text) const {
    const QChar* chars = text.constData();
    const qsizetype n = text.size();
    float sum = 0, adjusted = 0;
    char16_t before = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= kTable || std::isnan(advances_[c])) return -1;
        sum += advances_[c];
        if (i > 0) {
            float k = kernings_[before * kTable + c];
            if (std::isnan(k)) k = measureKerning(before, c);
            if (k != 0 && adjusted != 0) return -1;
            sum += k;
            adjusted = k;
        }
        before = c;
    }
    return sum;
}

// The row of the widest line: the first of the widest, as a plain list would measure it.
int LineDelegate::findWidest(const QAbstractItemModel& model, const QModelIndex& index) const {
    const int rows = std::max(model.rowCount(index.parent()), 0);
    if (lines_.size() != static_cast<std::size_t>(rows))
        lines_.assign(static_cast<std::size_t>(rows), Line{});
    const QFontMetricsF metrics(font_);
    auto shape = [&](int row, Line& line) {
        line.width = static_cast<float>(
            metrics.horizontalAdvance(model.index(row, index.column(), index.parent()).data().toString()));
        ++shaped_;
    };

    float best = -1;
    for (int row = 0; row < rows; ++row) {
        Line& line = lines_[static_cast<std::size_t>(row)];
        if (line.width < 0 && line.estimate < 0) {
            line.estimate = estimate(model.index(row, index.column(), index.parent()).data().toString());
            if (line.estimate < 0) shape(row, line), line.estimate = line.width;
        }
        best = std::max(best, line.width);
    }

    // Shape the lines whose estimate is beyond the widest shaped width, widest estimate first,
    // until no estimate is. Should a shaped width differ from its estimate after all, every
    // estimate is taken as that much short from then on, and the lines passed over are looked
    // at again.
    std::vector<std::pair<float, int>> candidates;
    for (;;) {
        candidates.clear();
        for (int row = 0; row < rows; ++row) {
            const Line& line = lines_[static_cast<std::size_t>(row)];
            if (line.width < 0 && line.estimate + margin_ > best) candidates.emplace_back(line.estimate, row);
        }
        if (candidates.empty()) break;
        std::sort(candidates.begin(), candidates.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        const float reach = margin_;
        for (const auto& [guess, row] : candidates) {
            if (guess + margin_ <= best) break;
            Line& line = lines_[static_cast<std::size_t>(row)];
            shape(row, line);
            margin_ = std::max(margin_, std::abs(line.width - guess));
            best = std::max(best, line.width);
        }
        if (margin_ == reach) break;
    }

    // Lines of one width are alike to the style; the first of them is the one a plain list
    // would take.
    for (int row = 0; row < rows; ++row) {
        const Line& line = lines_[static_cast<std::size_t>(row)];
        if (line.width == best || (line.width < 0 && line.estimate == best)) return row;
    }
    return -1;
}

QSize LineDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QAbstractItemModel* model = index.model();
    if (model != model_ || !model || index.parent().isValid()) return size;
    useFont(option.font);
    if (stale_) {
        widest_ = findWidest(*model, index);
        stale_ = false;
        layoutAsked_ = false;
    }
    // The widest line sized as the style sizes any line, check box and margins included.
    const QModelIndex widest = model->index(widest_, index.column(), index.parent());
    if (widest.isValid() && widest != index)
        size.setWidth(std::max(size.width(), QStyledItemDelegate::sizeHint(option, widest).width()));
    return size;
}

}  // namespace vmfm
