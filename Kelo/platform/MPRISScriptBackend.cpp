/*
 * Answers the music code's AppleScript texts by making blocking MPRIS calls over D-Bus. runScript
 * strips the queue's time-out wrapper, reads the target bundle ID, looks the player up in
 * PlayerDirectory and matches the body against the exact texts the program writes, all before any
 * bus traffic. It then finds the bus name that serves the player through owner and fetches the
 * player interface's properties with one GetAll. Finally it either composes the query reply from
 * that state or checks the Can* flags and sends one method call. All calls of a script share one
 * deadline, and failure translates D-Bus errors into Apple Event error codes.
 */
#include "Kelo/platform/MPRISScriptBackend.hpp"

#include "core/music/AutomationState.hpp"
#include "core/music/MPRISPlayerState.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerFieldPolicy.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/platform/MPRISDBus.hpp"

#include <algorithm>
#include <charconv>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace kelo {

namespace {

using AppleScriptRunner::Outcome;

// Apple Event error numbers this backend answers with.
constexpr int errAEEventFailed = -10000;
constexpr int errAENotAnElement = -1728;  // "can't get current track"
constexpr int errAEEventNotHandled = -1708;

// query is answered from the properties; every other command becomes one player method call chosen
// by methodOf.
enum class Command { query, play, pause, playPause, next, previous, setPosition };

struct PlayerScript {
    Command command = Command::query;
    // Read only for setPosition; zero for every other command.
    std::int64_t positionMicros = 0;
};

constexpr std::string_view tellPrefix = "tell application id \"";

// The script inside the queue's "with timeout of N seconds" block, or the text as it is.
std::string_view unwrapped(std::string_view source) {
    constexpr std::string_view open = "with timeout of ";
    constexpr std::string_view seconds = " seconds\n";
    constexpr std::string_view close = "\nend timeout";
    // Any mismatch returns the whole source, which then has to stand as a bare script.
    if (source.substr(0, open.size()) != open) return source;
    std::size_t at = open.size();
    const std::size_t digits = at;
    while (at < source.size() && source[at] >= '0' && source[at] <= '9') ++at;
    // At least one digit is required; "six" leaves at equal to digits.
    if (at == digits || source.substr(at, seconds.size()) != seconds) return source;
    at += seconds.size();
    // The length check keeps the closing marker from overlapping the opening one; a newline after
    // "end timeout" fails the comparison.
    if (source.size() < at + close.size() || source.substr(source.size() - close.size()) != close) return source;
    // Example: "with timeout of 6 seconds\nX\nend timeout" yields X; a blank line after the
    // opening stays in the body, and target then rejects it.
    return source.substr(at, source.size() - at - close.size());
}

// The bundle identifier of a `tell application id "…"` script.
std::optional<std::string_view> target(std::string_view body) {
    if (body.substr(0, tellPrefix.size()) != tellPrefix) return std::nullopt;
    // The ID ends at the next quote; a newline before it, no closing quote, or an empty ID gives
    // nothing.
    const std::size_t end = body.find_first_of("\"\n", tellPrefix.size());
    if (end == std::string_view::npos || body[end] != '"' || end == tellPrefix.size()) return std::nullopt;
    return body.substr(tellPrefix.size(), end - tellPrefix.size());
}

// "83.500" (as the seek command writes seconds) in microseconds.
std::optional<std::int64_t> seekMicros(std::string_view number) {
    const std::size_t point = number.find('.');
    // Requires one to eight whole digits and exactly three decimals, so "12", "12.5" and ".500"
    // fail; signs, commas and exponents fail the digit check below.
    if (point == std::string_view::npos || point == 0 || point > 8 || number.size() != point + 4) return std::nullopt;
    const auto digitsOnly = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digitsOnly(number.substr(0, point)) || !digitsOnly(number.substr(point + 1))) return std::nullopt;
    std::int64_t whole = 0;
    std::int64_t millis = 0;
    // Only digits can reach these parses, and eight whole digits keep whole * 1000 far inside
    // int64.
    std::from_chars(number.data(), number.data() + point, whole);
    std::from_chars(number.data() + point + 1, number.data() + number.size(), millis);
    // Worked: "83.500" has point 2, whole 83 and millis 500, so total is 83500 ms and the result
    // is 83500000 µs.
    const std::int64_t total = whole * 1000 + millis;
    // The seconds value must also pass PlayerFieldPolicy::seconds; the tests show 99999999.000
    // rejected here although it fits the length rule.
    if (!PlayerFieldPolicy::seconds(static_cast<double>(total) / 1000)) return std::nullopt;
    return total * 1000;
}

