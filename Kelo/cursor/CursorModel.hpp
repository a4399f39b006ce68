#pragma once

#include "core/cursor/CursorSessionStore.hpp"
#include "core/cursor/CursorSettings.hpp"
#include "core/cursor/CursorUsage.hpp"
#include "core/cursor/CursorUsageFetch.hpp"
#include "core/cursor/CursorUsagePhase.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONSettingsStore.hpp"
#include "core/support/Date.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <stop_token>
#include <string>
#include <vector>

namespace kelo {

class Defaults;
class DiagnosticsLog;
class HTTPDataLoading;
class MainExecutor;
class Scheduler;
class SerialQueue;

// The Cursor reader's state: its settings, the last usage read, the last
// failure, and the one reading under way. The session lookup and the request
// run on the queue "app.kelo.cursor.io"; every change is published on the main
// thread. Main thread only.
class CursorModel final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        Defaults* defaults = nullptr;  // where the settings record is kept
        // The keyring; none: no session is ever found.
        std::shared_ptr<CursorSessionStore> sessions;
        // The transport; none: every reading fails as a network error.
        std::shared_ptr<HTTPDataLoading> http;
        // The automatic reading, and the monotonic clock that spaces requests.
        Scheduler* scheduler = nullptr;
        MainExecutor* main = nullptr;
        DateClock now = currentDate;  // dates readings
        DiagnosticsLog* log = nullptr;  // null: KeloLog::shared()
    };

    // Loads the settings; looks for a stored session once, off the main thread.
    explicit CursorModel(Environment environment, QObject* parent = nullptr);
    // Ends a reading under way and an unanswered keyring call; publishes nothing after.
    ~CursorModel() override;

    const CursorSettings& settings() const { return settings_; }
    // Saves the record (clamped) and publishes what the store gives back.
    void setSettings(const CursorSettings& settings);
    const std::optional<CursorUsage>& usage() const { return usage_; }
    const std::optional<CursorReadFailure>& failure() const { return failure_; }
    const std::optional<Date>& readAt() const { return readAt_; }
    bool isLoading() const { return isLoading_; }
    bool hasCookie() const { return hasCookie_; }
    const std::string& notice() const { return notice_; }
    // When the last request started, in the scheduler's monotonic seconds.
    const std::optional<double>& lastAttempt() const { return lastAttempt_; }
    const std::optional<int>& lastStatus() const { return lastStatus_; }
    bool moduleActive() const { return moduleActive_; }
    // Set by the module when the registry switches it; restartTimer() follows.
    void setModuleActive(bool active) { moduleActive_ = active; }
    // Seconds between automatic readings; nothing when none is scheduled.
    const std::optional<double>& timerInterval() const { return timerInterval_; }

    CursorUsagePhase phase() const;
    // Starts a reading when allowed; `manual` when the user asked for it.
    void refresh(bool manual);
    // Stops the automatic reading and starts it again when the state allows.
    void restartTimer();
    // The stored session was removed: none until a later refresh finds one.
    void forgetSession();
    std::vector<std::string> usageLines() const;
    // "cursor: recurso ligado, consentimento sim, …, falha: -".
    std::string diagnosticText() const;

    // One reading with this cookie value, touching no model state. Blocks.
    static CursorFetchResult fetch(HTTPDataLoading& http, std::string_view cookieValue, std::stop_token stop = {});

    // The tab's "Abrir Ajustes" buttons call it.
    std::function<void()> onOpenSettings;

    // Where the keyring and the network are used; tests wait on it.
    SerialQueue& ioQueue() { return *io_; }

    static constexpr const char* tooSoonNotice = "Espere alguns segundos antes de atualizar de novo.";

signals:
    // Any published field changed.
    void changed();

private:
    void sessionLooked(std::optional<std::string> cookie);
    void apply(const CursorFetchResult& result);
    void scheduleTick(unsigned long long token, double interval);
    template <typename T>
    void publish(T& field, T value);

    Environment env_;
    DefaultsDataStore dataStore_;
    JSONSettingsStore<CursorSettings> store_;
    CursorSettings settings_;
    std::optional<CursorUsage> usage_;
    std::optional<CursorReadFailure> failure_;
    std::optional<Date> readAt_;
    bool isLoading_ = false;
    bool hasCookie_ = false;
    std::string notice_;
    std::optional<double> lastAttempt_;
    std::optional<int> lastStatus_;
    bool moduleActive_ = false;
    // The session lookup of a refresh is under way (no second one starts).
    bool lookingUp_ = false;
    unsigned long long timerToken_ = 0;
    std::optional<double> timerInterval_;
    std::stop_source stop_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    std::unique_ptr<SerialQueue> io_;
};

}  // namespace kelo
