#pragma once
// The clock: seconds since midnight for time slices, idle tests and waits, and the current
// date and time for file names. Tests replace it to set the time.

#include <QDateTime>
#include <cmath>

namespace vmfm {

class Clock {
public:
    virtual ~Clock() = default;
    virtual float secondsSinceMidnight() = 0;
    virtual QDateTime now() = 0;
};

// Seconds from start to now, both seconds since midnight: a wait that runs over midnight goes
// on counting instead of ending at once.
inline float SecondsBetween(float start, float now) {
    float d = now - start;
    if (d < -43200.0f) d += 86400.0f;
    return std::fabs(d);
}

class SystemClock : public Clock {
public:
    float secondsSinceMidnight() override {
        const QTime t = QTime::currentTime();
        return static_cast<float>(t.msecsSinceStartOfDay() / 1000.0);
    }
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

}  // namespace vmfm
