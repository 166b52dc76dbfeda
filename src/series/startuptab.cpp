/*
 * Builds the tab page on which a new startup pool is described and generated. The seed field and
 * the option buttons hold the settings themselves: the step buttons and Randomize Settings only
 * change these controls, and Generate Pool Now reads them when clicked. From there
 * generateStartupPool checks the seed, offers to save a changed open pool, has the pool built in
 * the shared WorkPool and copies it over the open pool. Hover help runs beside this through one
 * table from control to text, which can be filled only after the controls exist.
 */
#include "series/startuptab.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/frmvmfile.h"
#include "model/numbers.h"
#include "model/startuppool.h"
#include "platform/waitcursor.h"
#include "pooledit/pooleditor.h"

namespace vmfm {

namespace {

// The help label's line break, as the texts were written.
const QString kBreak = QStringLiteral("\r\n");

// The parent owns the new control and deletes it with itself.
template <class T>
T* makeControl(QWidget* parent, const char* name) {
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// A frame of option buttons, one under the other; button k is named name + k.
template <std::size_t N>
QGroupBox* makeOptionFrame(QWidget* parent, const char* frameName, const char* caption,
                           const char* buttonName, const std::array<const char*, N>& captions, int selected,
                           std::array<QRadioButton*, N>& buttons, const QRect& geometry) {
    auto* frame = makeControl<QGroupBox>(parent, frameName);
    frame->setTitle(QString::fromLatin1(caption));
    frame->setGeometry(geometry);
    for (std::size_t k = 0; k < N; ++k) {
        auto* button = new QRadioButton(QString::fromLatin1(captions[k]), frame);
        // The number in the name is the button's index: the third food button is optFoodPlace2.
        button->setObjectName(QString::fromLatin1(buttonName) + QString::number(k));
        // Buttons are 22 pixels apart: button 0 starts at 20 and button 4 at 108, ending at 128,
        // which fits the food frame's height of 138. Another caption needs a taller frame.
        button->setGeometry(12, 20 + 22 * static_cast<int>(k), geometry.width() - 20, 20);
        button->setChecked(static_cast<int>(k) == selected);
        buttons[k] = button;
    }
    // The buttons are children of the frame, so Qt keeps them exclusive within it and separate
    // from the other groups.
    return frame;
}

// The index is the option value handed to the generator, so the order of the captions carries
// meaning. With no button checked the result is 0, the same as for the first.
template <std::size_t N>
std::int16_t SelectedIndex(const std::array<QRadioButton*, N>& buttons) {
    for (std::size_t k = 0; k < N; ++k)
        if (buttons[k]->isChecked()) return static_cast<std::int16_t>(k);
    return 0;
}

// Selects button floor(group size * u), the last one for a draw that reaches it.
template <std::size_t N>
void SelectByDraw(const std::array<QRadioButton*, N>& buttons, int index) {
    // The clamp keeps the array access in range: in a group of three, a draw of exactly 1 gives
    // index 3, which becomes 2.
    buttons[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(N) - 1))]->setChecked(true);
}

// Turns a draw into an index from 0: with n = 3, a draw of 0.7 gives 2.1 and so 2.
int FloorTimes(double u, int n) {
    return static_cast<int>(std::floor(n * u));
}

// Draws are compared with their thresholds taken as 32-bit floats.
bool Above(double u, float threshold) {
    // The float width matters near the limit: 0.7f is about 0.699999988, so a draw of 0.69999999
    // counts as above it, though it lies below 0.7 as a double.
    return u > static_cast<double>(threshold);
}

// A partly checked box counts as on.
bool On(const QCheckBox* box) {
    return box->checkState() != Qt::Unchecked;
}

}  // namespace

// buildHints uses the control pointers as keys, so it must follow buildControls.
StartupTab::StartupTab(frmVmFile& window)
    : QObject(nullptr), window_(window), state_(window.state()), dialogs_(window.dialogs()) {
    setObjectName(QStringLiteral("startupTab"));
    buildControls();
    buildHints();
}

