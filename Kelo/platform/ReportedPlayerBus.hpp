#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QDBusConnection>
#include <string>

class QObject;

namespace kelo {

class ReportedPlayerObject;

// Which player the now-playing stream last reported, told over the session bus
// so that a one-shot command of the same bus acts on the player Kelo shows.
// The stream publishes; a one-shot asks.
class ReportedPlayerBus {
public:
    static constexpr const char* service = "app.kelo.NowPlayingAdapter";
    static constexpr const char* path = "/app/kelo/NowPlayingAdapter";
    static constexpr const char* interface = "app.kelo.NowPlayingAdapter";
    // Answers the bus name of the player the last line described; "" when it said nothing plays.
    static constexpr const char* member = "ReportedPlayer";

    explicit ReportedPlayerBus(const QDBusConnection& bus);
    ~ReportedPlayerBus();

    ReportedPlayerBus(const ReportedPlayerBus&) = delete;
    ReportedPlayerBus& operator=(const ReportedPlayerBus&) = delete;

    // Tells `name` from now on. The first call registers the object and asks
    // for `service` (a newer stream takes it over, this one gets it back when
    // that one ends); false when the object could not be registered.
    bool publish(const std::string& name);

    // Asks the stream of `bus` for its player; `answered` gets the name ("" when
    // nothing plays), or nothing when no stream answered within `timeoutMs`.
    // The answer is dropped with `context`.
    static void ask(const QDBusConnection& bus, QObject* context, int timeoutMs,
                    std::function<void(std::optional<std::string>)> answered);

private:
    QDBusConnection bus_;
    std::unique_ptr<ReportedPlayerObject> object_;
    bool registered_ = false;
};

}  // namespace kelo
