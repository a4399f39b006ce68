/*
 * Scrolls the settings page to a requested option after scrollDelay, then after clearDelay more
 * clears the navigation's focus option if it still names that option. The callbacks hold only a
 * weak_ptr to the shared State, so once the sequence is destroyed any pending step does nothing.
 * Each schedule call raises a generation counter, so a newer request silently ends the steps of an
 * older one.
 */
#include "Kelo/settings/SettingsFocusSequence.hpp"

#include "core/support/Scheduler.hpp"
#include "Kelo/settings/SettingsNavigation.hpp"

namespace kelo {

SettingsFocusSequence::SettingsFocusSequence(Scheduler& scheduler, SettingsNavigation& navigation, ScrollTo scrollTo,
                                             std::function<bool()> reduceMotion)
    : state_(std::make_shared<State>(State{scheduler, navigation, std::move(scrollTo), std::move(reduceMotion)})) {}

void SettingsFocusSequence::schedule(std::optional<KeloSettingsOptionID> option) {
    // A missing option does nothing and leaves any earlier request running.
    if (!option) return;
    State& state = *state_;
    // The steps of an earlier request see a newer generation and stop.
    const unsigned long long generation = ++state.generation;
    // Without a reduceMotion callback the scroll is animated.
    const bool animated = !(state.reduceMotion && state.reduceMotion());
    state.running = true;
    const std::weak_ptr<State> weak = state_;
    state.scheduler.after(scrollDelay, [weak, generation, option = *option, animated] {
        const auto alive = weak.lock();
        // A step stops if the sequence is gone or a newer schedule call has raised the generation.
        if (!alive || alive->generation != generation) return;
        if (alive->scrollTo) alive->scrollTo(option, animated);
        // The clear timer starts only after the scroll has run, so the focus option lasts
        // scrollDelay + clearDelay in all.
        alive->scheduler.after(clearDelay, [weak, generation, option] {
            const auto stillAlive = weak.lock();
            if (!stillAlive || stillAlive->generation != generation) return;
            stillAlive->running = false;
            // Only the request this sequence was started for.
            if (stillAlive->navigation.focusOption() == option) stillAlive->navigation.setFocusOption(std::nullopt);
        });
    });
}

}  // namespace kelo
