#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/music/MediaSource.hpp"
#include "core/music/MediaSourceController.hpp"
#include "core/music/SafariTabCandidate.hpp"
#include "core/nowplaying/SafariDiagnosis.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

// The one-line state of the Safari source after its last scan.
struct SafariSourceStatus {
    enum class Kind {
        ok,  // `value` tabs listed (playing, paused and unreadable alike)
        error,  // a script failed with the error number `value`
        off,
        safariNotRunning,
        needsAutomation,
        automationDenied,
        javascriptDisabled,
    };

    Kind kind = Kind::off;
    std::int64_t value = 0;

    static SafariSourceStatus ok(std::int64_t tabs) { return {Kind::ok, tabs}; }
    static SafariSourceStatus error(std::int64_t code) { return {Kind::error, code}; }
    static SafariSourceStatus of(Kind kind) { return {kind, 0}; }

    // "ligado, nenhuma aba tocando", "erro -1712 ao falar com o Safari", "Safari fechado", …
    std::string label() const;

    bool operator==(const SafariSourceStatus&) const = default;
};

// The opt-in source of media playing in Safari tabs, as the music model, the
// sources model, the Music tab's Safari cards and the settings use it. Main
// thread only. Every published value (the switch, the hosts, the status, the
// sources, the notice, the diagnosis, the test text and flag) emits `changed`
// when it changes; `onChange` is told only of a changed source list. Commands
// (perform) call their completion on the main thread, at once or when Safari
// answers.
class SafariMediaSource : public QObject, public MediaSourceController {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SafariMediaSource() override = default;

    // --- published -----------------------------------------------------------
    // The user's switch.
    virtual bool isEnabled() const = 0;
    // The allowed hosts, one per line, as the editor shows them.
    virtual const std::string& hostsText() const = 0;
    virtual const SafariSourceStatus& status() const = 0;
    // The listed tabs, in the tracker's order.
    virtual const std::vector<MediaSource>& sources() const = 0;
    // A notice for the user (a tab that did not start, Safari to be opened).
    virtual std::optional<std::string> notice() const = 0;
    // The source's health after its last scan, request or error.
    virtual const SafariDiagnosis& diagnosis() const = 0;
    // The self-test's text; none until a test ran.
    virtual std::optional<std::string> testResult() const = 0;
    virtual bool isTesting() const = 0;

    // --- reports --------------------------------------------------------------
    // "fonte Safari: <status>, <n> host(s) permitido(s), <m> aba(s) listada(s)".
    virtual std::string summary() const = 0;
    // The report's "Safari (fonte opcional)" section.
    virtual DiagnosticsSection diagnosticSection() const = 0;
    // The listed tabs a cover click may bring forward.
    virtual std::vector<SafariTabCandidate> tabCandidates() const = 0;

    // --- operations -------------------------------------------------------------
    // Watching and scanning follow the music model.
    virtual void start() = 0;
    virtual void stop() = 0;
    // Stores the switch; on asks for the permission, off forgets the tabs.
    virtual void setEnabled(bool on) = 0;
    // The user's host list, normalised, stored and shown back.
    virtual void setHostsText(const std::string& text) = 0;
    // Asks for Safari's Automation permission (with the consent prompt when
    // needed); the completion runs once the request has finished.
    virtual void requestAutomation(std::function<void()> completion) = 0;
    // The self-test; its outcome is `testResult`.
    virtual void runTest() = 0;
    // Called after `sources` changed; set by the sources model.
    virtual void setOnChange(std::function<void()> onChange) = 0;

signals:
    // Any published change; what views subscribe to.
    void changed();
};

}  // namespace kelo