// One of the texts the program writes for `bundleID`, matched exactly.
std::optional<PlayerScript> recognize(std::string_view body, std::string_view bundleID) {
    // The query must equal the generated text byte for byte; any other text must be the one-line
    // tell form for the same ID.
    if (body == PlayerQueryScripts::query(bundleID)) return PlayerScript{Command::query};
    const std::string prefix = std::string(tellPrefix) + std::string(bundleID) + "\" to ";
    if (body.substr(0, prefix.size()) != prefix) return std::nullopt;
    // Whatever follows " to " must equal a verb exactly, so a different case, a trailing space or
    // a trailing newline fails.
    const std::string_view verb = body.substr(prefix.size());
    static constexpr std::pair<std::string_view, Command> verbs[] = {
        {"play", Command::play},
        {"pause", Command::pause},
        {"playpause", Command::playPause},
        {"next track", Command::next},
        {"previous track", Command::previous},
    };
    for (const auto& [text, command] : verbs) {
        if (verb == text) return PlayerScript{command};
    }
    constexpr std::string_view seek = "set player position to ";
    // A seek whose number fails seekMicros falls through to nullopt, the same as an unknown verb.
    if (verb.substr(0, seek.size()) == seek) {
        if (const auto micros = seekMicros(verb.substr(seek.size())))
            return PlayerScript{Command::setPosition, *micros};
    }
    return std::nullopt;
}

// Pairs the player method to call with the Can* property consulted before the call.
struct Method {
    const char* member;
    const char* flag;  // the Can* property that must not be false
};

// playpause shares CanPause with pause. query has no method; runScript answers it before reaching
// methodOf.
Method methodOf(Command command) {
    switch (command) {
        case Command::play:
            return {"Play", "CanPlay"};
        case Command::pause:
            return {"Pause", "CanPause"};
        case Command::playPause:
            return {"PlayPause", "CanPause"};
        case Command::next:
            return {"Next", "CanGoNext"};
        case Command::previous:
            return {"Previous", "CanGoPrevious"};
        case Command::setPosition:
            return {"SetPosition", "CanSeek"};
        case Command::query:
            break;
    }
    return {"", ""};
}

Outcome invalidScript() {
    return Outcome::failure(std::nullopt, AppleScriptRunner::invalidScriptMessage);
}

Outcome notRunning() {
    return Outcome::failure(AutomationStatusCode::procNotFound, "o aplicativo não está aberto");
}

Outcome timedOut() {
    return Outcome::failure(AutomationStatusCode::probeTimedOut, "o aplicativo não respondeu a tempo");
}

// Example message: org.mpris.MediaPlayer2.Player.CanSeek é falso.
Outcome refused(const char* flag) {
    return Outcome::failure(errAEEventNotHandled, std::string(MPRISDBus::playerInterface) + "." + flag + " é falso");
}

// A D-Bus error reply as the Apple Event error the callers know.
Outcome failure(const QDBusMessage& reply) {
    const QString name = reply.errorName();
    const auto is = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
    };
    // A name with no owner or a lost connection reads as a closed player (-600).
    if (is({"org.freedesktop.DBus.Error.ServiceUnknown", "org.freedesktop.DBus.Error.NameHasNoOwner",
            "org.freedesktop.DBus.Error.Disconnected"})) {
        return notRunning();
    }
    // No reply in time, including the local NoReply that call makes once the deadline has passed,
    // becomes -1712.
    if (is({"org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Timeout",
            "org.freedesktop.DBus.Error.TimedOut"})) {
        return timedOut();
    }
    // The error name goes through PlayerFieldPolicy::identifier before it becomes the message; if
    // that yields empty text, a generic message is used.
    const std::string text = PlayerFieldPolicy::identifier(name.toStdString());
    // An unknown method, interface, object or property, or NotSupported, is reported like a false
    // Can* flag, with -1708.
    if (is({"org.freedesktop.DBus.Error.UnknownMethod", "org.freedesktop.DBus.Error.UnknownInterface",
            "org.freedesktop.DBus.Error.UnknownObject", "org.freedesktop.DBus.Error.UnknownProperty",
            "org.freedesktop.DBus.Error.NotSupported"})) {
        return Outcome::failure(errAEEventNotHandled, text);
    }
    return Outcome::failure(errAEEventFailed, text.empty() ? std::string("erro desconhecido") : text);
}

