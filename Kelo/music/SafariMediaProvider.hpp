#pragma once

#include "core/nowplaying/SafariHostPolicy.hpp"
#include "core/nowplaying/SafariTabListParser.hpp"
#include "core/nowplaying/SafariTabTracker.hpp"
#include "core/support/Date.hpp"
#include "Kelo/music/SafariMediaSource.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QMetaObject>
#include <string>
#include <utility>
#include <vector>

namespace kelo {

class AppleEventQueue;
class Defaults;
class DiagnosticsLog;
class PlayerEvents;
class Scheduler;
struct SafariScanRaw;

struct SafariMediaProviderOptions {
    // Kelo's bundle identifier, for the self-test's reset command; empty: the fallback.
    std::string bundleID;
    // The zone of the report's and the self-test's times; empty: the machine's.
    std::string timeZoneID;
};

// The opt-in Safari source: while the user has switched it on and Safari runs
// it scans every 4.5 s, on the Apple Event queue, for the tabs of allowed
// sites that play media (a silent permission check, the tab list, at most 12
// tab reads), lists them through the tab tracker and keeps a diagnosis of
// what stands in the way. It also sends play, pause and next to one tab, asks
// for the Automation permission and runs the self-test.
//
// Main thread only; the scan, the permission request and the tab commands run
// on the Apple Event queue and come back on the main thread, where they do
// nothing once the provider is gone. Safari runs when `running` says so, asked
// afresh each time; its launch and quit come from the same place. A Safari
// that refuses JavaScript from Apple Events stops the automatic scans until
// the self-test runs. Log lines go to the diagnostics log under "musica".
class SafariMediaProvider final : public SafariMediaSource {
    Q_OBJECT
public:
    using Status = SafariSourceStatus;
    using Options = SafariMediaProviderOptions;

    static constexpr double scanInterval = 4.5;
    // The scan after a tab command that went through.
    static constexpr double rescanDelay = 0.8;
    // How long after its last playing scan a paused tab is listed.
    static constexpr double retention = 600;
    static constexpr int tabLimit = 12;
    static constexpr const char* enabledKey = "kelo.music.safari.enabled";
    static constexpr const char* hostsKey = "kelo.music.safari.hosts";
    static constexpr const char* logCategory = "musica";

    static constexpr const char* closedNotice = "Abra o Safari e tente de novo (o Kelo não abre o Safari sozinho).";
    // The report's last line: here there is no Safari, and no Automation pane to walk to.
    static constexpr const char* reportSteps =
        "Passo a passo: no Linux não há Safari nem Automação para liberar; os navegadores chegam ao Kelo pelo "
        "leitor do Now Playing do sistema (MPRIS).";
    static constexpr const char* autoplayNotice =
        "O Safari ou o site não deixou tocar (pode ser bloqueio de autoplay). Toque na aba uma vez.";
    static constexpr const char* testOffText =
        "Ligue a opção do Safari acima antes de testar (ela está desligada por padrão).";
    static constexpr const char* testingText = "Testando…";

    // Reads the switch and the host list from `defaults`; starts nothing.
    SafariMediaProvider(Defaults& defaults, AppleEventQueue& appleEvents, PlayerEvents& running, Scheduler& scheduler,
                        DiagnosticsLog& log, Options options = {}, DateClock clock = currentDate,
                        QObject* parent = nullptr);
    ~SafariMediaProvider() override;

    SafariMediaProvider(const SafariMediaProvider&) = delete;
    SafariMediaProvider& operator=(const SafariMediaProvider&) = delete;

    // --- SafariMediaSource ----------------------------------------------------
    bool isEnabled() const override { return isEnabled_; }
    const std::string& hostsText() const override { return hostsText_; }
    const Status& status() const override { return status_; }
    const std::vector<MediaSource>& sources() const override { return sources_; }
    std::optional<std::string> notice() const override { return notice_; }
    const SafariDiagnosis& diagnosis() const override { return diagnosis_; }
    std::optional<std::string> testResult() const override { return testResult_; }
    bool isTesting() const override { return isTesting_; }

