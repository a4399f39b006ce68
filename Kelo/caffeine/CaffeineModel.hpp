#pragma once

#include "core/caffeine/CaffeineController.hpp"

#include <functional>
#include <optional>
#include <QMetaObject>
#include <QObject>
#include <string>

namespace kelo {

class DesktopEvents;
class DiagnosticsLog;
class Scheduler;
class ToolsSettingsModel;

// Keep-awake for the Caffeine tab, the shortcut and the status item: drives
// the controller, ticks every second while on (and on wake) so an expired
// period ends on time, and tells the owner after every refresh. Main thread.
// The owner turns it off (setModuleEnabled(false) or shutdown()) before
// letting go: nothing is released on destruction.
class CaffeineModel final : public QObject {
    Q_OBJECT
public:
    static constexpr double tickInterval = 1.0;

    struct Environment {
        ToolsSettingsModel& tools;
        PowerAssertionProviding& provider;
        std::function<Date()> now;
        Scheduler& scheduler;
        DiagnosticsLog& log;
        // Its didWake runs the tick step; none: wake is not heard.
        DesktopEvents* desktopEvents = nullptr;
    };

    explicit CaffeineModel(Environment environment, QObject* parent = nullptr);

    bool isOn() const { return isOn_; }
    const std::string& statusText() const { return statusText_; }
    const std::string& errorMessage() const { return errorMessage_; }
    bool moduleEnabled() const { return moduleEnabled_; }
    ToolsSettingsModel& tools() { return env_.tools; }
    const CaffeineController& controller() const { return controller_; }

    void refresh();
    void toggle();
    void turnOn(CaffeineDuration duration);
    void setDuration(CaffeineDuration duration);
    void startTimer();
    void stopTimer();
    bool timerRunning() const { return timerToken_.has_value(); }
    bool observesWake() const { return static_cast<bool>(wakeConnection_); }

    // The module's switch: off turns caffeine off; on starts nothing.
    void setModuleEnabled(bool enabled);
    // Quitting: gives back every assertion.
    void shutdown();

    // Told (on, menu-bar text) after every refresh; set by the owner.
    std::function<void(bool on, const std::optional<std::string>& menuText)> onStateChanged;

signals:
    void changed();

private:
    void tickStep();
    void scheduleTick(std::uint64_t token);
    void turnOffAndStop();

    Environment env_;
    CaffeineController controller_;
    bool isOn_ = false;
    std::string statusText_;
    std::string errorMessage_;
    bool moduleEnabled_ = false;
    // The running tick's token; a job of an older token does nothing.
    std::optional<std::uint64_t> timerToken_;
    std::uint64_t nextToken_ = 0;
    QMetaObject::Connection wakeConnection_;
};

}  // namespace kelo
