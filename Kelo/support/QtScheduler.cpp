/*
 * Runs delayed jobs on Qt's main thread through single-shot timers, and reports time as the system
 * uptime.
 */
#include "Kelo/support/QtScheduler.hpp"

#include "core/support/Date.hpp"
#include "core/support/NumericCast.hpp"

#include <cmath>
#include <QCoreApplication>
#include <QTimer>

namespace kelo {

double QtScheduler::now() const {
    return systemUptime();
}

void QtScheduler::after(double seconds, std::function<void()> job) {
    auto* app = QCoreApplication::instance();
    // With no application there is no event loop, so the job is dropped.
    if (!app) return;
    // The delay is clamped to 0–86400 s (a non-finite value becomes 0) and rounded up to whole
    // milliseconds. For example, 0.0012 s becomes 2 ms.
    const int ms = checkedInt(std::ceil(clampedFinite(seconds, 0, 86400, 0) * 1000)).value_or(0);
    QTimer::singleShot(ms, Qt::PreciseTimer, app, std::move(job));
}

QtScheduler& QtScheduler::shared() {
    static QtScheduler scheduler;
    return scheduler;
}

}  // namespace kelo
