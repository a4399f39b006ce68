#pragma once

#include "Kelo/music/SafariMediaSource.hpp"

#include <string>
#include <vector>

namespace kelo::testing {

// A Safari source whose tabs, switch and answers the test sets. Setting a
// published member does not announce it; `publish()` does.
class FakeSafariSource final : public SafariMediaSource {
public:
    struct Command {
        MediaCommand command;
        std::string sourceID;
        std::function<void(MediaControlResult)> completion;
    };

    bool isEnabled() const override { return enabled; }
    const std::string& hostsText() const override { return hosts; }
    const SafariSourceStatus& status() const override { return ownStatus; }
    const std::vector<MediaSource>& sources() const override { return tabs; }
    std::optional<std::string> notice() const override { return ownNotice; }
    const SafariDiagnosis& diagnosis() const override { return ownDiagnosis; }
    std::optional<std::string> testResult() const override { return ownTestResult; }
    bool isTesting() const override { return testing; }
    std::string summary() const override { return "fonte Safari: teste"; }
    DiagnosticsSection diagnosticSection() const override { return {"Safari (fonte opcional)", {}}; }
    std::vector<SafariTabCandidate> tabCandidates() const override { return candidates; }
    void start() override { ++starts; }
    void stop() override { ++stops; }
    void setEnabled(bool on) override {
        enabled = on;
        publish();
    }
    void setHostsText(const std::string& text) override {
        hosts = text;
        publish();
    }
    void runTest() override { ++tests; }
    void requestAutomation(std::function<void()> completion) override {
        ++automationRequests;
        if (completion) completion();
    }
    void setOnChange(std::function<void()> onChange) override { this->onChange = std::move(onChange); }
    void perform(MediaCommand command, const std::string& sourceID,
                 std::function<void(MediaControlResult)> completion) override {
        commands.push_back({command, sourceID, std::move(completion)});
    }

    // New tabs, announced as a scan would.
    void show(std::vector<MediaSource> next) {
        tabs = std::move(next);
        if (onChange) onChange();
        publish();
    }
    void publish() { emit changed(); }

    bool enabled = false;
    std::string hosts;
    SafariSourceStatus ownStatus;
    std::vector<MediaSource> tabs;
    std::optional<std::string> ownNotice;
    SafariDiagnosis ownDiagnosis;
    std::optional<std::string> ownTestResult;
    bool testing = false;
    int tests = 0;
    std::vector<SafariTabCandidate> candidates;
    std::vector<Command> commands;
    std::function<void()> onChange;
    int starts = 0;
    int stops = 0;
    int automationRequests = 0;
};

}  // namespace kelo::testing
