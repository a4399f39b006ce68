#pragma once

#include "core/music/NowPlayingSnapshot.hpp"
#include "core/nowplaying/JSONValue.hpp"
#include "core/support/Date.hpp"
#include "core/support/Expected.hpp"

#include <optional>
#include <string_view>

namespace kelo {

// The older decoder of the adapter's lines, straight to a track (or nothing).
// It merges exactly as SystemNowPlayingFeed does but needs only a title, and
// reports bad lines as errors instead of counting them. Not used by the reader.
struct MediaRemoteAdapterDecoder {
    enum class DecodeError { invalidJSON, unexpectedShape };
    // A track, or nothing when no track is reported.
    using Snapshot = NowPlayingSnapshot;

    JSONValue::Object state;

    Expected<Snapshot, DecodeError> apply(std::string_view streamLine, Date now);
    static Snapshot snapshot(const JSONValue::Object& payload, Date now);
    // One get reply, not trimmed: a payload object or JSON null.
    static Expected<Snapshot, DecodeError> decodeGet(std::string_view output, Date now);
};

}  // namespace kelo
