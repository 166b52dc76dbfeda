/*
 * Builds the menu of series options and runs the numbered prompts behind its two mode items. The
 * plain items keep their state in their own check marks, while the prompted ones also write
 * integers in the shared AppState, which the accessors read back. A prompt's answer is trimmed,
 * turned into a zero-based index and then stored together with the item's mark and caption, so
 * these have to change as a set. The window's Options menu must exist before the constructor runs,
 * and the window and its state must outlive this object.
 */
#include "series/seriesoptions.h"

#include <array>
#include <cstdlib>

#include "app/frmvmfile.h"
#include "model/numbers.h"

namespace vmfm {

namespace {

const QString kChoiceHeading =
    QStringLiteral("Please select one of the following options, and enter the corresponding number.");
// The same text as the caption given in the constructor and as the caption of the arbitrary
// grouping choice, so for that choice only the check mark shows whether grouping is on.
const QString kGroupOff = QStringLiteral("&Group Nektoids at Start");
const QString kFeedColorOff = QStringLiteral("Feed N&ektoids by Color");

struct Choice {
    QString description;
    QString caption;
};

// The choice heading, then "n = description" on a line of its own for each choice.
QString ChoicePrompt(const std::array<Choice, 4>& choices) {
    // Numbers shown are one above the array index; ChoiceIndex takes the 1 off again. The number
    // is filled in before the description is appended, so a percent sign in a description would
    // stay as it is.
    QString text = kChoiceHeading;
    for (std::size_t k = 0; k < choices.size(); ++k)
        text += QStringLiteral("\n%1 = ").arg(k + 1) + choices[k].description;
    return text;
}

// Blanks off both ends (only blanks: other white space stays).
QString TrimBlanks(const QString& text) {
    // Text made only of blanks leaves begin equal to end and gives an empty string, which the
    // callers treat as no answer.
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == QLatin1Char(' ')) ++begin;
    while (end > begin && text[end - 1] == QLatin1Char(' ')) --end;
    return text.mid(begin, end - begin);
}

// The number read from the answer, minus 1, as a 16-bit integer (nearest, halves to even);
// -1 when it does not fit or is above 3.
int ChoiceIndex(const QString& answer) {
    // For example "2" gives 1, and "2.5" gives 1.5, which rounds to 2. "4.5" gives 3.5, which
    // rounds to 4 and is refused as -1. A small negative answer comes back as it is ("-5" gives
    // -6), so callers must test for 0 or more, not compare with -1.
    long long index = -1;
    if (!RoundHalfEven(ReadNumber(answer.toStdString()) - 1.0, index) || index < -32768 || index > 32767)
        return -1;
    return index > 3 ? -1 : static_cast<int>(index);
}

}  // namespace

