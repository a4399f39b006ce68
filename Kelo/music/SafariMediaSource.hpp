#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/MediaSource.hpp"
#include "core/music/MediaSourceController.hpp"
#include "core/music/SafariTabCandidate.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

class Defaults;

// The opt-in source of media playing in Safari tabs, as the music model and
// the sources model use it. Main thread only. Its commands (perform) call
// their completion on the main thread, at once or when Safari answers.
class SafariMediaSource : public MediaSourceController {
public:
    ~SafariMediaSource() override = default;

    // The user's switch.
    virtual bool isEnabled() const = 0;
    // The listed tabs, in the tracker's order.
    virtual const std::vector<MediaSource>& sources() const = 0;
    // A notice for the user (a failed tab command, a permission to grant).
    virtual std::optional<std::string> notice() const = 0;
    // "fonte Safari: <status>, <n> host(s) permitido(s), <m> aba(s) listada(s)".
    virtual std::string summary() const = 0;
    // The report's "Safari (fonte opcional)" section.
    virtual DiagnosticsSection diagnosticSection() const = 0;
    // The listed tabs a cover click may bring forward.
    virtual std::vector<SafariTabCandidate> tabCandidates() const = 0;

    // Watching and scanning follow the music model.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Asks for Safari's Automation permission (with the consent prompt when needed).
    virtual void requestAutomation(std::function<void()> completion) = 0;
    // Called after `sources` changed; set by the sources model.
    virtual void setOnChange(std::function<void()> onChange) = 0;
};

// Stands in until the Safari provider is built: Safari does not exist on this
// desktop. The switch reads off, nothing is listed or scanned, the status is
// "desligado", and every command answers that Safari is not running.
class SafariSourceStub final : public SafariMediaSource {
public:
    // Reads the allowed hosts the user stored, for the summary and the report.
    explicit SafariSourceStub(const Defaults& defaults);

    bool isEnabled() const override { return false; }
    const std::vector<MediaSource>& sources() const override { return sources_; }
    std::optional<std::string> notice() const override { return std::nullopt; }
    std::string summary() const override;
    DiagnosticsSection diagnosticSection() const override;
    std::vector<SafariTabCandidate> tabCandidates() const override { return {}; }
    void start() override {}
    void stop() override {}
    void requestAutomation(std::function<void()> completion) override;
    void setOnChange(std::function<void()> onChange) override { onChange_ = std::move(onChange); }
    void perform(MediaCommand command, const std::string& sourceID,
                 std::function<void(MediaControlResult)> completion) override;

private:
    std::vector<MediaSource> sources_;
    std::vector<std::string> hosts_;
    std::function<void()> onChange_;
};

}  // namespace kelo
