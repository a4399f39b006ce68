#pragma once

#include "core/support/MainExecutor.hpp"

namespace kelo {

// The main thread is Qt's GUI thread; posted jobs run in a later turn of its event loop.
class QtMainExecutor final : public MainExecutor {
public:
    void post(std::function<void()> job) override;
    bool isMainThread() const override;

    static QtMainExecutor& shared();
};

}  // namespace kelo
