#pragma once

#include "core/shell/KeloScreenDiscovery.hpp"
#include "core/shell/ScreenMetrics.hpp"
#include "Kelo/platform/ScreenReading.hpp"

#include <memory>
#include <string_view>
#include <vector>

namespace kelo {

// Lists the displays and returns the screens fit to carry a panel. Every call
// reads the screens afresh. Main thread only.
class KeloScreens {
public:
    explicit KeloScreens(std::shared_ptr<ScreenReading> reader = ScreenReading::system());

    // Every known display in discovery order, and the screens by display number.
    KeloScreenCandidates candidates() const;
    // The screens of the included displays. With `log`, writes
    // "telas (<reason>): <filter line>" to the display channel of the system log.
    std::vector<KeloScreen> usable(std::string_view reason, bool log) const;
    // The geometry facts of a screen. Linux desktops have no system status bar.
    static ScreenMetrics metrics(const KeloScreen& screen);

private:
    std::shared_ptr<ScreenReading> reader_;
};

}  // namespace kelo
