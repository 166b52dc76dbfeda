// The remembered layout record and the rule that puts a control back from it.

#include "app/layoutrecord.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>

namespace vmfm {
namespace {

// The places run top, left, height, width, font size, joined by CR LF, so a full record has four
// separators and none after the last place. Position alone tells the values apart, so a dropped
// separator would turn a width into a height.
TEST(LayoutRecordTest, FivePlacesAlwaysLineUp) {
    EXPECT_EQ(LayoutRecordText({12, 8, 24, 100, 8.25}), QStringLiteral("12\r\n8\r\n24\r\n100\r\n8.25"));
    // A control without width or font (a timer, a menu item) keeps the separators.
    LayoutParts timer;
    // Only top and left are set; the other three are written as empty text, not as "0".
    timer.top = 5;
    timer.left = 7;
    EXPECT_EQ(LayoutRecordText(timer), QStringLiteral("5\r\n7\r\n\r\n\r\n"));
    EXPECT_EQ(LayoutRecordText({}), QStringLiteral("\r\n\r\n\r\n\r\n"));

    // Reading turns each empty place into 0, so 5, empty, 3, 4, empty gives {5, 0, 3, 4, 0}. An
    // unset place and a real 0 look the same afterwards. A null string gives five zeros.
    const auto parts = ReadLayoutRecord(QStringLiteral("5\r\n\r\n3\r\n4\r\n"));
    EXPECT_EQ(parts, (std::array<double, 5>{5, 0, 3, 4, 0}));
    EXPECT_EQ(ReadLayoutRecord(QString()), (std::array<double, 5>{}));
}

TEST(LayoutRecordTest, ControlsAreTheNamedWidgetsNotTheirInnerParts) {
    QWidget root;
    auto* frame = new QGroupBox(&root);
    frame->setObjectName(QStringLiteral("FrmTa3"));
    auto* list = new QListWidget(frame);
    list->setObjectName(QStringLiteral("lstSpeciatePool"));
    auto* combo = new QComboBox(frame);
    combo->setObjectName(QStringLiteral("comboPoolPath"));
    // An editable combo box gets a QLineEdit as its child, which must not count as a control of
    // its own.
    combo->setEditable(true);
    auto* tabs = new QTabBar(&root);
    tabs->setObjectName(QStringLiteral("TabStrip1"));
    for (int i = 0; i < 20; ++i) tabs->addTab(QStringLiteral("A long tab caption %1").arg(i));
    new QLabel(&root);  // unnamed: not a design control

    // Four are expected although two of them sit inside the frame, so the search goes down through
    // the levels. The exact size is what catches an inner widget that slipped in, as the loop
    // below only proves that the wanted ones are there.
    const QList<QWidget*> controls = LayoutControls(&root);
    EXPECT_EQ(controls.size(), 4);
    for (QWidget* w : {static_cast<QWidget*>(frame), static_cast<QWidget*>(list),
                       static_cast<QWidget*>(combo), static_cast<QWidget*>(tabs)})
        EXPECT_TRUE(controls.contains(w)) << w->objectName().toStdString();
}

class FontRuleTest : public ::testing::Test {
protected:
    QWidget root;
    QLabel* label = nullptr;
    QLabel* child = nullptr;
    QGroupBox* frame = nullptr;
    QString family;

