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
#include "fuzz/MPRISFuzzInput.hpp"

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
using fuzz::check;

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
struct Player {
    std::optional<std::string> desktopEntry;
    MPRISPlayerState state;
};

void readPlayer(fuzz::ByteReader& in, std::map<std::string, Player>& players) {
    const std::uint8_t head = in.byte();
    Player& player = players[std::string(kNames[head % std::size(kNames)])];
    if (head & 0x80) player.desktopEntry = in.text(in.byte());
    MPRISPropertyChange change;
    while (!in.done()) {
        const std::uint8_t target = in.byte();
        if (target == 0xfe) break;
        fuzz::readMPRISEntry(in, target, kProperties, change);
    }
    player.state.apply(change);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::ByteReader in{data, size};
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
