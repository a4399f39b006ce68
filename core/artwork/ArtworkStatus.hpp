#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Where the current cover stands, with the Portuguese text the diagnostics show.
struct ArtworkStatus {
    // Cases in declaration order; the payload fields a case does not use stay at their defaults.
    enum class Kind {
        diskHit,  // bytes
        downloaded,  // bytes, httpStatus
        localData,  // bytes
        unavailable,  // text
        failed,  // text
        idle,
        noTrack,
        waitingForURL,
        optedOut,
        blockedURL,
        loading,
        memoryHit,
    };

    Kind kind = Kind::idle;
    std::int64_t bytes = 0;
    int httpStatus = 0;
    std::string text;

    static ArtworkStatus diskHit(std::int64_t bytes) { return {Kind::diskHit, bytes, 0, {}}; }
    static ArtworkStatus downloaded(std::int64_t bytes, int httpStatus) {
        return {Kind::downloaded, bytes, httpStatus, {}};
    }
    static ArtworkStatus localData(std::int64_t bytes) { return {Kind::localData, bytes, 0, {}}; }
    static ArtworkStatus unavailable(std::string text) { return {Kind::unavailable, 0, 0, std::move(text)}; }
    static ArtworkStatus failed(std::string text) { return {Kind::failed, 0, 0, std::move(text)}; }
    static ArtworkStatus idle() { return {Kind::idle, 0, 0, {}}; }
    static ArtworkStatus noTrack() { return {Kind::noTrack, 0, 0, {}}; }
    static ArtworkStatus waitingForURL() { return {Kind::waitingForURL, 0, 0, {}}; }
    static ArtworkStatus optedOut() { return {Kind::optedOut, 0, 0, {}}; }
    static ArtworkStatus blockedURL() { return {Kind::blockedURL, 0, 0, {}}; }
    static ArtworkStatus loading() { return {Kind::loading, 0, 0, {}}; }
    static ArtworkStatus memoryHit() { return {Kind::memoryHit, 0, 0, {}}; }

    // "ok (baixada, HTTP 200, 48213 bytes)", "falhou: cancelada", …
    std::string description() const;

    bool operator==(const ArtworkStatus&) const = default;
};

std::string toString(ArtworkStatus::Kind kind);
std::optional<ArtworkStatus::Kind> artworkStatusKindFromString(std::string_view text);

}  // namespace kelo
