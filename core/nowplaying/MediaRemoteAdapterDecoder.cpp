/*
 * Decodes the adapter's output into now-playing snapshots. apply merges each stream line into the
 * kept state object and builds a snapshot from the whole merged state, while decodeGet reads one
 * complete reply and keeps nothing. Both go through snapshot, which needs a non-empty title and
 * reads every other field through AdapterPayload's helpers.
 */
#include "core/nowplaying/MediaRemoteAdapterDecoder.hpp"

#include "core/nowplaying/AdapterPayload.hpp"

namespace kelo {

auto MediaRemoteAdapterDecoder::apply(std::string_view streamLine, Date now) -> Expected<Snapshot, DecodeError> {
    // Each failed line returns an error before any snapshot is built.
    switch (AdapterPayload::applyLine(state, streamLine)) {
        case AdapterPayload::LineResult::notJSON:
            return Unexpected{DecodeError::invalidJSON};
        case AdapterPayload::LineResult::noPayload:
            return Unexpected{DecodeError::unexpectedShape};
        case AdapterPayload::LineResult::merged:
            break;
    }
    return snapshot(state, now);
}

auto MediaRemoteAdapterDecoder::snapshot(const JSONValue::Object& payload, Date now) -> Snapshot {
    using namespace AdapterPayload;
    auto title = string(payload, "title");
    // A missing or empty title means no track, whatever else the state holds.
    if (!title || title->empty()) return NowPlayingSnapshot::nothing();
    NowPlayingTrack track;
    track.title = std::move(*title);
    // The artist falls back to an empty string and playing to false; the album, source and track
    // ID stay absent when missing.
    track.artist = string(payload, "artist").value_or("");
    track.album = string(payload, "album");
    track.duration = duration(payload);
    track.isPlaying = boolean(payload, "playing").value_or(false);
    track.elapsedAtReference = elapsed(payload);
    track.referenceDate = referenceDate(payload, now);
    track.playbackRate = playbackRate(payload);
    track.sourceBundleID = string(payload, "bundleIdentifier");
    track.artworkData = artwork(payload);  // an empty result stays
    track.trackID = string(payload, "uniqueIdentifier");
    return NowPlayingSnapshot::of(std::move(track));
}

auto MediaRemoteAdapterDecoder::decodeGet(std::string_view output, Date now) -> Expected<Snapshot, DecodeError> {
    const auto value = JSONValue::parse(output);
    if (!value) return Unexpected{DecodeError::invalidJSON};
    if (const JSONValue::Object* payload = value->object()) return snapshot(*payload, now);
    // JSON null is the reply for no track; any other value that is not an object is a shape error.
    if (value->isNull()) return NowPlayingSnapshot::nothing();
    return Unexpected{DecodeError::unexpectedShape};
}

}  // namespace kelo
