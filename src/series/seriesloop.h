#pragma once
// The series loop: runs a whole series of pools inside the Create Series Now click. Each step
// loads a parent, repairs it, applies the start options of the Pool Series Options menu, runs
// Velmorra on it for the slider's number of seconds, reads back the pool Velmorra saved,
// applies the end options and writes the parent's offspring. Every wait lets the window
// system process events, so that the Stop, Restart Current Pool and Save and Continue
// buttons reach their handlers, which the loop polls.

#include <QString>
#include <cstdint>

#include "platform/filelock.h"

namespace vmfm {

class SeriesTab;
class SeriesOptions;
class frmVmFile;
struct AppState;

class SeriesLoop {
public:
    explicit SeriesLoop(SeriesTab& tab);

    void EvolvePoolSeries();
    // Removes the dead nektoids of GlobalPool (globalPool) or WorkPool.
    void deleteDeadNektoids(bool globalPool);
    // The main window is closing: the run ends at its next check and the series with it,
    // whatever tab is shown; from now on all waits for Velmorra to close end within one
    // close timeout.
    void endForClose();

    // The exchange file: "recent_pool_version_4.vlm" in the program's own folder.
    QString exchangePath() const;
    // Beside it, the file a series holds locked while it runs, so that two copies of the
    // program never share the exchange file.
    QString lockPath() const;

    // How long each wait lets events through between two looks at the clock.
    int pollMilliseconds = 50;

private:
    enum class Loaded { Run, SkipRun, NextStep, End };

    Loaded loadParent();
    void applyStartOptions();
    // False when the series is to end.
    bool run();
    // False when the series is to end: the pool Velmorra saved cannot be read back.
    bool takeResult();
    void endSeries();
    // Velmorra has not ended when asked to: the series ends with a message (none when the
    // window is closing, which names it itself).
    void didNotClose();
    // What is left of the wait for Velmorra to close: all of it, or after the main window
    // was closed, what is left of one close timeout since then.
    float closeBudget() const;

    // Whether the series goes on: Stop not pressed, or the Create Series tab not shown.
    bool goingOn() const;
    // The Pool Series Options menu, read at every use.
    const SeriesOptions& options() const;
    float now() const;
    float since(float start) const;
    void pause();
    // Lets events through until more than `seconds` have passed since `start`.
    void waitMoreThan(float start, float seconds);
    void getSuccessful(bool favourBest, bool randomDraw);
    void showProgress();

    SeriesTab& tab_;
    frmVmFile& window_;
    AppState& state_;
    bool closing_ = false;
    float closingStart_ = 0;
    FileLock lock_;

    // State of one series.
    QString series_;
    QString parent_;
    QString parentPath_;
    std::int16_t retries_ = 0;
    std::int16_t lastCount_ = 1;
    bool afterFirstRun_ = false;
    bool reasonShown_ = false;
    bool windowLost_ = false;
    bool stuck_ = false;  // a Velmorra started here did not close
    float startClock_ = 0;
    float runStart_ = 0;
    float elapsed_ = 0;
    float limit_ = 0;
    std::int32_t processId_ = 0;
};

}  // namespace vmfm
