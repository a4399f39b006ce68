#pragma once

#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/support/URLError.hpp"

#include <string>
#include <variant>

namespace kelo {

// A failure that is neither the service's nor the transport's.
struct UnexpectedLyricsError {
    bool operator==(const UnexpectedLyricsError&) const = default;
};

// The caller stopped the work (its stop token); never shown to the user.
struct LyricsCancellation {
    bool operator==(const LyricsCancellation&) const = default;
};

// Whatever a lyrics request can end with: a protocol failure, a transport failure,
// something else, or a cancellation.
using LyricsRequestError = std::variant<LRCLIBError, URLError, UnexpectedLyricsError, LyricsCancellation>;

// Why a lookup failed, with the texts for the log and for the lyrics panel.
struct LyricsFailure {
    enum class Kind { serverError, other, offline, timeout, rateLimited, decoding };

    Kind kind = Kind::other;
    int status = 0;  // serverError: the HTTP status (any the client does not accept)
    std::string reason;  // other: a short Portuguese reason; "cancelada" marks a cancelled run

    static LyricsFailure serverError(int status) { return {Kind::serverError, status, {}}; }
    static LyricsFailure other(std::string reason) { return {Kind::other, 0, std::move(reason)}; }
    static LyricsFailure offline() { return {Kind::offline, 0, {}}; }
    static LyricsFailure timeout() { return {Kind::timeout, 0, {}}; }
    static LyricsFailure rateLimited() { return {Kind::rateLimited, 0, {}}; }
    static LyricsFailure decoding() { return {Kind::decoding, 0, {}}; }

    static LyricsFailure classify(const LyricsRequestError& error);

    std::string diagnosticText() const;
    std::string userMessage() const;
    // The transient failures: 5xx, time-outs and rate limiting.
    bool isServerSide() const;

    bool operator==(const LyricsFailure&) const = default;
};

}  // namespace kelo
