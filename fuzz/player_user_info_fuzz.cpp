// The notification readers on user info decoded from bytes. Each entry is a
// key byte (0-7 picks one of the keys the readers know, anything else is
// followed by that many & 31 bytes of key text), a kind byte (even: text,
// then a length byte and the text; odd: a number, eight raw bytes of a
// double, so NaN, infinities and huge values come up), until the bytes end.
#include "core/music/PlayerFieldPolicy.hpp"
#include "core/music/PlayerNotification.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"
#include "fuzz/FuzzInput.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using namespace kelo;
using fuzz::check;

constexpr std::string_view kKeys[] = {"Player State",      "Name",    "Artist", "Album", "Duration", "Total Time",
                                      "Playback Position", "Track ID"};

PlayerUserInfo decode(const std::uint8_t* data, std::size_t size) {
    PlayerUserInfo info;
    std::size_t at = 0;
    const auto take = [&](std::size_t n) -> std::string_view {
        n = std::min(n, size - at);
        const std::string_view piece(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return piece;
    };
    while (at + 2 <= size) {
        const std::uint8_t keyByte = data[at++];
        std::string key = keyByte < 8 ? std::string(kKeys[keyByte]) : std::string(take(keyByte & 31));
        if (at >= size) break;
        const std::uint8_t kind = data[at++];
        if (kind % 2 == 0) {
            if (at >= size) break;
            const std::size_t length = data[at++];
            info[std::move(key)] = std::string(take(length));
        } else {
            if (size - at < sizeof(double)) break;
            double number = 0;
            std::memcpy(&number, data + at, sizeof(double));
            at += sizeof(double);
            info[std::move(key)] = number;
        }
    }
    return info;
}

void checkTrack(const NowPlayingTrack& track) {
    check(!track.title.empty());
    check(text::isValidUTF8(track.title) && text::isValidUTF8(track.artist));
    check(!text::hasMoreGraphemesThan(track.title, PlayerFieldPolicy::maxTextCharacters));
    check(track.artist.find('\x1f') == std::string::npos);
    if (track.duration) check(std::isfinite(*track.duration) && *track.duration >= 0 && *track.duration <= 1e7);
    check(std::isfinite(track.elapsedAtReference) && track.elapsedAtReference >= 0 && track.elapsedAtReference <= 1e7);
    if (track.trackID) check(track.trackID->size() <= PlayerFieldPolicy::maxIdentifierBytes);
    (void)track.identity();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PlayerUserInfo info = decode(data, size);
    const Date now{};
    if (const auto track = SpotifyNotification::snapshot(info, now).track) checkTrack(*track);
    if (const auto track = AppleMusicNotification::snapshot(info, now).track) checkTrack(*track);
    return 0;
}