// There is no Qt parent, so whoever creates this object must also destroy it. The menus and
// actions belong to the menu they are added to, and the pointers kept here do not own them.
SeriesOptions::SeriesOptions(frmVmFile& window) : QObject(nullptr), state_(window.state()), window_(window) {
    setObjectName(QStringLiteral("seriesOptions"));
    mPSO = window.mOptions->addMenu(QStringLiteral("&Pool Series Options"));
    mPSO->setObjectName(QStringLiteral("mPSO"));
    mPSO->menuAction()->setObjectName(QStringLiteral("mPSO"));

    auto toggle = [](QMenu* menu, const char* name, const char* caption, bool checked) {
        QAction* action = menu->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        // Qt turns the mark over before `triggered`; nothing else happens.
        action->setCheckable(true);
        action->setChecked(checked);
        return action;
    };
    // Checkable so that they show their mark, which only their prompts set: the click's own
    // turn of the mark is taken back before the prompt.
    auto prompted = [this, &toggle](const char* name, const char* caption, void (SeriesOptions::*click)()) {
        QAction* action = toggle(mPSO, name, caption, false);
        // The handler captures by value because it outlives the constructor's local lambdas.
        // Setting the mark here does not emit `triggered`, so the prompt is not entered again, and
        // a cancelled prompt leaves the mark as it was before the click.
        connect(action, &QAction::triggered, this, [this, action, click](bool checked) {
            action->setChecked(!checked);
            (this->*click)();
        });
        return action;
    };

    mNoStill = toggle(mPSO, "mNoStill", "&Eliminate Stillborns", true);
    mNoOld = toggle(mPSO, "mNoOld", "&Always Start with Room for New Nektoids", false);
    mSeriesGroup = prompted("mSeriesGroup", "&Group Nektoids at Start", &SeriesOptions::mSeriesGroup_Click);
    mFeedColor = prompted("mFeedColor", "Feed N&ektoids by Color", &SeriesOptions::mFeedColor_Click);
    mSeriesFeedAll = toggle(mPSO, "mSeriesFeedAll", "&Feed All Nektoids at Start", false);
    mSeriesFeedHungry = toggle(mPSO, "mSeriesFeedHungry", "Feed &Hungry Nektoids", false);
    mSeriesFeedFed = toggle(mPSO, "mSeriesFeedFed", "Feed Nektoids &That Have Eaten Food Bits", false);
    mSeriesGatherFood = toggle(mPSO, "mSeriesGatherFood", "Gather Food at &start", false);
    mSeriesCloneSuccessful =
        toggle(mPSO, "mSeriesCloneSuccessful", "Clone Successful Nektoids at Start", true);
    mRestoreYouth = toggle(mPSO, "mRestoreYouth", "&Restore Youth at Start", false);
    mCloneWhenExtinct = toggle(mPSO, "mCloneWhenExtinct", "&Clone and Retry on Pool Extinction", true);
    mNoFoodEaten = toggle(mPSO, "mNoFoodEaten", "Reset Number of Food &Bits Eaten", false);
    mNoOffspring = toggle(mPSO, "mNoOffspring", "Reset Number of &Offspring", false);
    mSeriesAddFood = toggle(mPSO, "mSeriesAddFood", "Add Food Near &Youngest Nektoids", true);
    mSeriesGravity = toggle(mPSO, "mSeriesGravity", "Gravitate Toward Center on &Load", true);
    mSeriesNoMutants = mPSO->addMenu(QStringLiteral("Delete &Minorities Before Saving"));
    mSeriesNoMutants->setObjectName(QStringLiteral("mSeriesNoMutants"));
    mSeriesNoMutants->menuAction()->setObjectName(QStringLiteral("mSeriesNoMutants"));
    mSeriesNoMutantsBySegmentCount =
        toggle(mSeriesNoMutants, "mSeriesNoMutantsBySegmentCount", "By Number of Segments", false);
    mSeriesNoMutantsByBranching =
        toggle(mSeriesNoMutants, "mSeriesNoMutantsByBranching", "By Branching Order", false);
    mSeriesNoMutantsByColorOrder =
        toggle(mSeriesNoMutants, "mSeriesNoMutantsByColorOrder", "By Color Order", false);
    mSeriesNoMutantsByColors = toggle(mSeriesNoMutants, "mSeriesNoMutantsByColors", "By Colors", false);
    mSeriesDeleteStarters =
        toggle(mPSO, "mSeriesDeleteStarters", "Delete Starter N&ektoids Before Saving", false);
    mDrainEdge = toggle(mPSO, "mDrainEdge", "&Drain Nektoid Energy Near Pool's Edge", false);
    mSeriesExtinction = toggle(mPSO, "mSeriesExtinction", "Allow Pool-Wide E&xtinction", false);
}

int SeriesOptions::groupMode() const {
    return state_.seriesGroupMode;
}

int SeriesOptions::feedColor() const {
    return state_.seriesFeedColor;
}

// May still be 0 or more while no colour is chosen, because turning the colour off leaves the mode
// alone. Use feedsByColor() to decide whether to feed.
int SeriesOptions::feedMode() const {
    return state_.seriesFeedMode;
}

