#pragma once
// The submenu "&Pool Series Options" of the Options menu: the options the series applies to
// each pool before and after its run in Velmorra. The menu only holds state: twenty items
// carry a check mark that a click turns over; "Group Nektoids at Start" and "Feed Nektoids by
// Color" ask for a mode and keep it in the shared integers seriesGroupMode, seriesFeedColor
// and seriesFeedMode (-1 is off). Nothing here is stored in the settings file: every start
// begins with the design's check marks and the integers at -1.
//
// The series reads the accessors below at the moment it uses an option, so a change made while
// a series runs counts from its next use.

#include <QAction>
#include <QMenu>
#include <QObject>
#include <QString>

namespace vmfm {

class frmVmFile;
struct AppState;

class SeriesOptions : public QObject {
    Q_OBJECT

public:
    explicit SeriesOptions(frmVmFile& window);

    // --- What the series loop reads ---
    // Before the run: mark stillborns, make sure one nektoid lives, remove the dead; after the
    // run, nektoids that do not move are then not counted by the minority culling.
    bool eliminateStillborns() const { return mNoStill->isChecked(); }
    // Before the run: sort by age, keep the youngest 1000 alive, remove the dead.
    bool startWithRoom() const { return mNoOld->isChecked(); }
    // Before the run: lay the nektoids out in groups by groupMode() (the `group` argument of the
    // start-of-run layout). Set exactly when groupMode() is 0 or more.
    bool groupAtStart() const { return mSeriesGroup->isChecked(); }
    // Before the run: the start-up ration for every nektoid (the `feedAll` argument).
    bool feedAllAtStart() const { return mSeriesFeedAll->isChecked(); }
    // Before the run: the `hungry`, `fed` and `addFood` arguments of feeding the pool.
    bool feedHungry() const { return mSeriesFeedHungry->isChecked(); }
    bool feedFed() const { return mSeriesFeedFed->isChecked(); }
    bool addFoodNearYoungest() const { return mSeriesAddFood->isChecked(); }
    // Before the run: pull food bits toward the centre (the `gatherFood` argument).
    bool gatherFoodAtStart() const { return mSeriesGatherFood->isChecked(); }
    // Before the run: rejuvenate (without energy boost, ages divided, not zeroed).
    bool restoreYouth() const { return mRestoreYouth->isChecked(); }
    // After the run: an extinct parent is run again with more copies of its nektoids; also a
    // term of the save decision.
    bool cloneWhenExtinct() const { return mCloneWhenExtinct->isChecked(); }
    // Before the run: clear the meal counter / both offspring counters.
    bool resetMeals() const { return mNoFoodEaten->isChecked(); }
    bool resetOffspring() const { return mNoOffspring->isChecked(); }
    // When the parent is loaded: gravitate 10 % toward the centre; the ring of the arbitrary
    // layout also shrinks by one step more.
    bool gravity() const { return mSeriesGravity->isChecked(); }
    // After the run: the criteria of the minority culling; any of them set turns it on.
    bool minoritiesBySegmentCount() const { return mSeriesNoMutantsBySegmentCount->isChecked(); }
    bool minoritiesByBranching() const { return mSeriesNoMutantsByBranching->isChecked(); }
    bool minoritiesByColorOrder() const { return mSeriesNoMutantsByColorOrder->isChecked(); }
    bool minoritiesByColors() const { return mSeriesNoMutantsByColors->isChecked(); }
    bool anyMinorities() const {
        return minoritiesBySegmentCount() || minoritiesByBranching() || minoritiesByColorOrder() ||
               minoritiesByColors();
    }
    // After the run: remove the nektoids that were there when the run began (when more than
    // four were born during it).
    bool deleteStarters() const { return mSeriesDeleteStarters->isChecked(); }
    // Before the run: drain the energy of nektoids near the pool's edge.
    bool drainEdge() const { return mDrainEdge->isChecked(); }
    // When the parent is loaded and after the run: extinct pools are accepted and written.
    bool allowExtinction() const { return mSeriesExtinction->isChecked(); }
    // (mSeriesCloneSuccessful has a check mark that no operation reads.)

    // seriesGroupMode: -1 off; 0 genetic similarity, 1 segment count, 2 colour, 3 arbitrary.
    int groupMode() const;
    // seriesFeedColor: -1 none; 0 Red, 1 Orange, 2 Yellow, 3 Green, 4 Blue, 5 Purple.
    int feedColor() const;
    // seriesFeedMode: -1 off; 0 wholly of the colour, 1 headed by it, 2 with parts of it,
    // 3 partially of it.
    int feedMode() const;
    // Colour feeding runs when both the colour and the mode are 0 or more.
    bool feedsByColor() const { return feedColor() >= 0 && feedMode() >= 0; }

    // --- The menu ---
    QMenu* mPSO = nullptr;
    QAction* mNoStill = nullptr;
    QAction* mNoOld = nullptr;
    QAction* mSeriesGroup = nullptr;
    QAction* mFeedColor = nullptr;
    QAction* mSeriesFeedAll = nullptr;
    QAction* mSeriesFeedHungry = nullptr;
    QAction* mSeriesFeedFed = nullptr;
    QAction* mSeriesGatherFood = nullptr;
    QAction* mSeriesCloneSuccessful = nullptr;
    QAction* mRestoreYouth = nullptr;
    QAction* mCloneWhenExtinct = nullptr;
    QAction* mNoFoodEaten = nullptr;
    QAction* mNoOffspring = nullptr;
    QAction* mSeriesAddFood = nullptr;
    QAction* mSeriesGravity = nullptr;
    QMenu* mSeriesNoMutants = nullptr;
    QAction* mSeriesNoMutantsBySegmentCount = nullptr;
    QAction* mSeriesNoMutantsByBranching = nullptr;
    QAction* mSeriesNoMutantsByColorOrder = nullptr;
    QAction* mSeriesNoMutantsByColors = nullptr;
    QAction* mSeriesDeleteStarters = nullptr;
    QAction* mDrainEdge = nullptr;
    QAction* mSeriesExtinction = nullptr;

    // The grouping prompt and the two colour prompts (clicks of mSeriesGroup and mFeedColor).
    void mSeriesGroup_Click();
    void mFeedColor_Click();

private:
    AppState& state_;
    frmVmFile& window_;
};

}  // namespace vmfm