void StartupTab::buildControls() {
    QGroupBox* frame = window_.frame(2);

    lblSeedNumber = makeControl<QLabel>(frame, "lblSeedNumber");
    lblSeedNumber->setText(QStringLiteral("Seed Number"));
    lblSeedNumber->setGeometry(16, 24, 136, 16);
    txtSeedNumber = makeControl<QLineEdit>(frame, "txtSeedNumber");
    txtSeedNumber->setText(QStringLiteral("1"));
    txtSeedNumber->setToolTip(QStringLiteral("The Seed Number selects a specific startup pool."));
    txtSeedNumber->setGeometry(16, 42, 136, 24);
    lblSeedNumber->setBuddy(txtSeedNumber);

    // One row for each step button. target points at the member that receives the button, so the
    // loop below can create it and store it in one place.
    struct Step {
        const char* name;
        const char* caption;
        const char* tip;
        QPushButton** target;
    };
    const Step steps[] = {
        {"cmdRewSeed", "<<", nullptr, &cmdRewSeed},
        {"cmdDecSeed", "<", "Click here to decrement seed number", &cmdDecSeed},
        {"cmdZeroSeed", "0", nullptr, &cmdZeroSeed},
        {"cmdIncSeed", ">", "Click here to increment seed number", &cmdIncSeed},
        {"cmdFfSeed", ">>", nullptr, &cmdFfSeed},
    };
    // The five buttons start at 16, 44, 72, 100 and 128; the last ends at 152, level with the
    // right edge of the seed field above.
    int left = 16;
    for (const Step& s : steps) {
        auto* button = makeControl<QPushButton>(frame, s.name);
        button->setText(QString::fromLatin1(s.caption));
        // Rows without a tip hold a null pointer, which must not reach fromLatin1 as if it were a
        // text.
        if (s.tip) button->setToolTip(QString::fromLatin1(s.tip));
        button->setGeometry(left, 70, 24, 24);
        *s.target = button;
        left += 28;
    }

    cmdNewStartupPool = makeControl<QPushButton>(frame, "cmdNewStartupPool");
    cmdNewStartupPool->setText(QStringLiteral("Generate Pool Now"));
    cmdNewStartupPool->setGeometry(16, 110, 136, 32);
    cmdStartupRnd = makeControl<QPushButton>(frame, "cmdStartupRnd");
    cmdStartupRnd->setText(QStringLiteral("Randomize Settings"));
    cmdStartupRnd->setGeometry(16, 150, 136, 28);

    // Index 1, the ordered pool, is selected at the start. Reordering these captions would change
    // what an index means to generateStartupPool and to the weighted choices in
    // cmdStartupRnd_Click; the same goes for the three groups below.
    frStartupPoolType =
        makeOptionFrame<3>(frame, "frStartupPoolType", "Select Pool Type", "optPoolType",
                           {"Test Startup Pool", "Ordered Startup Pool", "Chaotic Startup Pool"}, 1,
                           optPoolType, {168, 20, 196, 94});
    frStartupNektoidPlace =
        makeOptionFrame<3>(frame, "frStartupNektoidPlace", "Nektoid Placement", "optNekPlace",
                           {"Random", "Central Ring", "Peripheral"}, 1, optNekPlace, {168, 122, 196, 94});
    frStartupFoodPlace =
        makeOptionFrame<5>(frame, "frStartupFoodPlace", "Food Placement", "optFoodPlace",
                           {"Gathered", "Centrally Scattered", "Spiral", "Evenly Distributed", "Peripheral"},
                           2, optFoodPlace, {376, 20, 196, 138});
    frStartupWallPlace = makeOptionFrame<3>(
        frame, "frStartupWallPlace", "Great Walls Configuration", "optWallPlace",
        {"Double Vertical", "Default", "Double Horizontal"}, 1, optWallPlace, {376, 166, 196, 94});

    // Works like the table of step buttons, with the starting state added; here each row has a
    // tip, so the loop does not test for null.
    struct Box {
        const char* name;
        const char* caption;
        const char* tip;
        bool checked;
        QCheckBox** target;
    };
    const Box boxes[] = {
        {"chkStartupSplitPool", "Split Pool", "Divides the contents of the new Startup Pool", false,
         &chkStartupSplitPool},
        {"chkStartupExtraNektoids", "Extra Nektoids",
         "This option doubles the number of nektoids in a new Startup Pool", false, &chkStartupExtraNektoids},
        {"chkStartupExtraFood", "Extra Food",
         "This option doubles the number of food bits in a new Startup Pool", true, &chkStartupExtraFood},
    };
    // The boxes start at 28, 54 and 80, in table order.
    int top = 28;
    for (const Box& b : boxes) {
        auto* box = makeControl<QCheckBox>(frame, b.name);
        box->setText(QString::fromLatin1(b.caption));
        box->setToolTip(QString::fromLatin1(b.tip));
        box->setChecked(b.checked);
        box->setGeometry(588, top, 184, 22);
        *b.target = box;
        top += 26;
    }

    lblStartupPoolHelp = makeControl<QLabel>(frame, "lblStartupPoolHelp");
    lblStartupPoolHelp->setText(QStringLiteral(
        "Select a Seed Number and click the Generate Pool button.  Then save your new Startup Pool file."));
    lblStartupPoolHelp->setWordWrap(true);
    lblStartupPoolHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblStartupPoolHelp->setGeometry(16, 272, 752, 124);

    // None of the handlers looks at busyFlag.
    connect(cmdNewStartupPool, &QPushButton::clicked, this, [this] { cmdNewStartupPool_Click(); });
    // As the context object, this ends the connections with the tab, even if the buttons live on
    // in the window's frame.
    connect(cmdRewSeed, &QPushButton::clicked, this, [this] { cmdRewSeed_Click(); });
    connect(cmdDecSeed, &QPushButton::clicked, this, [this] { cmdDecSeed_Click(); });
    connect(cmdZeroSeed, &QPushButton::clicked, this, [this] { cmdZeroSeed_Click(); });
    connect(cmdIncSeed, &QPushButton::clicked, this, [this] { cmdIncSeed_Click(); });
    connect(cmdFfSeed, &QPushButton::clicked, this, [this] { cmdFfSeed_Click(); });
    connect(cmdStartupRnd, &QPushButton::clicked, this, [this] { cmdStartupRnd_Click(); });
}