    // The order matters: the labels and the frame have no font of their own, so the font set on
    // the root reaches them, and only then are the records written. Written earlier, they would
    // miss the 8.25 points that the tests multiply.
    void SetUp() override {
        frame = new QGroupBox(&root);
        frame->setObjectName(QStringLiteral("FrmTa1"));
        frame->setGeometry(10, 20, 300, 200);
        child = new QLabel(QStringLiteral("inside"), frame);
        child->setObjectName(QStringLiteral("lblInside"));
        child->setGeometry(5, 15, 100, 20);
        label = new QLabel(QStringLiteral("text"), &root);
        label->setObjectName(QStringLiteral("lblOutside"));
        label->setGeometry(40, 250, 120, 24);
        QFont f = root.font();
        f.setFamily(QStringLiteral("DejaVu Sans"));
        f.setPointSizeF(8.25);
        root.setFont(f);
        family = label->font().family();
        for (QWidget* w : LayoutControls(&root)) WriteLayoutRecord(w);
    }
    void applyAll(double s, double f, const FontSizeProbe& probe) {
        ApplyLayoutRecords(&root, s, s, f, probe);
    }
};

TEST_F(FontRuleTest, ASizeMissedByMoreThanAPointSwitchesToArialForGood) {
    // The frame's font reports a size of its own (as a font with fixed sizes would).
    const FontSizeProbe stubborn = [this](const QWidget& w) {
        // The target is 1.2 * 8.25 = 9.9 points and the frame claims 12, a miss of 2.1. Once the
        // family is Arial the probe tells the real size.
        return &w == frame && w.font().family() != QStringLiteral("Arial") ? 12.0 : ReportedPointSize(w);
    };
    applyAll(2.0, 1.2, stubborn);
    EXPECT_EQ(frame->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(frame->font().pointSizeF(), 1.2 * 8.25);
    EXPECT_EQ(frame->geometry(), QRect(20, 40, 600, 400));
    // The others took their size and keep their family, the frame's child included.
    EXPECT_EQ(label->font().family(), family);
    // Qt hands a parent's font down to children that have not set theirs, so the frame's switch to
    // Arial could reach this label.
    EXPECT_EQ(child->font().family(), family);
    EXPECT_DOUBLE_EQ(child->font().pointSizeF(), 1.2 * 8.25);

    // Back at the design size the frame stays Arial.
    applyAll(1.0, 1.0, ReportedPointSize);
    // The record keeps a font size but no family, so scaling back restores 8.25 points and nothing
    // else of the font.
    EXPECT_EQ(frame->font().family(), QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(frame->font().pointSizeF(), 8.25);
    EXPECT_EQ(frame->geometry(), QRect(10, 20, 300, 200));
    EXPECT_EQ(label->font().family(), family);
}

TEST_F(FontRuleTest, WithinAPointTheFontIsKept) {
    // At 0.4 the target is 3.3 points and the probe says 4.2, a miss of 0.9 that is still
    // accepted.
    const FontSizeProbe close = [](const QWidget& w) { return w.font().pointSizeF() + 0.9; };
    applyAll(0.4, 0.4, close);
    EXPECT_EQ(label->font().family(), family);
    EXPECT_DOUBLE_EQ(label->font().pointSizeF(), 0.4 * 8.25);
    // The height is 0.4 * 24 = 9.6 and is rounded to 10, not cut to 9.
    EXPECT_EQ(label->geometry(), QRect(16, 100, 48, 10));
}

TEST_F(FontRuleTest, AControlWithoutRecordOrWithEmptyPlacesIsLeftAlone) {
    // Made after SetUp wrote the records, so this label has none.
    auto* late = new QLabel(&root);
    late->setObjectName(QStringLiteral("lblLate"));
    late->setGeometry(1, 2, 30, 40);
    const QFont before = late->font();
    ApplyLayoutRecord(late, 2.0, 2.0, 1.2);
    EXPECT_EQ(late->geometry(), QRect(1, 2, 30, 40));
    EXPECT_EQ(late->font(), before);
    // An empty font place reads as 0: the font stays, the geometry is scaled.
    late->setProperty(kLayoutRecordProperty, QStringLiteral("2\r\n1\r\n40\r\n30\r\n"));
    // The record lists top 2, left 1, height 40, width 30, while QRect takes left, top, width,
    // height; doubled, that is QRect(2, 4, 60, 80).
    ApplyLayoutRecord(late, 2.0, 2.0, 1.2);
    EXPECT_EQ(late->geometry(), QRect(2, 4, 60, 80));
    EXPECT_EQ(late->font(), before);
}

}  // namespace
}  // namespace vmfm
