#pragma once

#include "core/support/Expected.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace kelo {

// The public lyrics service's host, also named in the texts shown to the user.
inline constexpr std::string_view lrclibHost = "lrclib.net";

// One record of the lyrics service, as its JSON carries it.
struct LRCLIBTrack {
    std::int64_t id = 0;
    std::optional<std::string> trackName;
    std::optional<std::string> artistName;
    std::optional<std::string> albumName;
    std::optional<double> duration;  // seconds
    std::optional<bool> instrumental;
    std::optional<bool> hasWordSync;
    std::optional<std::string> plainLyrics;
    std::optional<std::string> syncedLyrics;

    // `id` must be an integer; any other key may be missing or null, but one of
    // the wrong type fails the whole record. The error is the decoder's description.
    static Expected<LRCLIBTrack, std::string> fromJSON(const nlohmann::json& object);
    // Absent fields are left out.
    nlohmann::ordered_json toJSON() const;

    bool operator==(const LRCLIBTrack&) const = default;
};

// A reply body: the get operation's one record, the search operation's array
// of them. Bodies over 8 MB or nested past 64 levels are refused unparsed.
Expected<LRCLIBTrack, std::string> decodeLRCLIBTrack(std::string_view body);
Expected<std::vector<LRCLIBTrack>, std::string> decodeLRCLIBTrackList(std::string_view body);

// Protocol failures of the lyrics-service client. Texts for people come from
// LyricsFailure::classify.
struct LRCLIBError {
    enum class Kind { rateLimited, serverBusy, badStatus, decoding, invalidResponse };

    Kind kind = Kind::invalidResponse;
    std::optional<double> retryAfter;  // rateLimited, serverBusy: seconds of the Retry-After header
    int status = 0;  // badStatus
    std::optional<std::string> message;  // badStatus: the service's message or the start of the body
    std::string description;  // decoding: the decoder's own description

    static LRCLIBError rateLimited(std::optional<double> retryAfter) {
        return {Kind::rateLimited, retryAfter, 0, std::nullopt, {}};
    }
    static LRCLIBError serverBusy(std::optional<double> retryAfter) {
        return {Kind::serverBusy, retryAfter, 0, std::nullopt, {}};
    }
    static LRCLIBError badStatus(int status, std::optional<std::string> message) {
        return {Kind::badStatus, std::nullopt, status, std::move(message), {}};
    }
    static LRCLIBError decoding(std::string description) {
        return {Kind::decoding, std::nullopt, 0, std::nullopt, std::move(description)};
    }
    static LRCLIBError invalidResponse() { return {}; }

    bool operator==(const LRCLIBError&) const = default;
};

}  // namespace kelo