void StartupTab::buildHints() {
    // Kept apart because several controls share it: the seed field adds it to a sentence of its
    // own, two step buttons show it alone.
    const QString seedButtons = QStringLiteral(
        "The seed number can by typed in directly or adjusted using the buttons provided just below the "
        "text-box.");
    // Each group's buttons all show the same text, which explains every choice of the group, so
    // moving from one button to the next leaves the help steady.
    const QString foodOptions =
        QStringLiteral(
            "If you select Gathered food placement, the food will be placed very close to the center of the "
            "pool when the Startup Pool is generated.") +
        kBreak +
        QStringLiteral(
            "If you select Centrally Scattered, the food will be scattered near the center of the pool, when "
            "the new Startup Pool is generated.") +
        kBreak +
        QStringLiteral(
            "If you select Spiral food placement, the food will be placed in a spiral near the center of the "
            "pool.") +
        kBreak +
        QStringLiteral(
            "If you select Evenly Distributed food placement, the food will be scattered across the entire "
            "new "
            "pool.") +
        kBreak +
        QStringLiteral(
            "If you select Peripheral food placement, the food will be placed near the outer edges of the "
            "new "
            "pool.");
    const QString typeOptions =
        QStringLiteral(
            "Select the Test Startup Pool if you would like a simple pool with a small sampling of "
            "nektoids.") +
        kBreak +
        QStringLiteral(
            "Select the Ordered Startup Pool if you would like to begin with many identical nektoids and "
            "little "
            "or no variety.") +
        kBreak + QStringLiteral("Select the Chaotic Startup Pool for a larger variety of nektoid types.") +
        kBreak +
        QStringLiteral(
            "The nektoids are selected from a small set, and were pre-evolved.  The exception is nektoid #0, "
            "also known as \"The Dot\" which is a single celled nektoid with the simplest genetic code "
            "possible in Velmorra.");
    const QString wallOptions =
        QStringLiteral(
            "If you select Double Vertical wall placement, the generated startup pool will have two vertical "
            "walls.") +
        kBreak +
        QStringLiteral(
            "If you select Default wall placement, the generated startup pool will have one vertical wall  "
            "and "
            "one horizontal wall.") +
        kBreak +
        QStringLiteral(
            "If you select Double Horizontal wall placement, the generated startup pool will have two "
            "horizontal walls.");
    const QString nektoidOptions =
        QStringLiteral(
            "If you select Random nektoid placement, the nektoids will be scattered near the center of the "
            "pool "
            "when the Startup Pool is generated.") +
        kBreak +
        QStringLiteral(
            "If you select Central Ring, the nektoids will be placed in a circle near the center of the "
            "pool, "
            "when the new Startup Pool is generated.") +
        kBreak +
        QStringLiteral(
            "If you select Peripheral nektoid placement, the nektoids will be placed near the outer edges of "
            "the "
            "new pool.") +
        kBreak +
        QStringLiteral(
            "These settings will take effect when the Generate Pool Now button is clicked to generate a new "
            "Startup Pool.");

    // A control without an entry here gets no event filter, and hovering over it leaves the help
    // as it was. The frames have shorter texts of their own, shown where the pointer is on the
    // frame but not on one of its buttons.
    hints_ = {
        {cmdNewStartupPool,
         QStringLiteral("Select a Seed Number and click the [Generate Pool Now] button to generate a pool "
                        "corresponding to "
                        "that seed number. The generated pool can then be edited and saved as if it had been "
                        "loaded from a "
                        "file.") +
             kBreak + kBreak +
             QStringLiteral(
                 "Caution: Depending on the settings used, it may take a while to generate the new pool.")},
        {chkStartupSplitPool,
         QStringLiteral(
             "A checkmark in the Split Pool checkbox will cause the contents of the new Startup Pool to be "
             "divided up eight ways around the center when the pool is generated.")},
        {chkStartupExtraFood, QStringLiteral("A checkmark in the Extra Food checkbox will cause the Generate "
                                             "Pool Now button to supply twice as "
                                             "much food in the new pool as it would otherwise.")},
        {chkStartupExtraNektoids, QStringLiteral("A checkmark in the Extra Nektoids checkbox will cause the "
                                                 "Generate Pool Now button to place twice "
                                                 "as many nektoids in the new pool as it would otherwise.")},
        {txtSeedNumber,
         QStringLiteral("Select a Seed Number before clicking the Generate Pool button. ") + seedButtons},
        {cmdRewSeed, seedButtons},
        {cmdFfSeed, seedButtons},
        {cmdStartupRnd,
         QStringLiteral(
             "Clicking the Randomize Settings button will select a seed number at random, along with "
             "randomly "
             "selected settings for pool type, food placement, wall placement, and nektoid placement.")},
        {frStartupFoodPlace,
         QStringLiteral(
             "Select how you would like the Food placed in the new Startup Pool to be generated.")},
        {frStartupPoolType, QStringLiteral("Select the type of Startup Pool to be generated.")},
        {frStartupWallPlace,
         QStringLiteral("Select the configuration of Great Walls for the Startup Pool to be generated.")},
        {frStartupNektoidPlace,
         QStringLiteral(
             "Select how you would like the Nektoids placed in the new Startup Pool to be generated.")},
    };
    // The option buttons join the table before the loop below, which installs the filter on
    // whatever the table holds by then.
    for (QRadioButton* b : optFoodPlace) hints_.insert(b, foodOptions);
    for (QRadioButton* b : optPoolType) hints_.insert(b, typeOptions);
    for (QRadioButton* b : optWallPlace) hints_.insert(b, wallOptions);
    for (QRadioButton* b : optNekPlace) hints_.insert(b, nektoidOptions);
    for (auto it = hints_.cbegin(); it != hints_.cend(); ++it) {
        // The keys are plain QObject pointers and this cast is unchecked, so nothing but widgets
        // may be entered in hints_.
        auto* widget = static_cast<QWidget*>(it.key());
        // Needed for moves without a pressed button, which Qt otherwise does not report.
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
    }
}

