/*
 * Binds the session bus to the PlayerEvents interface: launch, quit and notification watchers are
 * built on the bus connection and player directory, and their signals are re-emitted as the
 * interface's own.
 */
#include "Kelo/music/PlayerEvents.hpp"

#include "Kelo/platform/PlayerNotifications.hpp"
#include "Kelo/platform/RunningApplications.hpp"
#include "Kelo/platform/SessionBus.hpp"

namespace kelo {

SessionPlayerEvents::SessionPlayerEvents(const SessionBus& bus, const PlayerDirectory& directory, QObject* parent)
    : PlayerEvents(parent),
      running_(std::make_unique<RunningApplications>(bus.connection(), directory)),
      notifications_(std::make_unique<PlayerNotifications>(bus.connection(), directory)) {
    connect(running_.get(), &RunningApplications::launched, this, &PlayerEvents::launched);
    connect(running_.get(), &RunningApplications::terminated, this, &PlayerEvents::terminated);
    connect(notifications_.get(), &PlayerNotifications::posted, this, &PlayerEvents::notificationPosted);
}

// Defaulted here, where RunningApplications and PlayerNotifications are complete, since the header
// only forward-declares them for the unique_ptr members.
SessionPlayerEvents::~SessionPlayerEvents() = default;

bool SessionPlayerEvents::isRunning(const std::string& bundleID) const {
    return running_->isRunning(bundleID);
}

}  // namespace kelo
