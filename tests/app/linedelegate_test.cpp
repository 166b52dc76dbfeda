#include "app/linedelegate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QListWidget>
#include <QScrollBar>
#include <functional>
#include <vector>

namespace vmfm {
namespace {

QListWidgetItem* checkItem(const QString& text) {
    auto* item = new QListWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    return item;
}

// A list as the program sets them up, narrow enough that every line needs the scroll bar. With
// uniform sizes the view asks for the size of its last line only, so a wrong widest line shows
// as long as it is not the last.
struct Lines {
    QListWidget list;
    LineDelegate* delegate = new LineDelegate(&list);

    Lines() {
        list.setUniformItemSizes(true);
        list.setItemDelegate(delegate);
        list.resize(60, 120);
        list.show();
    }
    void add(const QStringList& texts) {
        for (const QString& text : texts) list.addItem(checkItem(text));
    }
    int contentWidth() {
        QCoreApplication::processEvents();
        return list.horizontalScrollBar()->maximum() + list.viewport()->width();
    }
    // What every line needs: the widest of the lines, each measured by itself by the style.
    int widestAlone() const {
        QListWidget plain;
        plain.setFont(list.font());
        for (int i = 0; i < list.count(); ++i) plain.addItem(checkItem(list.item(i)->text()));
        return plain.sizeHintForColumn(0);
    }
};

QString repeated(const char* piece, int times) {
    QString s;
    for (int i = 0; i < times; ++i) s += QString::fromLatin1(piece);
    return s;
}

// After each change the lines are exactly as wide as the widest line then held: the widest
// line rewritten shorter or removed, a wider one put in the middle, the rows before it removed
// (so that every kept width moves up a row), texts the character tables do not cover, ligature
// chains, another font, and every line rewritten as a slider step does.
TEST(LineDelegate, LinesFollowTheWidestLineThroughEveryChange) {
    Lines w;
    w.add({QStringLiteral("{0} Red 3 segment nektoid #1, age=4"), QStringLiteral("short"),
           QStringLiteral("{12} Blue & green 5 segment nektoid #1234, age=100, energy level = 40.5"),
           QStringLiteral("Yellow 1 segment nektoid #7, age=3, has eaten 2 meals"), QStringLiteral("")});
    struct Step {
        const char* name;
        std::function<void(QListWidget&)> change;
    };
    const std::vector<Step> steps = {
        {"as listed", [](QListWidget&) {}},
        {"widest rewritten shorter", [](QListWidget& l) { l.item(2)->setText(QStringLiteral("{12} Blue")); }},
        {"widest removed", [](QListWidget& l) { delete l.item(3); }},
        {"wider line put in the middle",
         [](QListWidget& l) { l.insertItem(1, checkItem(repeated("Wide line, ", 9))); }},
        {"rows before it removed", [](QListWidget& l) { l.model()->removeRows(0, 1); }},
        {"text beyond the tables",
         [](QListWidget& l) { l.addItem(checkItem(repeated("\u00e9t\u00e9 \u65e5\u672c\u8a9e ", 12))); }},
        {"ligature chains",
         [](QListWidget& l) {
             l.item(0)->setText(repeated("office affine ", 14));
             l.item(1)->setText(repeated("offline ffi ", 15));
         }},
        {"narrow and wide letters",
         [](QListWidget& l) {
             l.clear();
             l.addItem(checkItem(repeated("il", 14)));
             l.addItem(checkItem(repeated("W", 14)));
         }},
        // In a fixed-pitch font the longer line of narrow letters becomes the wider one.
        {"larger fixed-pitch font",
         [](QListWidget& l) {
             QFont font(QStringLiteral("DejaVu Sans Mono"));
             font.setStyleHint(QFont::Monospace);
             font.setPointSize(l.font().pointSize() + 5);
             l.setFont(font);
         }},
        {"every line rewritten",
         [](QListWidget& l) {
             for (int i = 0; i < l.count(); ++i)
                 l.item(i)->setText(QStringLiteral("@ %1X, %2Y").arg(i * 7).arg(-i));
         }},
        {"all removed but one", [](QListWidget& l) { l.model()->removeRows(1, l.count() - 1); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(w.list);
        const int needed = w.widestAlone();
        EXPECT_EQ(w.contentWidth(), std::max(needed, w.list.viewport()->width()));
    }
}

// A check mark, or a text set to what it was, measures nothing again; a rewrite of every line of
// a long list shapes only the lines that can be the widest.
TEST(LineDelegate, OnlyChangedTextsAreLookedAtAndFewAreShaped) {
    Lines w;
    QStringList texts;
    for (int i = 0; i < 2000; ++i)
        texts << QStringLiteral("Green %1 segment nektoid #%2, age=%3").arg(i % 9).arg(i).arg(i * 37 % 1000);
    w.add(texts);
    const int before = w.contentWidth();
    EXPECT_EQ(before, w.widestAlone());
    const long long shaped = w.delegate->linesShaped();
    EXPECT_LT(shaped, 200);

    for (int i = 0; i < w.list.count(); ++i) {
        w.list.item(i)->setCheckState(Qt::Checked);
        w.list.item(i)->setText(texts[i]);
    }
    EXPECT_EQ(w.contentWidth(), before);
    EXPECT_EQ(w.delegate->linesShaped(), shaped);

    for (int i = 0; i < w.list.count(); ++i)
        w.list.item(i)->setText(texts[i] + QStringLiteral(", @ %1X").arg(i * 13 % 4000));
    EXPECT_EQ(w.contentWidth(), w.widestAlone());
    EXPECT_LT(w.delegate->linesShaped() - shaped, 200);
}

}  // namespace
}  // namespace vmfm
