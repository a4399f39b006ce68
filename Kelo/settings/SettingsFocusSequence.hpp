#pragma once

#include "core/settings/KeloSettingsCatalog.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace kelo {

class Scheduler;
class SettingsNavigation;

// What follows a request to focus an option: 0.3 s later the page scrolls
// the option to the centre (animated unless Reduce Motion was on when asked),
// and 2.5 s after the request the focus is cleared, unless it changed
// meanwhile. A new request cancels the running one; none (a manual clear)
// leaves it running. Main thread.
class SettingsFocusSequence {
public:
    // Scrolls to an option's anchor, if the shown page has one.
    using ScrollTo = std::function<void(KeloSettingsOptionID option, bool animated)>;

    SettingsFocusSequence(Scheduler& scheduler, SettingsNavigation& navigation, ScrollTo scrollTo,
                          std::function<bool()> reduceMotion);

    void schedule(std::optional<KeloSettingsOptionID> option);
    bool isRunning() const { return state_->running; }

    static constexpr double scrollDelay = 0.3;
    static constexpr double clearDelay = 2.2;  // after the scroll

private:
    struct State {
        Scheduler& scheduler;
        SettingsNavigation& navigation;
        ScrollTo scrollTo;
        std::function<bool()> reduceMotion;
        unsigned long long generation = 0;
        bool running = false;
    };
    // Steps still queued when the owner is gone find nothing to act on.
    std::shared_ptr<State> state_;
};

}  // namespace kelo
