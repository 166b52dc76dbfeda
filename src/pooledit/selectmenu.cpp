/*
 * Fills the Select submenu and puts its commands to work on the check marks of the pool nektoid
 * list. Tables in buildMenu bind each trait action to selectMost and each minority action to
 * minorityCommand, so a new variant needs an action and a table entry. Marking all or by trait
 * only adds marks to those already there, while the minority commands apply whatever changes
 * PoolMutants reports. The marks are changed under BusyGuard with the list held, and the sliders
 * are fitted to the new selection after the hold has ended.
 */
#include "pooledit/selectmenu.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <algorithm>
#include <cstdint>

#include "app/frmvmfile.h"
#include "model/numbers.h"
#include "pooledit/listmarks.h"
#include "pooledit/pooleditor.h"
#include "pooledit/sliders.h"

namespace vmfm {

namespace {

QAction* addItem(QMenu* menu, const char* name, const char* caption) {
    QAction* action = menu->addAction(QString::fromLatin1(caption));
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

// Options for marking minorities without killing. Each call in buildMenu sets exactly one of the
// four criteria, so each menu item judges by a single kind of difference.
MinorityOptions markBy(bool bySegmentCount, bool byBranching, bool byColorOrder, bool byColors) {
    return {.killMutants = false,
            .selectMutants = true,
            .stillbornsCount = true,
            .bySegmentCount = bySegmentCount,
            .byBranching = byBranching,
            .byColorOrder = byColorOrder,
            .byColors = byColors,
            .deSelect = false};
}

}  // namespace

SelectMenu::SelectMenu(frmVmFile& window, PoolEditor& editor)
    : QObject(nullptr), window_(window), editor_(editor), state_(window.state()) {
    setObjectName(QStringLiteral("selectMenu"));
    buildMenu();
}

void SelectMenu::buildMenu() {
    QMenu* menu = window_.mSelect;
    mSelectAll = addItem(menu, "mSelectAll", "All");
    mSelectOldest = addItem(menu, "mSelectOldest", "Oldest");
    mSelectMostProlithic = addItem(menu, "mSelectMostProlithic", "Most Prolithic");
    mSelectMaternal = addItem(menu, "mSelectMaternal", "Most Maternal");
    mSelectPaternal = addItem(menu, "mSelectPaternal", "Most Paternal");
    mSelectBiggestEater = addItem(menu, "mSelectBiggestEater", "Biggest Eater");
    mSelectHeaviest = addItem(menu, "mSelectHeaviest", "Heaviest");
    mSelectMutants = menu->addMenu(QStringLiteral("Minorities"));
    mSelectMutants->setObjectName(QStringLiteral("mSelectMutants"));
    // The submenu and the action that opens it carry the same object name, so a lookup by that
    // name can find either.
    mSelectMutants->menuAction()->setObjectName(QStringLiteral("mSelectMutants"));
    mSelectMutantsBySegmentCount =
        addItem(mSelectMutants, "mSelectMutantsBySegmentCount", "By Number of Segments");
    mSelectMutantsByBranching = addItem(mSelectMutants, "mSelectMutantsByBranching", "By Branching Order");
    mSelectMutantsByColorOrder = addItem(mSelectMutants, "mSelectMutantsByColorOrder", "By Color Order");
    mSelectMutantsByColors = addItem(mSelectMutants, "mSelectMutantsByColors", "By Colors");

    // Beside "Select" in its parent menu, so that no tab disables it.
    QMenu* pool = window_.mSelectPool;
    mDeSelectMutants = new QAction(QStringLiteral("Deselect Mi&norities"), pool);
    mDeSelectMutants->setObjectName(QStringLiteral("mDeSelectMutants"));
    const QList<QAction*> items = pool->actions();
    const qsizetype at = items.indexOf(menu->menuAction());
    // Qt inserts before the given action and appends when it is null. With three actions and
    // "Select" at index 1, the new one goes before items[2]; when "Select" is last or is not
    // found, it goes to the end.
    pool->insertAction(at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr, mDeSelectMutants);

    // Menu commands run whatever busyFlag says.
    connect(mSelectAll, &QAction::triggered, this, [this] { selectAll(); });
    const std::pair<QAction*, Trait> traits[] = {{mSelectOldest, Trait::Oldest},
                                                 {mSelectMostProlithic, Trait::MostProlithic},
                                                 {mSelectMaternal, Trait::MostMaternal},
                                                 {mSelectPaternal, Trait::MostPaternal},
                                                 {mSelectBiggestEater, Trait::BiggestEater},
                                                 {mSelectHeaviest, Trait::Heaviest}};
    // The trait is copied into the lambda because the table is local and gone by the time the
    // action fires.
    for (const auto& [action, trait] : traits)
        connect(action, &QAction::triggered, this, [this, trait = trait] { selectMost(trait); });
    // The first four entries set marks by one criterion each. The last one combines all four
    // criteria with deSelect on and selectMutants off.
    const std::pair<QAction*, MinorityOptions> minorities[] = {
        {mSelectMutantsBySegmentCount, markBy(true, false, false, false)},
        {mSelectMutantsByBranching, markBy(false, true, false, false)},
        {mSelectMutantsByColorOrder, markBy(false, false, true, false)},
        {mSelectMutantsByColors, markBy(false, false, false, true)},
        {mDeSelectMutants,
         {.killMutants = false,
          .selectMutants = false,
          .stillbornsCount = true,
          .bySegmentCount = true,
          .byBranching = true,
          .byColorOrder = true,
          .byColors = true,
          .deSelect = true}}};
    for (const auto& [action, options] : minorities)
        connect(action, &QAction::triggered, this, [this, options = options] { minorityCommand(options); });
}

void SelectMenu::selectAll() {
    BusyGuard busy(state_);
    QListWidget* list = editor_.lstSpeciatePool;
    {
        HeldList held(list);
        // Items already checked simply stay checked.
        for (int k = 0; k < list->count(); ++k) list->item(k)->setCheckState(Qt::Checked);
    }
    editor_.sliders->setSpeciatePoolSliders();
}

void SelectMenu::selectMost(Trait trait) {
    BusyGuard busy(state_);
    QListWidget* list = editor_.lstSpeciatePool;
    const PoolRecord& pool = state_.GlobalPool;
    // The smallest of the three counts keeps k valid both as a list line and as a record. With 12
    // lines, 10 used nektoids and 16 slots, only the first 10 are looked at.
    const int n = static_cast<int>(
        std::min({static_cast<std::size_t>(list->count()), pool.nekUsed(), pool.neks.size()}));
    // Sums and differences of two counts are exact in 64 bits, and so in a double.
    auto value = [&](int k) -> double {
        const NektoidRecord& nek = pool.neks[static_cast<std::size_t>(k)];
        // Converted to a signed type before subtracting, since a difference may be negative: 2
        // maternal and 5 paternal offspring give -3 for MostMaternal and 3 for MostPaternal.
        const auto mother = static_cast<std::int64_t>(nek.maternalOffspring);
        const auto father = static_cast<std::int64_t>(nek.paternalOffspring);
        switch (trait) {
            case Trait::Oldest:
                return nek.age;
            case Trait::MostProlithic:
                return static_cast<double>(mother + father);
            case Trait::MostMaternal:
                return static_cast<double>(mother - father);
            case Trait::MostPaternal:
                return static_cast<double>(father - mother);
            case Trait::BiggestEater:
                return nek.mealsEaten;
            case Trait::Heaviest:
                return static_cast<double>(nek.mass);
        }
        return 0;
    };
    const bool offspringDifference = trait == Trait::MostMaternal || trait == Trait::MostPaternal;
    // Differences can lie below zero, so their search starts from a lower value than that of the
    // other traits. The first pass finds the largest value and a second one marks, because ties
    // can only be recognised once the maximum is known.
    double most = offspringDifference ? -1000.0 : -1.0;
    for (int k = 0; k < n; ++k) most = MaxOf(most, value(k));
    // Masses are floats: the largest is compared as one.
    auto matches = [&](int k) {
        if (trait == Trait::Heaviest)
            return pool.neks[static_cast<std::size_t>(k)].mass == static_cast<float>(most);
        return value(k) == most;
    };

    {
        HeldList held(list);
        // The row that was current when the hold began; it is compared against the matches below.
        const int current = held.rememberedRow();
        int next = -1;
        for (int k = 0; k < n; ++k) {
            if (!matches(k)) continue;
            list->item(k)->setCheckState(Qt::Checked);
            // Takes the first match that is not already current. With matches at rows 2, 5 and 7
            // and row 2 current, all three are checked and row 5 becomes current, so repeating the
            // command can step to another match.
            if (next < 0 && k != current) next = k;
        }
        // When the only match is the current row, or nothing matches, next is still -1 and the
        // current item stays. Otherwise the change takes effect when the hold ends.
        if (next >= 0) held.makeCurrentAtEnd(next);
    }
    editor_.sliders->setSpeciatePoolSliders();
}

void SelectMenu::poolMutants(const MinorityOptions& options) {
    BusyGuard busy(state_);
    QListWidget* list = editor_.lstSpeciatePool;
    // Declared after the guard and therefore destroyed before it, so the list is released while
    // busyFlag is still set.
    HeldList held(list);
    // PoolMutants reports each change by record index, and this callback carries it over to the
    // list line with the same index.
    PoolMutants(state_, options, [list](std::size_t k, MarkChange change) {
        // An index without a line is ignored, since item() would return null for it.
        if (k >= static_cast<std::size_t>(list->count())) return;
        QListWidgetItem* item = list->item(static_cast<int>(k));
        switch (change) {
            case MarkChange::Set:
                item->setCheckState(Qt::Checked);
                break;
            case MarkChange::Clear:
                item->setCheckState(Qt::Unchecked);
                break;
            case MarkChange::Toggle:
                item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
                break;
        }
    });
}

// Fits the sliders only after poolMutants has returned and released the list. Direct callers of
// poolMutants get the marks without this fitting.
void SelectMenu::minorityCommand(const MinorityOptions& options) {
    poolMutants(options);
    editor_.sliders->setSpeciatePoolSliders();
}

}  // namespace vmfm