bool StartupTab::eventFilter(QObject* watched, QEvent* event) {
    // Enter covers a pointer that has just arrived and not moved yet.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) {
        const auto it = hints_.constFind(watched);
        if (it != hints_.cend() && !overHintedChild(watched, event)) lblStartupPoolHelp->setText(*it);
    }
    // The event is never swallowed: the base method returns false, so buttons and the seed field
    // work as usual.
    return QObject::eventFilter(watched, event);
}

// An option button passes the mouse moves it does not use on to its frame: the frame's
// help must not replace the button's.
bool StartupTab::overHintedChild(QObject* watched, QEvent* event) const {
    // Only moves are passed on from a button to its frame, so an Enter always belongs to the
    // watched control itself.
    if (event->type() != QEvent::MouseMove) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The position is relative to the watched widget, which is what childAt expects. It gives null
    // where no child lies, for example on a frame's empty margin, and the frame's own text is then
    // shown.
    const QWidget* child =
        widget ? widget->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) : nullptr;
    // Climbs from the child found up to the watched widget, which is not tested itself. With the
    // pointer on a food button, the move passed on to the frame finds that button in the table,
    // and the frame stays silent.
    for (; child && child != widget; child = child->parentWidget())
        if (hints_.contains(const_cast<QWidget*>(child))) return true;
    return false;
}

