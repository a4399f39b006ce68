#pragma once

#include "core/music/PlayerDirectory.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <QDBusConnection>
#include <QObject>
#include <string>

namespace kelo {

// Brings a running player's window forward, as far as the player itself can.
class PlayerRaising {
public:
    struct Outcome {
        enum class Kind {
            notRunning,  // no player on the bus is this application
            raised,  // it took MPRIS's Raise
            process,  // it cannot raise itself: here is its process, when the bus told it
        };
        Kind kind = Kind::notRunning;
        std::optional<std::int32_t> pid;

        bool operator==(const Outcome&) const = default;
    };

    virtual ~PlayerRaising() = default;
    // `done` runs once, on the main thread, never before this returns.
    virtual void raise(const std::string& bundleID, std::function<void(Outcome)> done) = 0;
};

// The players of the session bus: every `org.mpris.MediaPlayer2.*` name,
// identified as the now-playing adapter identifies them (the PlayerDirectory,
// else the DesktopEntry property, else "mpris." and the name's last part).
// The first match in name order is asked for CanRaise and then Raise; failing
// that, the bus tells the process that owns the name. Every call is
// asynchronous with a limit of 1 s, so a hung player only delays its answer.
// Main thread only; without a usable bus nothing runs.
class MPRISPlayerRaiser final : public QObject, public PlayerRaising {
    Q_OBJECT
public:
    static constexpr int callTimeoutMs = 1000;

    MPRISPlayerRaiser(const QDBusConnection& bus, PlayerDirectory directory, QObject* parent = nullptr);

    void raise(const std::string& bundleID, std::function<void(Outcome)> done) override;

private:
    struct Request;

    void listed(const std::shared_ptr<Request>& request, const QStringList& names);
    void identified(const std::shared_ptr<Request>& request);
    void askCanRaise(const std::shared_ptr<Request>& request);
    void askProcess(const std::shared_ptr<Request>& request);
    void finish(const std::shared_ptr<Request>& request, Outcome outcome);

    QDBusConnection bus_;
    PlayerDirectory directory_;
};

}  // namespace kelo
