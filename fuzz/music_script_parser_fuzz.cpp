// The player reply parser on any bytes, and the reply writer on fields cut
// from them: every track it gives must be one the rest of the system can
// take (finite numbers in range, capped valid texts), and a written reply
// must read back as exactly eight fields.
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerFieldPolicy.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Utf8.hpp"
#include "fuzz/FuzzInput.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

using namespace kelo;
using fuzz::check;

void checkTrack(const NowPlayingTrack& track) {
    check(!track.title.empty());
    check(text::isValidUTF8(track.title) && text::isValidUTF8(track.artist));
    check(track.title.find('\x1f') == std::string::npos && track.title.find('\x1e') == std::string::npos);
    if (track.duration) check(std::isfinite(*track.duration) && *track.duration > 0 && *track.duration <= 1e7);
    check(std::isfinite(track.elapsedAtReference) && track.elapsedAtReference >= 0 && track.elapsedAtReference <= 1e7);
    if (track.trackID) check(track.trackID->size() <= PlayerFieldPolicy::maxIdentifierBytes);
    if (track.artworkURL) check(track.artworkURL->size() <= PlayerFieldPolicy::maxArtworkURLBytes);
    // The lyrics key rounds the duration to an integer: it must not trap.
    (void)track.identity();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool milliseconds = (data[0] & 1) != 0;
    const std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
    const Date now{};

    const NowPlayingSnapshot snapshot = MusicScriptParser::parse(reply, "com.spotify.client", milliseconds, now);
    if (snapshot.track) checkTrack(*snapshot.track);

    // The same bytes as fields of a reply to write (split at line feeds).
    const std::vector<std::string> pieces = text::split(reply, '\n');
    PlayerReplyFields fields;
    std::string* slots[] = {&fields.state,    &fields.title,    &fields.artist,  &fields.album,
                            &fields.duration, &fields.position, &fields.trackID, &fields.artworkURL};
    for (std::size_t i = 0; i < pieces.size() && i < 8; ++i) *slots[i] = pieces[i];
    const std::string written = MusicScriptParser::compose(fields);
    check(text::split(written, MusicScriptParser::separator).size() == 8);
    const NowPlayingSnapshot again = MusicScriptParser::parse(written, "com.apple.Music", milliseconds, now);
    if (again.track) checkTrack(*again.track);
    return 0;
}
