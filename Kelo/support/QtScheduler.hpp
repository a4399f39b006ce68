#pragma once

#include "core/support/Scheduler.hpp"

namespace kelo {

// Delayed work on Qt's main thread; time is the system's monotonic uptime.
class QtScheduler final : public Scheduler {
public:
    double now() const override;
    void after(double seconds, std::function<void()> job) override;

    static QtScheduler& shared();
};

}  // namespace kelo