    std::string summary() const override;
    DiagnosticsSection diagnosticSection() const override;
    std::vector<SafariTabCandidate> tabCandidates() const override;

    void start() override;
    void stop() override;
    void setEnabled(bool on) override;
    void setHostsText(const std::string& text) override;
    void requestAutomation(std::function<void()> completion) override;
    void runTest() override;
    void setOnChange(std::function<void()> onChange) override { onChange_ = std::move(onChange); }
    void perform(MediaCommand command, const std::string& sourceID,
                 std::function<void(MediaControlResult)> completion) override;

    // --- not published (diagnostics, tests) --------------------------------------
    const SafariHostPolicy& policy() const { return policy_; }
    bool isActive() const { return active_; }
    bool isTimerRunning() const { return timerRunning_; }
    bool isScanInFlight() const { return scanInFlight_; }
    bool isJavaScriptLatched() const { return javascriptLatched_; }
    const std::optional<std::string>& pendingPlayCheck() const { return pendingPlayCheck_; }
    const std::map<std::string, SafariTabRef>& refs() const { return refs_; }
    // A scan, a permission request or a tab command waits for the Apple Event queue.
    bool hasWorkInFlight() const { return jobsInFlight_ > 0; }

private:
    bool safariRuns() const;
    void refreshTimer();
    void startTimer();
    void scheduleTick(std::uint64_t token);
    void stopTimer();
    void scan();
    void applyScan(const SafariScanRaw& raw);
    void handleScriptError(std::int64_t code, const std::string& message);
    void recordError(std::int64_t code, const std::string& message, bool current);
    void latchJavaScriptBlocked(std::int64_t code);
    void clear(Status status);
    void setSources(std::vector<MediaSource> sources);
    void finishPlayCheck();
    std::string bundleIDForTexts() const;

    // Stores a published value; tells the views only when it changed.
    template <typename T>
    void publish(T& field, T value) {
        if (value == field) return;
        field = std::move(value);
        emit changed();
    }
    void setStatus(Status status) { publish(status_, status); }
    void setNotice(std::optional<std::string> notice) { publish(notice_, std::move(notice)); }
    void setDiagnosis(SafariDiagnosis diagnosis) { publish(diagnosis_, std::move(diagnosis)); }
    void setTestResult(std::optional<std::string> text) { publish(testResult_, std::move(text)); }
    void setTesting(bool testing) { publish(isTesting_, testing); }

    Defaults& defaults_;
    AppleEventQueue& appleEvents_;
    PlayerEvents& running_;
    Scheduler& scheduler_;
    DiagnosticsLog& log_;
    Options options_;
    DateClock clock_;
    // Callbacks hold it weakly: once this provider is gone they do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // Published.
    bool isEnabled_ = false;
    std::string hostsText_;
    Status status_ = Status::of(Status::Kind::off);
    std::vector<MediaSource> sources_;
    std::optional<std::string> notice_;
    SafariDiagnosis diagnosis_;
    std::optional<std::string> testResult_;
    bool isTesting_ = false;

    std::function<void()> onChange_;
    SafariHostPolicy policy_;
    SafariTabTracker tracker_{retention};
    std::map<std::string, SafariTabRef> refs_;
    bool active_ = false;
    bool timerRunning_ = false;
    std::uint64_t timerToken_ = 0;
    std::vector<QMetaObject::Connection> observers_;
    std::optional<std::string> pendingPlayCheck_;
    std::optional<std::int64_t> lastLoggedErrorCode_;
    bool scanInFlight_ = false;
    // Moves on at stop() and at the switch turned off; a scan started before is dropped.
    std::uint64_t scanEpoch_ = 0;
    // When the scan in flight started; applied with its outcome.
    Date scanStartedAt_{};
    bool javascriptLatched_ = false;
    bool javascriptInfoLogged_ = false;
    int jobsInFlight_ = 0;
};

}  // namespace kelo
