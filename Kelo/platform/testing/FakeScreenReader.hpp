#pragma once

#include "Kelo/platform/ScreenReading.hpp"

namespace kelo {

// A reader that returns what the test put in.
class FakeScreenReader final : public ScreenReading {
public:
    KeloScreenSnapshot current;
    int reads = 0;
    KeloScreenSnapshot snapshot() override {
        ++reads;
        return current;
    }
};

}  // namespace kelo