void SeriesOptions::mSeriesGroup_Click() {
    static const std::array<Choice, 4> choices = {{
        {QStringLiteral("Group Nektoids by Genetic Similarity (Slow)"),
         QStringLiteral("&Group Nektoids by Genetic Similarity")},
        {QStringLiteral("Group Nektoids by Segment Count"),
         QStringLiteral("&Group Nektoids by Segment Count")},
        {QStringLiteral("Group Nektoids by Color"), QStringLiteral("&Group Nektoids by Color")},
        {QStringLiteral("Group Arbitrarily (Fastest)"), QStringLiteral("&Group Nektoids at Start")},
    }};
    // Accepting the proposed "None" is not the same as cancelling: it is not empty and does not
    // begin with a digit, so it turns grouping off.
    const QString answer = TrimBlanks(window_.dialogs().input(
        ChoicePrompt(choices), QStringLiteral("Select Nektoid Grouping Mode"), QStringLiteral("None")));
    if (answer.isEmpty()) return;  // Cancel or nothing typed: nothing changes

    // Only an answer that begins with a digit is read.
    int index = -1;
    // The comparison goes by character code, and ':' follows '9', so "9" and "95" pass while
    // "None" does not. Passing is not enough: "0" becomes -1 and "7" is above the last choice, so
    // both end with grouping off.
    if (answer >= QStringLiteral("0") && answer < QStringLiteral("9:")) index = ChoiceIndex(answer);
    // Mark, caption and mode change together in both branches, which keeps groupAtStart() true
    // exactly when groupMode() is 0 or more.
    if (index >= 0) {
        mSeriesGroup->setChecked(true);
        mSeriesGroup->setText(choices[static_cast<std::size_t>(index)].caption);
        state_.seriesGroupMode = index;
    } else {
        mSeriesGroup->setChecked(false);
        mSeriesGroup->setText(kGroupOff);
        state_.seriesGroupMode = -1;
    }
}

void SeriesOptions::mFeedColor_Click() {
    QString answer =
        window_.dialogs().input(QStringLiteral("Feed nektoids containing what color?\n(enter one of... "
                                               "red, orange, yellow, green, blue, purple, or none to "
                                               "turn off.)"),
                                QStringLiteral("Choose Color"), QStringLiteral("None"));
    // Unlike the grouping prompt, an empty answer here turns the feature off: "N" matches no
    // colour. An answer of blanks only is emptied by the trim below and ends the same way.
    if (answer.isEmpty()) answer = QStringLiteral("N");
    answer = TrimBlanks(answer);
    static const char* const names[] = {"Red", "Orange", "Yellow", "Green", "Blue", "Purple"};
    static const char initials[] = "roygbp";
    int color = -1;
    if (!answer.isEmpty()) {
        // Only the first character counts, in either case: "Green", "g" and "2" all give 2. The
        // digits are the zero-based colour numbers, whereas the mode prompt below counts from 1.
        const QChar first = answer[0].toLower();
        for (int c = 0; c < 6; ++c)
            if (first == QLatin1Char(initials[c]) || first == QLatin1Char(static_cast<char>('0' + c)))
                color = c;
    }
    if (color < 0) {
        state_.seriesFeedColor = -1;
        mFeedColor->setChecked(false);
        mFeedColor->setText(kFeedColorOff);
        return;
    }
    // Stored before the mode is asked for, so the new colour stays even when the mode prompt ends
    // in off; feedsByColor() is then false because the mode is -1.
    state_.seriesFeedColor = color;

    const QString name = QString::fromLatin1(names[color]);
    // Built anew on each click because the texts contain the chosen colour's name. The order must
    // match the mode numbers, since the index is stored as the mode.
    const std::array<Choice, 4> choices = {{
        {QStringLiteral("Feed Completely ") + name + QStringLiteral(" Nektoids"),
         QStringLiteral("Feed Completely ") + name + QStringLiteral(" N&ektoids")},
        {QStringLiteral("Feed ") + name + QStringLiteral(" Headed Nektoids"),
         QStringLiteral("Feed ") + name + QStringLiteral(" Headed N&ektoids")},
        {QStringLiteral("Feed Nektoids with ") + name + QStringLiteral(" Parts"),
         QStringLiteral("Feed N&ektoids with ") + name + QStringLiteral(" Parts")},
        {QStringLiteral("Feed Partially ") + name + QStringLiteral(" Nektoids"),
         QStringLiteral("Feed Partially ") + name + QStringLiteral(" N&ektoids")},
    }};
    // Proposes the last mode in the prompt's numbering: mode 3 gives "4". The absolute value keeps
    // the off state within the listed choices, as -1 gives "2".
    const QString proposed = QString::fromStdString(IntegerText(std::abs(state_.seriesFeedMode) + 1));
    const int index = ChoiceIndex(TrimBlanks(window_.dialogs().input(
        ChoicePrompt(choices), QStringLiteral("Select Color Feeding Mode"), proposed)));
    if (index >= 0) {
        mFeedColor->setChecked(true);
        mFeedColor->setText(choices[static_cast<std::size_t>(index)].caption);
        state_.seriesFeedMode = index;
    } else {
        mFeedColor->setChecked(false);
        mFeedColor->setText(kFeedColorOff);
        state_.seriesFeedMode = -1;
    }
}

}  // namespace vmfm
