/*
 * Stands in for the Safari source with fields the test sets directly: switch, tab list, notice and
 * tab candidates. Calls to start, stop and automation requests are only counted, and control
 * commands are recorded with their completions so that the test can answer them later. show()
 * replaces the tabs and calls the change handler, as a scan would.
 */
#pragma once

#include "Kelo/music/SafariMediaSource.hpp"

#include <string>
#include <vector>

namespace kelo::testing {

// A Safari source whose tabs, switch and answers the test sets.
class FakeSafariSource final : public SafariMediaSource {
public:
    struct Command {
        MediaCommand command;
        std::string sourceID;
        std::function<void(MediaControlResult)> completion;
    };

    bool isEnabled() const override { return enabled; }
    const std::vector<MediaSource>& sources() const override { return tabs; }
    std::optional<std::string> notice() const override { return ownNotice; }
    std::string summary() const override { return "fonte Safari: teste"; }
    DiagnosticsSection diagnosticSection() const override { return {"Safari (fonte opcional)", {}}; }
    std::vector<SafariTabCandidate> tabCandidates() const override { return candidates; }
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void requestAutomation(std::function<void()> completion) override {
        ++automationRequests;
        // The completion runs at once, inside the call, as if permission had already been settled.
        if (completion) completion();
    }
    void setOnChange(std::function<void()> onChange) override { this->onChange = std::move(onChange); }
    void perform(MediaCommand command, const std::string& sourceID,
                 std::function<void(MediaControlResult)> completion) override {
        // The completion is kept, not called; a test answers a command by calling it from
        // `commands`.
        commands.push_back({command, sourceID, std::move(completion)});
    }

    // New tabs, announced as a scan would.
    void show(std::vector<MediaSource> next) {
        tabs = std::move(next);
        if (onChange) onChange();
    }

    bool enabled = false;
    std::vector<MediaSource> tabs;
    std::optional<std::string> ownNotice;
    std::vector<SafariTabCandidate> candidates;
    std::vector<Command> commands;
    std::function<void()> onChange;
    int starts = 0;
    int stops = 0;
    int automationRequests = 0;
};

}  // namespace kelo::testing
