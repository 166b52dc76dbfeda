#pragma once
// A clock and a random source that tests set by hand.

#include <QDateTime>
#include <deque>

#include "model/randomsource.h"
#include "platform/clock.h"

namespace vmfm::test {

class FakeClock : public Clock {
public:
    float seconds = 36000.0f;  // 10:00:00
    float step = 0;            // added after every reading, for work that watches the clock
    QDateTime dateTime{QDate(2026, 12, 18), QTime(10, 0, 0)};
    float secondsSinceMidnight() override {
        const float t = seconds;
        seconds += step;
        return t;
    }
    QDateTime now() override { return dateTime; }
    void advance(float s) { seconds += s; }
};

// Hands out the queued draws, then 0.5.
class FakeRandom : public RandomSource {
public:
    std::deque<double> draws;
    double lastSeed = -1;
    void seed(double value) override { lastSeed = value; }
    double next() override {
        if (draws.empty()) return 0.5;
        const double d = draws.front();
        draws.pop_front();
        return d;
    }
};

}  // namespace vmfm::test
