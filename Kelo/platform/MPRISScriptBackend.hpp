#pragma once

#include "core/music/PlayerDirectory.hpp"
#include "core/support/Expected.hpp"
#include "Kelo/platform/ScriptBackend.hpp"

#include <chrono>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

namespace kelo {

// The scripts the music code sends to its players, answered over MPRIS on the
// session bus. Only the exact texts the program writes are understood (the
// time-out block around them is taken off first):
//   - the state query (PlayerQueryScripts::query), answered in the player-reply
//     format with the duration in milliseconds for Spotify, in seconds for others;
//   - `tell application id "<id>" to ` + play, pause, playpause, next track,
//     previous track, or "set player position to " + seconds as "83.500";
// anything else is "script inválido". A player without a Linux form (Apple
// Music, Safari: no PlayerDirectory entry) answers -600, as a closed one does.
//
// Errors as the Apple Events would give them: no owner of the player's name
// -600; no answer within the limit -1712; a false Can* flag or a method the
// player does not know -1708, with the D-Bus error name as the message; a
// seek without a current track -1728; any other D-Bus error -10000.
//
// Every call blocks (the Apple Event queue's threads only) and all the calls
// of one script share the reply limit (6 s in the program).
class MPRISScriptBackend final : public ScriptBackend {
public:
    static constexpr std::chrono::milliseconds defaultReplyLimit{6000};

    MPRISScriptBackend(const QDBusConnection& bus, PlayerDirectory directory,
                       std::chrono::milliseconds replyLimit = defaultReplyLimit);

    // The player's name has an owner.
    bool isRunning(const std::string& bundleID) override;
    // Nothing to ask on Linux: 0 while the player runs, -600 when it does not.
    std::int32_t determinePermission(const std::string& bundleID, bool askUserIfNeeded) override;
    AppleScriptRunner::Outcome runScript(const std::string& source) override;
    // No player here answers with bytes: -600 for a player without a Linux form, else "script inválido".
    AppleScriptRunner::DataOutcome runScriptData(const std::string& source) override;

private:
    using Deadline = std::chrono::steady_clock::time_point;

    Deadline deadline() const { return std::chrono::steady_clock::now() + replyLimit_; }
    // A blocking call that ends by the deadline; an error reply when the time is gone.
    QDBusMessage call(const QDBusMessage& message, Deadline deadline) const;
    // The unique name serving `entry` (empty when none), or the failure to report.
    Expected<QString, AppleScriptRunner::Outcome> owner(const PlayerDirectoryEntry& entry, Deadline deadline) const;

    QDBusConnection bus_;
    PlayerDirectory directory_;
    std::chrono::milliseconds replyLimit_;
};

}  // namespace kelo
