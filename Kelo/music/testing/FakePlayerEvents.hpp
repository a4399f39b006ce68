#pragma once

#include "core/music/PlayerNotification.hpp"
#include "Kelo/music/PlayerEvents.hpp"

#include <set>
#include <string>

namespace kelo::testing {

// Players that run when the test says so; launches, quits and notifications
// are emitted by the test.
class FakePlayerEvents final : public PlayerEvents {
public:
    bool isRunning(const std::string& bundleID) const override { return running.count(bundleID) != 0; }

    void launch(const std::string& bundleID) {
        running.insert(bundleID);
        emit launched(QString::fromStdString(bundleID));
    }
    void quit(const std::string& bundleID) {
        running.erase(bundleID);
        emit terminated(QString::fromStdString(bundleID));
    }
    void post(const std::string& name, const PlayerUserInfo& userInfo) {
        emit notificationPosted(QString::fromStdString(name), userInfo);
    }

    std::set<std::string> running;
};

}  // namespace kelo::testing
