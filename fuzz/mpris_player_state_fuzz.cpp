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

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using namespace kelo;

constexpr std::string_view kProperties[] = {"PlaybackStatus", "Position", "CanSeek", "CanControl", "Metadata"};
constexpr std::string_view kMetadata[] = {"mpris:trackid", "mpris:length", "xesam:title",
                                          "xesam:artist",  "xesam:album",  "mpris:artUrl"};

void check(bool condition) {
    if (!condition) std::abort();
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string text(std::size_t n) {
        n = std::min(n, size - std::min(at, size));
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
    template <typename T>
    T number() {
        T value{};
        if (size - std::min(at, size) < sizeof(T)) {
            at = size;
            return value;
        }
        std::memcpy(&value, data + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
};

MPRISValue readValue(Reader& in, std::uint8_t type) {
    switch (type % 8) {
        case 0:
            return std::monostate{};
        case 1:
            return (in.byte() & 1) != 0;
        case 2:
            return in.number<std::int64_t>();
        case 3:
            return in.number<std::uint64_t>();
        case 4:
            return in.number<double>();
        case 5:
            return in.text(in.byte());
        case 6:
            return MPRISObjectPath{in.text(in.byte())};
        default: {
            std::vector<std::string> list(in.byte() % 16);
            for (std::string& item : list) item = in.text(in.byte());
            return list;
        }
    }
}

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
    Reader in{data, size};
    MPRISPlayerState state;
    MPRISPropertyChange change;
    int entries = 0;
    while (!in.done()) {
        const std::uint8_t target = in.byte();
        const bool isMetadata = target % 2 == 1;
        const std::size_t pick = target / 2;
        std::string name;
        if (isMetadata) {
            name = pick < std::size(kMetadata) ? std::string(kMetadata[pick]) : in.text(target & 15);
        } else {
            name = pick < std::size(kProperties) ? std::string(kProperties[pick]) : in.text(target & 15);
        }
        const std::uint8_t type = in.byte();
        if (type == 0xff) {
            change.invalidated.push_back(name);
        } else if (isMetadata) {
            if (!change.metadata) change.metadata.emplace();
            (*change.metadata)[name] = readValue(in, type);
        } else if (name == "Metadata") {
            change.metadata.emplace();  // a Metadata of another type counts as an empty map
        } else {
            change.values[name] = readValue(in, type);
        }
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
