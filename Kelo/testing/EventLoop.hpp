#pragma once

#include <algorithm>
#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QtGlobal>

namespace kelo::testing {

// A deadline for something a test awaits, stretched by KELO_TEST_TIME_SCALE
// (1 to 20): sanitized programs run several times slower, and
// scripts/test-sanitize sets it so their waits give up only when the awaited
// thing is as late as it would be unsanitized.
inline int deadlineMs(int ms) {
    static const int scale = [] {
        bool ok = false;
        const int value = qEnvironmentVariableIntValue("KELO_TEST_TIME_SCALE", &ok);
        return ok ? std::clamp(value, 1, 20) : 1;
    }();
    return ms * scale;
}

// Runs the event loop until `done` holds or the deadline of `ms` milliseconds
// (see deadlineMs) has passed; answers `done()`.
inline bool processEventsUntil(const std::function<bool()>& done, int ms = 3000) {
    const int limit = deadlineMs(ms);
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limit) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Runs the event loop for `ms` milliseconds: timers, animations and window
// events happen. Not stretched: what it lets happen runs on the wall clock.
inline void processEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace kelo::testing
