// The adapter's side: up to four MPRIS players, their properties decoded from
// bytes, told to the election, and the elected one written as a payload that
// the reader must always decode. The first byte of each player block picks its
// bus name (low bits) and says whether a DesktopEntry text follows (high bit);
// then entries as in mpris_player_state: a target byte (even: a player
// property, odd: a metadata key; past the names read here a name of
// (byte & 15) bytes follows), a type byte (one per MPRISValue alternative,
// 0xff invalidates) and the value. A target byte of 0xfe ends the block.
#include "core/music/MPRISPlayerState.hpp"
#include "core/music/PlayerDirectory.hpp"
#include "core/music/PlayerFieldPolicy.hpp"
#include "core/nowplaying/AdapterArtwork.hpp"
#include "core/nowplaying/AdapterElection.hpp"
#include "core/nowplaying/AdapterPayloadWriter.hpp"
#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

namespace {

using namespace kelo;

constexpr std::string_view kNames[] = {
    "org.mpris.MediaPlayer2.spotify",
    "org.mpris.MediaPlayer2.chromium.instance1234",
    "org.mpris.MediaPlayer2.firefox.instance_1_2",
    "org.mpris.MediaPlayer2.vlc.instance99",
    "org.mpris.MediaPlayer2.mpv",
    "org.mpris.MediaPlayer2.",
    "org.mpris.MediaPlayer2.x.instance",
    "org.mpris.MediaPlayer2.chromium",
};
constexpr std::string_view kProperties[] = {"PlaybackStatus", "Position", "Rate", "CanPlay", "Metadata"};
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

struct Player {
    std::optional<std::string> desktopEntry;
    MPRISPlayerState state;
};

void readPlayer(Reader& in, std::map<std::string, Player>& players) {
    const std::uint8_t head = in.byte();
    Player& player = players[std::string(kNames[head % std::size(kNames)])];
    if (head & 0x80) player.desktopEntry = in.text(in.byte());
    MPRISPropertyChange change;
    while (!in.done()) {
        const std::uint8_t target = in.byte();
        if (target == 0xfe) break;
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
            change.metadata.emplace();
        } else {
            change.values[name] = readValue(in, type);
        }
    }
    player.state.apply(change);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    std::map<std::string, Player> players;
    AdapterElection election;
    const PlayerDirectory directory;
    const Date readAt = Date{} + std::chrono::seconds(1'700'000'000);
    const Date now = readAt + std::chrono::seconds(5);
    SystemNowPlayingFeed feed;
    for (int block = 0; block < 8 && !in.done(); ++block) {
        readPlayer(in, players);
        for (const auto& [name, player] : players) {
            const auto title = player.state.title();
            election.update(name, AdapterElection::status(player.state.replyState()), title && !title->empty());
        }
        const auto elected = election.elect();
        AdapterPayloadWriter::Payload payload = AdapterPayloadWriter::empty();
        std::optional<MPRISPlayerState> shown;
        if (elected) {
            const Player& player = players.at(*elected);
            AdapterPlayerReport report{*elected, player.desktopEntry, player.state, readAt, std::nullopt};
            if (const auto url = player.state.artworkURL()) {
                if (const auto path = AdapterArtwork::filePath(*url)) {
                    check(!path->empty() && path->front() == '/' && path->find('\0') == std::string::npos);
                }
            }
            payload = AdapterPayloadWriter::payload(report, directory);
            shown = player.state;
            check(text::isValidUTF8(payload.json));
        }
        // Whatever was written reads back: a state with the player's own texts, or nothing.
        const auto event = feed.ingest(AdapterPayloadWriter::streamLine(payload), now);
        check(!event.isInvalid());
        const auto reply = SystemNowPlayingFeed::parseGet(AdapterPayloadWriter::getReply(payload), now);
        check(!reply.isInvalid());
        check(reply.isState() == event.isState());
        if (event.isState()) {
            const SystemNowPlayingState& state = *event.state;
            check(shown && state.title == shown->title().value_or(""));
            check(!text::hasMoreGraphemesThan(state.title, PlayerFieldPolicy::maxTextCharacters));
            check(!text::hasMoreGraphemesThan(state.artist, PlayerFieldPolicy::maxTextCharacters));
            check(!state.bundleID.empty() && state.bundleID.size() <= PlayerFieldPolicy::maxIdentifierBytes);
            if (state.uniqueID) check(state.uniqueID->size() <= PlayerFieldPolicy::maxIdentifierBytes);
            if (state.duration) check(std::isfinite(*state.duration) && *state.duration > 0 && *state.duration <= 1e7);
            check(std::isfinite(state.elapsedAtReference) && state.elapsedAtReference >= 0 &&
                  state.elapsedAtReference <= 1e7);
            check(std::isfinite(state.playbackRate) && std::abs(state.playbackRate) <= PlayerFieldPolicy::maxRate);
            check(state.isPlaying == (shown->replyState() == "playing"));
        } else {
            check(!shown || shown->title().value_or("").empty());
        }
    }
    return 0;
}