// A call to the bus daemon itself, used for GetNameOwner and ListNames.
QDBusMessage busCall(const char* member) {
    return QDBusMessage::createMethodCall(MPRISDBus::busService, MPRISDBus::busPath, MPRISDBus::busInterface, member);
}

}  // namespace

MPRISScriptBackend::MPRISScriptBackend(const QDBusConnection& bus, PlayerDirectory directory,
                                       std::chrono::milliseconds replyLimit)
    : bus_(bus),
      directory_(std::move(directory)),
      replyLimit_(replyLimit) {}

// Passes the time left, in whole milliseconds, as the blocking call's timeout, so successive calls
// share one budget: with a 300 ms limit and 250 ms already spent, the next call gets 50 ms.
QDBusMessage MPRISScriptBackend::call(const QDBusMessage& message, Deadline deadline) const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    // Less than a millisecond left truncates to zero and yields a local NoReply error without
    // sending anything; failure maps it to -1712.
    if (left <= 0) return message.createErrorReply(QDBusError::NoReply, "tempo esgotado");
    return bus_.call(message, QDBus::Block, static_cast<int>(left));
}

// Tries the well-known name first, then every listed name that PlayerDirectory::wellKnownName maps
// back to it. A name is accepted only when belongs confirms it is this entry's player. A timeout
// at any step is returned as a failure; other errors while asking one name only skip that name.
Expected<QString, Outcome> MPRISScriptBackend::owner(const PlayerDirectoryEntry& entry, Deadline deadline) const {
    // Whether the player behind `name` is this entry's; players sharing a name say which they are.
    const auto belongs = [&](const QString& name) -> Expected<bool, Outcome> {
        // When the directory can tell the bundle ID from the name alone, no call is made;
        // otherwise DesktopEntry is read from the root interface and handed to the directory along
        // with the name.
        if (const auto id = directory_.bundleIDForBusName(name.toStdString())) return *id == entry.bundleID;
        auto get = QDBusMessage::createMethodCall(name, MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "Get");
        get << QString(MPRISDBus::rootInterface) << QStringLiteral("DesktopEntry");
        const QDBusMessage reply = call(get, deadline);
        if (reply.type() == QDBusMessage::ErrorMessage) {
            const Outcome outcome = failure(reply);
            // Only a timeout stops the search; any other error means this name is not the player.
            if (outcome.errorCode == AutomationStatusCode::probeTimedOut) return Unexpected{outcome};
            return false;
        }
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        // A missing or non-string DesktopEntry means the name is not counted as this player.
        if (value.metaType() != QMetaType::fromType<QString>()) return false;
        const auto id = directory_.bundleIDForBusName(name.toStdString(), value.toString().toStdString());
        return id && *id == entry.bundleID;
    };

    const QString wellKnown = QString::fromStdString(entry.busName);
    auto ownerCall = busCall("GetNameOwner");
    ownerCall << wellKnown;
    const QDBusMessage reply = call(ownerCall, deadline);
    // A name that has an owner but belongs to another player, such as a shared browser name, falls
    // through to the scan below.
    if (reply.type() != QDBusMessage::ErrorMessage) {
        const auto mine = belongs(wellKnown);
        if (!mine) return Unexpected{mine.error()};
        // The first argument of GetNameOwner's reply is the owner's unique name.
        if (*mine) return reply.arguments().value(0).toString();
    } else if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")) {
        // Any error other than no owner, a timeout for instance, is reported at once without
        // scanning.
        return Unexpected{failure(reply)};
    }

    // VLC, Firefox and the Chromium browsers may add ".instance…" to the name.
    const QDBusMessage names = call(busCall("ListNames"), deadline);
    if (names.type() == QDBusMessage::ErrorMessage) return Unexpected{failure(names)};
    for (const QString& name : names.arguments().value(0).toStringList()) {
        // Skips the name already tried and every name that does not reduce to this entry's
        // well-known name.
        if (name == wellKnown || PlayerDirectory::wellKnownName(name.toStdString()) != entry.busName) continue;
        const auto mine = belongs(name);
        if (!mine) return Unexpected{mine.error()};
        // Here the instance name itself is returned, and the later calls are addressed to it.
        if (*mine) return name;
    }
    // Empty means no name serves the entry, which callers report as not running.
    return QString();
}

bool MPRISScriptBackend::isRunning(const std::string& bundleID) {
    const PlayerDirectoryEntry* entry = directory_.entry(bundleID);
    if (!entry || !MPRISDBus::usable(bus_)) return false;
    // Any failure, a timeout included, counts as not running.
    const auto serving = owner(*entry, deadline());
    return serving && !serving->isEmpty();
}

