#pragma once

#include "core/nowplaying/JSONValue.hpp"
#include "core/nowplaying/SystemNowPlayingState.hpp"
#include "core/support/Date.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// What one stream line or one get reply says.
struct SystemNowPlayingEvent {
    enum class Kind {
        state,  // an application reports a track
        invalid,  // the output was not what the adapter writes; `reason` says why
        cleared,  // no application reports, or the report lacks a required key
    };

    Kind kind = Kind::cleared;
    std::optional<SystemNowPlayingState> state;  // with `state`
    std::string reason;  // with `invalid`, a Portuguese text

    static SystemNowPlayingEvent makeState(SystemNowPlayingState state) { return {Kind::state, std::move(state), {}}; }
    static SystemNowPlayingEvent invalid(std::string reason) {
        return {Kind::invalid, std::nullopt, std::move(reason)};
    }
    static SystemNowPlayingEvent cleared() { return {}; }

    bool isState() const { return kind == Kind::state; }
    bool isInvalid() const { return kind == Kind::invalid; }
    bool isCleared() const { return kind == Kind::cleared; }

    bool operator==(const SystemNowPlayingEvent&) const = default;
};

// Keeps the payload merged from the adapter's stream and turns every stream
// line, and every get reply, into an event. Bad input never throws: it becomes
// `invalid` with its reason, or `cleared` when a required key is missing.
class SystemNowPlayingFeed {
public:
    static constexpr std::string_view lineNotJSON = "linha não é JSON";
    static constexpr std::string_view lineWithoutPayload = "JSON sem payload";
    static constexpr std::string_view getNotJSON = "saída do get não é JSON";
    static constexpr std::string_view getUnexpectedShape = "saída do get com formato inesperado";

    // The payload keys the format documents (the microsecond keys are not among them).
    static constexpr std::array<std::string_view, 13> documentedKeys{
        "bundleIdentifier", "parentApplicationBundleIdentifier",
        "playing",          "title",
        "artist",           "album",
        "duration",         "elapsedTime",
        "timestamp",        "artworkMimeType",
        "artworkData",      "playbackRate",
        "uniqueIdentifier"};

    // One stream line, without its line feed. Lines that are not JSON (ill-formed
    // UTF-8 included) or have no payload object count as invalid and leave the
    // merged payload as it was.
    SystemNowPlayingEvent ingest(std::string_view streamLine, Date now);

    // Back to empty, both counters 0.
    void reset() { *this = SystemNowPlayingFeed(); }

    std::int64_t lineCount() const { return lineCount_; }
    std::int64_t invalidLineCount() const { return invalidLineCount_; }

    // One payload object to an event; null members count as absent.
    static SystemNowPlayingEvent eventFromObject(const JSONValue::Object& payload, Date now);

    // The whole standard output of one get run: a payload object or JSON null,
    // with white space around it. Reads and changes no feed.
    static SystemNowPlayingEvent parseGet(std::string_view output, Date now);

private:
    JSONValue::Object state_;
    std::int64_t lineCount_ = 0;
    std::int64_t invalidLineCount_ = 0;
};

}  // namespace kelo
