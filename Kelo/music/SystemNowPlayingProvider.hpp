#pragma once

#include "core/nowplaying/AdapterInitialFetch.hpp"
#include "core/nowplaying/AdapterLocation.hpp"
#include "core/nowplaying/AdapterRestartPolicy.hpp"
#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "core/nowplaying/SystemNowPlayingRun.hpp"
#include "core/nowplaying/SystemNowPlayingState.hpp"
#include "core/nowplaying/SystemNowPlayingStatus.hpp"
#include "core/nowplaying/SystemNowPlayingVerdict.hpp"
#include "core/support/Date.hpp"
#include "Kelo/music/AdapterRunner.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

class Defaults;
class DiagnosticsLog;
class MainExecutor;
class Scheduler;

// The reader of the desktop's now-playing players: it keeps the state of the
// player the adapter elects, through the adapter's stream and one-shot reads,
// restarts the stream when it fails, sends play, pause, next and previous, runs
// the self-test, and describes itself for the views and the report.
//
// Main thread only. The runner's lines, exits and run records arrive on its
// threads and are posted to the main thread with the token of the run they
// belong to; a stale token is dropped there. Timers run on the scheduler, whose
// clock (the system uptime in the program) is the one the read bookkeeping uses.
// Log lines go to the diagnostics log under "agora-tocando".
class SystemNowPlayingProvider final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* logCategory = "agora-tocando";
    static constexpr double silenceSeconds = 6;
    static constexpr double sendEffectSeconds = 2;
    static constexpr double panelThrottleSeconds = 5;
    static constexpr const char* notStartedCommand = "(ainda não iniciado)";

    struct Options {
        // Where the adapter is looked for, and the home folder its paths are shown under.
        AdapterSearch search;
        // Kelo's version: the adapter ships with it.
        std::string version;
    };

    // Reads the switch from `defaults`; starts nothing.
    SystemNowPlayingProvider(Defaults& defaults, std::unique_ptr<AdapterRunner> runner, Scheduler& scheduler,
                             MainExecutor& main, DiagnosticsLog& log, Options options, DateClock clock = currentDate,
                             QObject* parent = nullptr);
    ~SystemNowPlayingProvider() override;

    // --- published (each change emits `changed`) ---------------------------
    bool isEnabled() const { return isEnabled_; }
    const SystemNowPlayingStatus& status() const { return status_; }
    const std::optional<SystemNowPlayingState>& current() const { return current_; }
    const std::optional<SystemNowPlayingRun>& lastRun() const { return lastRun_; }
    const std::optional<SystemNowPlayingVerdict>& lastVerdict() const { return lastVerdict_; }
    bool isTesting() const { return isTesting_; }
    int sendFailures() const { return sendFailures_; }

    // Called after `current` changed or `sendFailures` grew; set by the owner.
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // --- for the report ------------------------------------------------------
    const std::optional<Date>& lastEventAt() const { return lastEventAt_; }
    int restartCount() const { return restartCount_; }
    const std::string& lastStreamStderr() const { return lastStreamStderr_; }
    const std::string& streamCommand() const { return streamCommand_; }
    const std::string& adapterDirectory() const { return adapterDirectory_; }
    // Which searched folder held the adapter; empty until it is found.
    const std::string& adapterPlace() const { return adapterPlace_; }
    const SystemNowPlayingFeed& feed() const { return feed_; }
    bool isActive() const { return active_; }

    // --- switching -------------------------------------------------------------
    // Stores the switch and starts again from nothing: the stream is stopped,
    // the state cleared and the restarts forgotten; relaunched when on and active.
    void setEnabled(bool on);
    void start();
    void stop();
    // Relaunches the stream with the restarts forgotten, when on and active.
    void retry();
    // Reads the state once when nothing is known (at most one read every 5 s).
    void panelOpened();

    // --- commands, self-test, texts ---------------------------------------------
    void sendPlayPause();
    // 4 next, 5 previous.
    void sendTrackCommand(int command);
    void runTest();
    std::optional<std::string> testSummary() const;
    std::optional<std::string> notice(bool safariJSSeesPlaying) const;
    std::string summary() const;
    // `osVersion` is the "Linux:" line's text.
    std::vector<std::string> reportLines(const std::string& osVersion, bool safariJSSeesPlaying) const;

signals:
    void changed();

private:
    using Token = std::int64_t;

    void launch();
    void handleLine(const std::string& line, Token token);
    void handleExit(std::int32_t code, const std::string& standardError, double ranFor, Token token);
    void fetchState(const AdapterFiles& files, Token token, const std::string& reason, bool retryOnEmpty);
    void fetched(const SystemNowPlayingRun& run, const AdapterFiles& files, Token token, const std::string& reason,
                 bool retryOnEmpty, double requestedAt);
    // What a play or pause should change: the application's playing flag.
    struct Effect {
        std::string app;
        bool wasPlaying = false;
    };
    void send(int command, std::optional<Effect> effectFrom);
    void clearCurrent();

    void setStatus(SystemNowPlayingStatus status);
    void addSendFailure();
    void notifyChange();
    // Runs `job` on the main thread later, unless this provider is gone by then.
    void post(std::function<void()> job);
    void after(double seconds, std::function<void()> job);
    AdapterLocation locate() const;

    Defaults& defaults_;
    std::unique_ptr<AdapterRunner> runner_;
    Scheduler& scheduler_;
    MainExecutor& main_;
    DiagnosticsLog& log_;
    Options options_;
    DateClock clock_;
    // Callbacks hold it weakly: once this provider is gone they do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    bool isEnabled_ = true;
    SystemNowPlayingStatus status_;
    std::optional<SystemNowPlayingState> current_;
    std::optional<SystemNowPlayingRun> lastRun_;
    std::optional<SystemNowPlayingVerdict> lastVerdict_;
    bool isTesting_ = false;
    int sendFailures_ = 0;
    std::function<void()> onChange_;
    std::optional<Date> lastEventAt_;
    int restartCount_ = 0;
    std::string lastStreamStderr_;
    std::string streamCommand_;
    std::string adapterDirectory_;
    std::string adapterPlace_;
    SystemNowPlayingFeed feed_;
    AdapterRestartPolicy policy_;
    Token generation_ = 0;
    bool active_ = false;
    AdapterInitialFetch initialFetch_{panelThrottleSeconds};
    bool getInFlight_ = false;
};

}  // namespace kelo