// The second parameter is ignored because nothing is asked of the user. A timeout keeps its own
// code so a hung player can be told from a closed one; every other failure is -600.
std::int32_t MPRISScriptBackend::determinePermission(const std::string& bundleID, bool) {
    const PlayerDirectoryEntry* entry = directory_.entry(bundleID);
    if (!entry || !MPRISDBus::usable(bus_)) return AutomationStatusCode::procNotFound;
    const auto serving = owner(*entry, deadline());
    if (!serving) {
        return serving.error().errorCode == AutomationStatusCode::probeTimedOut ? AutomationStatusCode::probeTimedOut
                                                                                : AutomationStatusCode::procNotFound;
    }
    return serving->isEmpty() ? AutomationStatusCode::procNotFound : AutomationStatusCode::allowed;
}

AppleScriptRunner::Outcome MPRISScriptBackend::runScript(const std::string& source) {
    // Parsing and the directory lookup happen before the bus is touched, so texts that are not
    // understood never reach a player.
    const std::string_view body = unwrapped(source);
    const auto bundleID = target(body);
    if (!bundleID) return invalidScript();
    const PlayerDirectoryEntry* entry = directory_.entry(*bundleID);
    // Checked before recognize, so any tell text that names a player without a directory entry
    // answers -600, even text that would be invalid.
    if (!entry) return notRunning();
    const auto script = recognize(body, *bundleID);
    if (!script) return invalidScript();
    if (!MPRISDBus::usable(bus_)) return notRunning();

    // One deadline covers the owner lookup, the GetAll and the command.
    const Deadline until = deadline();
    const auto serving = owner(*entry, until);
    if (!serving) return serving.error();
    if (serving->isEmpty()) return notRunning();

    auto getAll =
        QDBusMessage::createMethodCall(*serving, MPRISDBus::objectPath, MPRISDBus::propertiesInterface, "GetAll");
    getAll << QString(MPRISDBus::playerInterface);
    const QDBusMessage properties = call(getAll, until);
    if (properties.type() == QDBusMessage::ErrorMessage) return failure(properties);
    MPRISPlayerState state;
    // A reply without a readable dictionary is applied as an empty map instead of being treated as
    // an error.
    state.apply(MPRISDBus::change(MPRISDBus::dictionary(properties.arguments().value(0)).value_or(QVariantMap{})));

    if (script->command == Command::query) {
        // A stopped player answers with the bare word, matching the query's own early return.
        if (state.replyState() == "stopped") return Outcome::success("stopped");
        return Outcome::success(
            MusicScriptParser::compose(state.replyFields(*bundleID == PlayerQueryScripts::spotifyID)));
    }

    const Method method = methodOf(script->command);
    // MPRIS: a call whose flag is false does nothing; the script is told it failed.
    if (state.flag("CanControl") == false) return refused("CanControl");
    if (state.flag(method.flag) == false) return refused(method.flag);
    auto command =
        QDBusMessage::createMethodCall(*serving, MPRISDBus::objectPath, MPRISDBus::playerInterface, method.member);
    if (script->command == Command::setPosition) {
        // SetPosition needs the current track's object path; the tests show that a NoTrack track
        // id yields none here, and so -1728.
        const auto track = state.trackPath();
        if (!track) return Outcome::failure(errAENotAnElement, "sem faixa atual");
        // The arguments are the track's object path, then the target position in microseconds.
        command << QVariant::fromValue(QDBusObjectPath(QString::fromStdString(*track)))
                << qlonglong{script->positionMicros};
    }
    const QDBusMessage reply = call(command, until);
    if (reply.type() == QDBusMessage::ErrorMessage) return failure(reply);
    // Success carries empty text; only an error-free reply is checked, not whether the player
    // acted.
    return Outcome::success("");
}

AppleScriptRunner::DataOutcome MPRISScriptBackend::runScriptData(const std::string& source) {
    // No data script is supported: a parsed target with no directory entry answers -600, and
    // everything else, unparsable text included, is an invalid script.
    const auto bundleID = target(unwrapped(source));
    if (bundleID && !directory_.entry(*bundleID)) {
        return AppleScriptRunner::DataOutcome::failure(AutomationStatusCode::procNotFound,
                                                       "o aplicativo não está aberto");
    }
    return AppleScriptRunner::DataOutcome::failure(std::nullopt, AppleScriptRunner::invalidScriptMessage);
}

}  // namespace kelo
