/*
 * Turns the adapter's output into now-playing events. ingest merges each stream line into a
 * payload object kept across calls and builds the event from the whole merged object. parseGet
 * reads one standalone get reply without touching any feed. Both paths end in eventFromObject,
 * which checks the required keys and copies the typed members into a SystemNowPlayingState.
 */
#include "core/nowplaying/SystemNowPlayingFeed.hpp"

#include "core/nowplaying/AdapterPayload.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

SystemNowPlayingEvent SystemNowPlayingFeed::ingest(std::string_view streamLine, Date now) {
    // Counted before parsing, so invalid lines count here too; the invalid branches below also add
    // to their own count.
    ++lineCount_;
    switch (AdapterPayload::applyLine(state_, streamLine)) {
        case AdapterPayload::LineResult::notJSON:
            ++invalidLineCount_;
            return SystemNowPlayingEvent::invalid(std::string(lineNotJSON));
        case AdapterPayload::LineResult::noPayload:
            ++invalidLineCount_;
            return SystemNowPlayingEvent::invalid(std::string(lineWithoutPayload));
        // The event describes the whole merged payload, so a diff carrying one key still yields
        // the full track.
        case AdapterPayload::LineResult::merged:
            break;
    }
    return eventFromObject(state_, now);
}

SystemNowPlayingEvent SystemNowPlayingFeed::eventFromObject(const JSONValue::Object& payload, Date now) {
    using namespace AdapterPayload;
    auto bundleID = string(payload, "bundleIdentifier");
    auto title = string(payload, "title");
    const auto playing = boolean(payload, "playing");
    // A non-empty bundle identifier, a non-empty title and a Boolean playing are required. playing
    // false passes, since only its presence is tested. A failed check gives cleared, not invalid.
    if (!bundleID || bundleID->empty() || !title || title->empty() || !playing) {
        return SystemNowPlayingEvent::cleared();
    }
    SystemNowPlayingState state;
    state.bundleID = std::move(*bundleID);
    state.title = std::move(*title);
    state.isPlaying = *playing;
    state.duration = duration(payload);
    state.elapsedAtReference = elapsed(payload);
    // now is passed in for the case where the payload has no usable timestamp.
    state.referenceDate = referenceDate(payload, now);
    // Artwork that decodes to no bytes is left unset rather than stored empty.
    if (auto bytes = artwork(payload); bytes && !bytes->empty()) state.artworkData = std::move(bytes);
    state.parentBundleID = string(payload, "parentApplicationBundleIdentifier");
    // Artist is the only text member turned into "" when absent; album, parent and the rest stay
    // optional.
    state.artist = string(payload, "artist").value_or("");
    state.album = string(payload, "album");
    state.playbackRate = playbackRate(payload);
    state.artworkMimeType = string(payload, "artworkMimeType");
    state.uniqueID = string(payload, "uniqueIdentifier");
    return SystemNowPlayingEvent::makeState(std::move(state));
}

SystemNowPlayingEvent SystemNowPlayingFeed::parseGet(std::string_view output, Date now) {
    // UTF-8 is repaired before parsing, so ill-formed bytes in a get reply become replacement
    // characters instead of making the reply fail as a stream line would.
    const std::string text = text::trimmed(text::repairedUTF8(output), text::WhitespaceSet::whitespacesAndNewlines);
    const auto value = JSONValue::parse(text);
    if (!value) return SystemNowPlayingEvent::invalid(std::string(getNotJSON));
    // The object is read as the payload itself. A stream-style payload wrapper is not unwrapped,
    // so such a reply ends up cleared for lacking the required keys.
    if (const JSONValue::Object* payload = value->object()) return eventFromObject(*payload, now);
    if (value->isNull()) return SystemNowPlayingEvent::cleared();
    return SystemNowPlayingEvent::invalid(std::string(getUnexpectedShape));
}

}  // namespace kelo
