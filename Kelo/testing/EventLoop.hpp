#pragma once

#include <functional>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace kelo::testing {

// Runs the event loop until `done` holds or `ms` milliseconds have passed; answers `done()`.
inline bool processEventsUntil(const std::function<bool()>& done, int ms = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Runs the event loop for `ms` milliseconds: timers, animations and window events happen.
inline void processEventsFor(int ms) {
    processEventsUntil([] { return false; }, ms);
}

}  // namespace kelo::testing
