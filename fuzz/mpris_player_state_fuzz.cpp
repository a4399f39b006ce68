// A player's MPRIS properties, decoded from bytes, read into Spotify's
// notification and the query reply. Each entry is a target byte (even: a
// player property, odd: a metadata key; the byte / 2 picks one of the names
// read here, past them a name of (byte & 15) bytes of text follows), a type
// byte (one per MPRISValue alternative) and the value: texts and lists carry
// a length byte, numbers their raw bytes, so NaN and extremes come up. A type
// byte of 0xff invalidates the property instead. Entries are applied as one
// change every 8 entries, so merges and replacements of Metadata come up.
#include "core/music/MPRISPlayerState.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerFieldPolicy.hpp"
#include "core/music/PlayerNotification.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"
#include "fuzz/MPRISFuzzInput.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using namespace kelo;
using fuzz::check;

constexpr std::string_view kProperties[] = {"PlaybackStatus", "Position", "CanSeek", "CanControl", "Metadata"};
void checkText(std::string_view text, std::size_t maxBytes = 0) {
    check(text::isValidUTF8(text));
    check(text.find('\x1f') == std::string_view::npos && text.find('\x1e') == std::string_view::npos);
    check(!text::hasMoreGraphemesThan(text, PlayerFieldPolicy::maxTextCharacters));
    if (maxBytes) check(text.size() <= maxBytes);
}

void checkTrack(const NowPlayingTrack& track) {
    check(!track.title.empty());
    if (track.duration) check(std::isfinite(*track.duration) && *track.duration >= 0 && *track.duration <= 1e7);
    check(std::isfinite(track.elapsedAtReference) && track.elapsedAtReference >= 0);
    (void)track.identity();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in{data, size};
    MPRISPlayerState state;
    MPRISPropertyChange change;
    int entries = 0;
    while (!in.done()) {
        const std::uint8_t target = in.byte();
        fuzz::readMPRISEntry(in, target, kProperties, change);
        if (++entries % 8 == 0) {
            state.apply(change);
            change = {};
        }
    }
    state.apply(change);

    const PlayerUserInfo info = state.userInfo();
    for (const auto& [key, value] : info) {
        if (const auto* text = std::get_if<std::string>(&value)) checkText(*text);
        if (const auto* number = std::get_if<double>(&value)) check(std::isfinite(*number) && *number >= 0);
    }
    if (const auto id = state.trackID()) checkText(*id, PlayerFieldPolicy::maxIdentifierBytes);
    if (const auto url = state.artworkURL()) checkText(*url, PlayerFieldPolicy::maxArtworkURLBytes);
    if (const auto track = SpotifyNotification::snapshot(info, Date{}).track) checkTrack(*track);

    for (const bool milliseconds : {true, false}) {
        const std::string reply = MusicScriptParser::compose(state.replyFields(milliseconds));
        check(std::count(reply.begin(), reply.end(), MusicScriptParser::separator) == 7);
        if (const auto track = MusicScriptParser::parse(reply, "com.spotify.client", milliseconds, Date{}).track) {
            checkTrack(*track);
        }
    }
    return 0;
}
