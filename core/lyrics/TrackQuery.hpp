#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace kelo {

// A track whose lyrics (and cover) are looked up, as the player reported it.
// Nothing is trimmed or normalised here; each consumer does what it needs.
struct TrackQuery {
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    std::optional<double> duration;  // seconds

    // "title|artist|album|seconds": trimmed, lower-cased and composed (NFC), so the
    // same track keys alike however the player spaced, cased or encoded it.
    // The seconds part is "-" when the duration is absent, not finite or absurdly large.
    std::string cacheKey() const;

    bool operator==(const TrackQuery&) const = default;
};

}  // namespace kelo

template <>
struct std::hash<kelo::TrackQuery> {
    std::size_t operator()(const kelo::TrackQuery& query) const noexcept;
};