// The number of nektoids in DefaultPool. It is the step of the << and >> buttons and sets the
// range of the random seeds; at 0 those two buttons add nothing.
int StartupTab::templateCount() const {
    return state_.DefaultPool.nekCount;
}

// ---- seed field --------------------------------------------------------------------------

void StartupTab::stepSeed(double step) {
    // The text is read afresh at each step, so a number typed by hand is the starting point: 25
    // with a step of -1 becomes 24.
    const double v = ReadNumber(txtSeedNumber->text().toStdString()) + step;
    // A value beyond what a number can hold leaves the text as it was.
    if (!std::isfinite(v)) return;
    txtSeedNumber->setText(qs(ShortDecimalText64(v)));
}

void StartupTab::cmdRewSeed_Click() {
    // Goes back by one full round of templates: with 10 nektoids in DefaultPool, 25 becomes 15.
    // cmdFfSeed_Click is the opposite step.
    stepSeed(-templateCount());
}

void StartupTab::cmdDecSeed_Click() {
    stepSeed(-1);
}

void StartupTab::cmdIncSeed_Click() {
    stepSeed(1);
}

void StartupTab::cmdFfSeed_Click() {
    stepSeed(templateCount());
}

void StartupTab::cmdZeroSeed_Click() {
    // A second click undoes the first: 42 becomes 0 and then 42 again. The comparison is on the
    // text, so a zero written in another way, such as 00, is remembered and replaced like other
    // entries.
    if (!rememberedSeed_.isEmpty() && txtSeedNumber->text() == QStringLiteral("0")) {
        txtSeedNumber->setText(rememberedSeed_);
        return;
    }
    // Must come before the field is overwritten, or the number to return to would be lost.
    rememberedSeed_ = txtSeedNumber->text();
    txtSeedNumber->setText(QStringLiteral("0"));
}

void StartupTab::cmdNewStartupPool_Click() {
    // A seed number too large for 32 bits counts as 0.
    long long rounded = 0;
    // Stays 0 unless the whole test below succeeds, so a number that cannot be rounded also counts
    // as 0.
    std::int32_t seed = 0;
    // The rounding comes first because it fills rounded for the range tests, and they in turn
    // guard the cast. An entry of 3000000000 does not fit 32 bits, so seed stays 0.
    if (RoundHalfEven(ReadNumber(txtSeedNumber->text().toStdString()), rounded) &&
        rounded >= std::numeric_limits<std::int32_t>::min() &&
        rounded <= std::numeric_limits<std::int32_t>::max())
        seed = static_cast<std::int32_t>(rounded);
    // The final true makes the result the open pool, after the user has been asked about unsaved
    // changes.
    generateStartupPool(seed, SelectedIndex(optFoodPlace), SelectedIndex(optNekPlace),
                        SelectedIndex(optWallPlace), SelectedIndex(optPoolType), true);
}

