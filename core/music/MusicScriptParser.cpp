/*
 * Turns one player reply into a now-playing snapshot, and builds such replies from field texts.
 * `parse` first checks the reply's shape, its state word and its title. It then fills a track
 * field by field: texts go through PlayerFieldPolicy, and numbers go through readNumber and then
 * PlayerFieldPolicy. `compose` joins eight fields with the separator and replaces separators
 * inside a field, so `parse` splits the result back into the same eight fields.
 */
#include "core/music/MusicScriptParser.hpp"

#include "core/music/PlayerFieldPolicy.hpp"
#include "core/text/Folding.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <vector>

namespace kelo::MusicScriptParser {

namespace {

using text::WhitespaceSet;

// A number field: spaces and tabs around it, "," read as the decimal point.
std::optional<double> readNumber(std::string_view field) {
    std::string cleaned = text::trimmed(field, WhitespaceSet::spacesAndTabs);
    // Every comma becomes a dot, so "215,5" reads as 215.5. A grouped "1.234,5" becomes "1.234.5",
    // which reads as no number.
    std::replace(cleaned.begin(), cleaned.end(), ',', '.');
    return text::parseDouble(cleaned);
}

// Empty text becomes absence, so an optional field is either absent or holds some text.
std::optional<std::string> nonEmpty(std::string value) {
    if (value.empty()) return std::nullopt;
    return value;
}

void appendField(std::string& out, std::string_view field) {
    // Both the separator and '\x1e' become spaces, so no field can add a field to the reply.
    for (char c : field) out.push_back(c == '\x1e' || c == separator ? ' ' : c);
}

}  // namespace

NowPlayingSnapshot parse(std::string_view reply, std::string_view bundleID, bool durationIsMilliseconds, Date now) {
    const std::vector<std::string> fields = text::split(reply, separator);
    // A bare "stopped" splits into a single field, so it ends here as nothing.
    if (fields.size() < 6) return NowPlayingSnapshot::nothing();

    // The state word is trimmed and lowercased, so " PLAYING\t" still counts as playing.
    const std::string state = text::lowercased(text::trimmed(fields[0], WhitespaceSet::spacesAndTabs));
    if (state != "playing" && state != "paused") return NowPlayingSnapshot::nothing();
    // Emptiness is checked on the raw field, so a title of only spaces passes and is kept.
    if (fields[1].empty()) return NowPlayingSnapshot::nothing();

    NowPlayingTrack track;
    track.title = PlayerFieldPolicy::text(fields[1]);
    track.artist = PlayerFieldPolicy::text(fields[2]);
    track.album = nonEmpty(PlayerFieldPolicy::text(fields[3]));
    if (const auto value = readNumber(fields[4])) {
        // The unit change happens before the policy check, so the limits apply to seconds: 215500
        // ms gives 215.5 s, and 1e10 ms gives 1e7 s, which is still accepted.
        const double seconds = durationIsMilliseconds ? *value / 1000 : *value;
        // Zero, negative and unreadable lengths leave the duration unset instead of storing 0.
        if (seconds > 0) track.duration = PlayerFieldPolicy::seconds(seconds);
    }
    if (const auto value = readNumber(fields[5])) {
        // A position the policy rejects, such as "inf" or "1e300", falls back to 0.
        track.elapsedAtReference = PlayerFieldPolicy::seconds(*value).value_or(0);
    }
    if (fields.size() >= 7) {
        track.trackID =
            nonEmpty(PlayerFieldPolicy::identifier(text::trimmed(fields[6], WhitespaceSet::whitespacesAndNewlines)));
    }
    if (fields.size() >= 8) {
        std::string art =
            PlayerFieldPolicy::artworkURL(text::trimmed(fields[7], WhitespaceSet::whitespacesAndNewlines));
        // The player's literal "missing value" is treated as no artwork; the comparison happens
        // after trimming.
        if (art != "missing value") track.artworkURL = nonEmpty(std::move(art));
    }
    track.isPlaying = state == "playing";
    track.referenceDate = now;
    track.playbackRate = 1;
    track.sourceBundleID = std::string(bundleID);
    return NowPlayingSnapshot::of(std::move(track));
}

std::string compose(const PlayerReplyFields& fields) {
    std::string out;
    const std::string_view parts[] = {fields.state,    fields.title,    fields.artist,  fields.album,
                                      fields.duration, fields.position, fields.trackID, fields.artworkURL};
    bool first = true;
    for (std::string_view part : parts) {
        if (!first) out.push_back(separator);
        first = false;
        appendField(out, part);
    }
    return out;
}

}  // namespace kelo::MusicScriptParser
