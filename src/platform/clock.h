#pragma once
// The clock: seconds since midnight for time slices, idle tests and waits, and the current
// date and time for file names. Tests replace it to set the time.

#include <QDateTime>

namespace vmfm {

class Clock {
public:
    virtual ~Clock() = default;
    virtual float secondsSinceMidnight() = 0;
    virtual QDateTime now() = 0;
};

class SystemClock : public Clock {
public:
    float secondsSinceMidnight() override {
        const QTime t = QTime::currentTime();
        return static_cast<float>(t.msecsSinceStartOfDay() / 1000.0);
    }
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

}  // namespace vmfm
