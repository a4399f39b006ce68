/*
 * Stands in for the full-screen window reader, returning the samples and height a test sets and
 * counting sample reads to check polling.
 */
#pragma once

#include "Kelo/platform/FullScreenMonitor.hpp"

#include <optional>
#include <vector>

namespace kelo {

class FakeFullScreenWindows final : public FullScreenWindowReading {
public:
    std::vector<WindowSample> samples;
    std::optional<double> primaryHeight;
    int reads = 0;

    std::vector<WindowSample> windowSamples() override {
        ++reads;
        return samples;
    }
    std::optional<double> primaryScreenHeight() override { return primaryHeight; }
};

}  // namespace kelo