// Makes 15 draws whichever way the choices fall. Draws that turn out unused are still taken, so
// each setting keeps its place in the sequence; adding, dropping or reordering a draw shifts the
// settings after it.
void StartupTab::cmdStartupRnd_Click() {
    // The same source is handed to BuildStartupPool, so the draws made here also move it on for
    // the next pool.
    RandomSource& random = window_.services().random;
    random.seed(window_.services().clock.secondsSinceMidnight());

    {
        // Named variables fix the order of the draws; as arguments of one call, their order would
        // be left to the compiler.
        const double u1 = random.next(), u2 = random.next(), u3 = random.next();
        // Half of an even spread of draws picks freely among the three types, the rest leans to
        // the ordered pool. With u1 = 0.4, u3 decides: 0.8 gives 2, the chaotic pool, and 0.6
        // gives 1.
        SelectByDraw(optPoolType, Above(u1, 0.5f) ? FloorTimes(u2, 3) : Above(u3, 0.7f) ? 2 : 1);
    }
    {
        const double u1 = random.next(), u2 = random.next(), u3 = random.next(), u4 = random.next();
        // Above 0.2 all five placements are open. Otherwise u3 above 0.3 picks one of the middle
        // three, 1 to 3, and a lower u3 gives 2, the spiral: u1 = 0.1, u3 = 0.5 and u4 = 0.9 give
        // 2 + 1 = 3, evenly distributed.
        SelectByDraw(optFoodPlace, Above(u1, 0.2f)   ? FloorTimes(u2, 5)
                                   : Above(u3, 0.3f) ? FloorTimes(u4, 3) + 1
                                                     : 2);
    }
    // The walls have no favourite: one draw is spread evenly over the three layouts.
    SelectByDraw(optWallPlace, FloorTimes(random.next(), 3));
    {
        const double u1 = random.next(), u2 = random.next();
        // The central ring, index 1, is taken for u1 up to 0.5 and remains possible above it.
        SelectByDraw(optNekPlace, Above(u1, 0.5f) ? FloorTimes(u2, 3) : 1);
    }
    {
        // Small seed numbers are far more likely than large ones; from -G*G upwards.
        const double g = templateCount();
        const std::int32_t squared = templateCount() * templateCount();
        const double u1 = random.next(), u2 = random.next();
        // With 10 templates and both draws 0.5, this is 0.25 * 1000 - 100 = 150; a draw of 0 gives
        // -100, the lowest value. Multiplying two draws is what favours small results. Floor
        // rounds downwards for negative values too.
        const auto seed = static_cast<std::int32_t>(std::floor(u1 * u2 * g * g * g - squared));
        txtSeedNumber->setText(qs(IntegerText(seed)));
    }
    // The test is turned round here: draws up to 0.75 switch extra food on, while the two boxes
    // below need a draw above their limit. With evenly spread draws, extra food is on three times
    // in four, extra nektoids once in four.
    chkStartupExtraFood->setChecked(!Above(random.next(), 0.75f));
    chkStartupExtraNektoids->setChecked(Above(random.next(), 0.75f));
    chkStartupSplitPool->setChecked(Above(random.next(), 0.85f));
}

// ---- generating the pool -----------------------------------------------------------------

bool StartupTab::saveChangedOpenPool() {
    // The answer decides whether generating may go on: Cancel stops it, No goes on and gives up
    // the changes, and Yes goes on only if the editor's save reports success.
    const Answer answer = dialogs_.message(
        QStringLiteral(
            "The currently open pool file has been changed.  Changes will be lost if not saved now.  "
            "Save changes?"),
        QStringLiteral("File Has Changed"), Buttons::YesNoCancel);
    if (answer == Answer::Cancel) return false;
    if (answer != Answer::Yes) return true;
    return window_.poolEditor->saveChangedOpenPool();
}

// With globalPool false the result stays in WorkPool: the open pool, its path and its changed mark
// are left alone, and the user is not asked to save. The split and extra settings always come from
// the check boxes, not from the arguments.
void StartupTab::generateStartupPool(std::int32_t seedNumber, std::int16_t foodPlace, std::int16_t nekPlace,
                                     std::int16_t wallPlace, std::int16_t poolType, bool globalPool) {
    // Checked before the save question, so the user is not asked about the open pool for a seed
    // that is refused anyway. An empty text means the seed is accepted.
    const std::string refusal = StartupPoolRefusal(state_.DefaultPool, seedNumber);
    if (!refusal.empty()) {
        dialogs_.message(qs(refusal), QString(), Buttons::Ok);
        return;
    }
    // Must come before the build and the copy below, since afterwards the old pool could no longer
    // be saved.
    if (globalPool && state_.openPoolModified && !saveChangedOpenPool()) return;

    // Made only after the questions are answered and lives until the method returns, so it covers
    // the build and the display of the new pool.
    WaitCursor wait;
    StartupOptions options;
    options.seedNumber = seedNumber;
    options.foodPlace = foodPlace;
    options.nekPlace = nekPlace;
    options.wallPlace = wallPlace;
    options.poolType = poolType;
    options.splitPool = On(chkStartupSplitPool);
    options.extraFood = On(chkStartupExtraFood);
    options.extraNektoids = On(chkStartupExtraNektoids);
    // Leaves the new pool in WorkPool, replacing whatever was there.
    BuildStartupPool(state_, window_.services().random, options);

    if (!globalPool) return;
    state_.GlobalPool = state_.WorkPool;
    // The new pool exists only in memory, so it counts as changed: generating another one then
    // offers to save it first.
    state_.openPoolModified = true;
    state_.poolLoaded = true;
    // The new pool has no file yet: a later save must not go over the file that was open.
    state_.openPoolPath.clear();
    // Comes last, when the pool, its marks and its empty path already agree with each other.
    window_.poolEditor->showNewPool();
}

}  // namespace vmfm
