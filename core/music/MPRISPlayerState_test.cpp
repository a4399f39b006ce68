/*
 * Checks MPRISPlayerState against hand-built property reports. It covers the notification user
 * info and query reply for a playing track, track-id conversion, the type and range checks on each
 * value, the merging done by apply, and the caps that keep a peer's long or control-laden texts in
 * bounds. Most tests set one field in a fresh state and compare a reader's result case by case.
 * Two tests feed the output through SpotifyNotification::snapshot or MusicScriptParser to check it
 * reads back as the same track.
 */
#include "core/music/MPRISPlayerState.hpp"

#include "core/music/PlayerFieldPolicy.hpp"
#include "core/text/Graphemes.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Strings = std::vector<std::string>;

// Builds a report as apply receives it; the defaults give a report with no Metadata and nothing
// invalidated.
MPRISPropertyChange change(MPRISValueMap values, std::optional<MPRISValueMap> metadata = std::nullopt,
                           std::vector<std::string> invalidated = {}) {
    MPRISPropertyChange c;
    c.values = std::move(values);
    c.metadata = std::move(metadata);
    c.invalidated = std::move(invalidated);
    return c;
}

// A full report for a playing track. Position is int64 83'500'000 µs, which is 83.5 s;
// mpris:length is uint64 215'500'000 µs, which is 215.5 s; and the artist list has two names.
MPRISPlayerState spotifyPlaying() {
    MPRISPlayerState state;
    state.apply(
        change({{"PlaybackStatus", std::string("Playing")}, {"Position", std::int64_t{83'500'000}}, {"CanSeek", true}},
               MPRISValueMap{{"mpris:trackid", MPRISObjectPath{"/com/spotify/track/4uLU6hMCjMI75M1A2tKUQC"}},
                             {"mpris:length", std::uint64_t{215'500'000}},
                             {"xesam:title", std::string("Águas de Março")},
                             {"xesam:artist", Strings{"Elis Regina", "Tom Jobim"}},
                             {"xesam:album", std::string("Elis & Tom")},
                             {"mpris:artUrl", std::string("https://i.scdn.co/image/ab67")}}));
    return state;
}

TEST(MPRISPlayerStateTest, SpotifysPropertiesBecomeItsNotificationAndItsQueryReply) {
    const MPRISPlayerState state = spotifyPlaying();
    // Duration is 215.5 s times 1000, giving 215'500.0 ms; Playback Position stays 83.5 s; the
    // track path becomes the spotify: form.
    const PlayerUserInfo expected{{"Player State", std::string("playing")},
                                  {"Name", std::string("Águas de Março")},
                                  {"Artist", std::string("Elis Regina, Tom Jobim")},
                                  {"Album", std::string("Elis & Tom")},
                                  {"Duration", 215'500.0},
                                  {"Playback Position", 83.5},
                                  {"Track ID", std::string("spotify:track:4uLU6hMCjMI75M1A2tKUQC")}};
    EXPECT_EQ(state.userInfo(), expected);

    // The eight reply fields in order; the duration here is the integer millisecond text "215500".
    const PlayerReplyFields fields{"playing",
                                   "Águas de Março",
                                   "Elis Regina, Tom Jobim",
                                   "Elis & Tom",
                                   "215500",
                                   "83.5",
                                   "spotify:track:4uLU6hMCjMI75M1A2tKUQC",
                                   "https://i.scdn.co/image/ab67"};
    EXPECT_EQ(state.replyFields(true), fields);
    // Another player's length is given in seconds.
    EXPECT_EQ(state.replyFields(false).duration, "215.5");

    // The notification reads back as the track the player shows.
    const auto snapshot = SpotifyNotification::snapshot(state.userInfo(), Date{});
    ASSERT_FALSE(snapshot.isNothing());
    // The millisecond Duration of the user info reads back as 215.5 seconds.
    EXPECT_EQ(snapshot.track->duration, 215.5);
    EXPECT_EQ(snapshot.track->trackID, "spotify:track:4uLU6hMCjMI75M1A2tKUQC");
    // The composed reply is parsed back with the same true flag and yields the same length, with
    // the position as elapsed time.
    const auto parsed =
        MusicScriptParser::parse(MusicScriptParser::compose(fields), "com.spotify.client", true, Date{});
    EXPECT_EQ(parsed.track->duration, 215.5);
    EXPECT_EQ(parsed.track->elapsedAtReference, 83.5);
}

TEST(MPRISPlayerStateTest, TrackIDs) {
    struct Case {
        MPRISValue value;
        std::optional<std::string> id;
        std::optional<std::string> path;
    };
    // Each case sets only mpris:trackid and checks both readers. NoTrack, and values not stored as
    // object paths, give nothing for either reader.
    const Case cases[] = {
        {MPRISObjectPath{"/com/spotify/track/abc"}, "spotify:track:abc", "/com/spotify/track/abc"},
        {MPRISObjectPath{"/com/spotify/episode/xyz"}, "spotify:episode:xyz", "/com/spotify/episode/xyz"},
        // Not Spotify's shape: the path as it stands.
        {MPRISObjectPath{"/com/spotify/track"}, "/com/spotify/track", "/com/spotify/track"},
        {MPRISObjectPath{"/com/spotify/a/b/c"}, "/com/spotify/a/b/c", "/com/spotify/a/b/c"},
        {MPRISObjectPath{"/org/mpris/MediaPlayer2/Track/3"}, "/org/mpris/MediaPlayer2/Track/3",
         "/org/mpris/MediaPlayer2/Track/3"},
        {MPRISObjectPath{std::string(MPRISPlayerState::noTrack)}, std::nullopt, std::nullopt},
        // A text is not an object path.
        {std::string("spotify:track:abc"), std::nullopt, std::nullopt},
        {std::int64_t{3}, std::nullopt, std::nullopt},
    };
    // A fresh state per case, so no earlier case's metadata is left behind.
    for (const Case& c : cases) {
        MPRISPlayerState state;
        state.metadata["mpris:trackid"] = c.value;
        EXPECT_EQ(state.trackID(), c.id);
        EXPECT_EQ(state.trackPath(), c.path);
    }
}

TEST(MPRISPlayerStateTest, ValuesOfTheWrongTypeCountAsAbsent) {
    MPRISPlayerState state;
    // Each value holds a variant alternative other than the one its reader takes: an integer
    // status, a double Position, a text CanSeek, a list title, a text artist, a monostate album, a
    // double length and an object-path artwork URL.
    state.apply(change({{"PlaybackStatus", std::int64_t{1}}, {"Position", 12.5}, {"CanSeek", std::string("true")}},
                       MPRISValueMap{{"xesam:title", Strings{"lista"}},
                                     {"xesam:artist", std::string("um texto, não uma lista")},
                                     {"xesam:album", std::monostate{}},
                                     {"mpris:length", 215.5},
                                     {"mpris:artUrl", MPRISObjectPath{"/x"}}}));
    // With every field unreadable, the user info has no keys at all, and the reply keeps its eight
    // positions with state "paused" and the rest empty.
    EXPECT_EQ(state.userInfo(), PlayerUserInfo{});
    EXPECT_EQ(state.replyFields(true), (PlayerReplyFields{"paused", "", "", "", "", "", "", ""}));
    EXPECT_EQ(state.flag("CanSeek"), std::nullopt);
    // Either integer kind is a count of microseconds.
    state.values["Position"] = std::int64_t{2'000'000};
    state.metadata["mpris:length"] = std::int64_t{3'000'000};
    EXPECT_EQ(state.positionSeconds(), 2.0);
    EXPECT_EQ(state.lengthSeconds(), 3.0);
}

TEST(MPRISPlayerStateTest, NumbersThatCannotBeATracksAreUnreadable) {
    struct Case {
        MPRISValue micros;
        std::optional<double> seconds;
    };
    // 10'000'000'000'000 µs is 1e7 s, the largest value accepted. One microsecond more, any
    // negative count and the largest uint64 are all rejected.
    const Case cases[] = {
        {std::int64_t{0}, 0.0},
        {std::int64_t{-1}, std::nullopt},
        {std::int64_t{10'000'000'000'000}, 1e7},
        {std::int64_t{10'000'000'000'001}, std::nullopt},
        {std::numeric_limits<std::int64_t>::min(), std::nullopt},
        {std::numeric_limits<std::uint64_t>::max(), std::nullopt},
    };
    for (const Case& c : cases) {
        MPRISPlayerState state;
        state.values["Position"] = c.micros;
        state.metadata["mpris:length"] = c.micros;
        EXPECT_EQ(state.positionSeconds(), c.seconds);
        EXPECT_EQ(state.lengthSeconds(), c.seconds);
        // An unreadable length drops the Duration key, and an unreadable position leaves the
        // reply's position empty.
        EXPECT_EQ(state.userInfo().count("Duration"), c.seconds ? 1u : 0u);
        EXPECT_EQ(state.replyFields(true).position.empty(), !c.seconds);
    }
}

TEST(MPRISPlayerStateTest, RatesAreReadOnlyWhenAPlayerCouldPlayAtThem) {
    struct Case {
        MPRISValue rate;
        std::optional<double> read;
    };
    // 1000.0 passes and 1000.5 does not. Negative rates such as -2.0 pass while -1e300 does not,
    // and zero passes. NaN and infinity are rejected, and an int64 1 is not read even though its
    // value would pass.
    const Case cases[] = {
        {1.0, 1.0},
        {0.5, 0.5},
        {-2.0, -2.0},
        {0.0, 0.0},
        {1000.0, 1000.0},
        {1000.5, std::nullopt},
        {-1e300, std::nullopt},
        {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
        {std::int64_t{1}, std::nullopt},  // a rate is a double on the wire
    };
    for (const Case& c : cases) {
        MPRISPlayerState state;
        state.values["Rate"] = c.rate;
        EXPECT_EQ(state.rate(), c.read);
    }
    // A state with no Rate at all also gives nothing.
    EXPECT_EQ(MPRISPlayerState().rate(), std::nullopt);
}

TEST(MPRISPlayerStateTest, StatesAsTheQueryScriptAnswersThem) {
    // Matching ignores case, and any status other than playing or stopped, or no status at all,
    // answers "paused".
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"Playing", "playing"}, {"Paused", "paused"},    {"Stopped", "stopped"},
        {"playing", "playing"}, {"Buffering", "paused"}, {std::nullopt, "paused"},
    };
    for (const auto& [status, reply] : cases) {
        MPRISPlayerState state;
        if (status) state.values["PlaybackStatus"] = *status;
        EXPECT_EQ(state.replyState(), reply) << status.value_or("(none)");
    }
}

TEST(MPRISPlayerStateTest, ChangesMergeAndInvalidatedPropertiesAreForgotten) {
    MPRISPlayerState state = spotifyPlaying();
    // A signal with only the status keeps the track.
    state.apply(change({{"PlaybackStatus", std::string("Paused")}}));
    EXPECT_EQ(state.replyState(), "paused");
    EXPECT_EQ(state.title(), "Águas de Março");
    // A new Metadata replaces the whole map.
    state.apply(change({}, MPRISValueMap{{"xesam:title", std::string("Wave")}}));
    EXPECT_EQ(state.title(), "Wave");
    EXPECT_EQ(state.album(), std::nullopt);
    // Invalidating Metadata clears its map and invalidating Position erases that key;
    // PlaybackStatus and CanSeek, not named, survive.
    state.apply(change({}, std::nullopt, {"Metadata", "Position"}));
    EXPECT_EQ(state.title(), std::nullopt);
    EXPECT_EQ(state.positionSeconds(), std::nullopt);
    EXPECT_EQ(state.replyState(), "paused");
    EXPECT_EQ(state.flag("CanSeek"), true);
}

TEST(MPRISPlayerStateTest, APeersTextsAreCappedAndKeepTheReplyAtEightFields) {
    MPRISPlayerState state;
    state.values["PlaybackStatus"] = std::string("Playing");
    // 5000 ASCII 'a's take one byte per grapheme, so the capped Name's byte size equals
    // maxTextCharacters.
    state.metadata["xesam:title"] = std::string(5000, 'a');
    // 100'000 names, each ending in a control character. artist() stops joining once past the cap,
    // and the result has exactly maxTextCharacters graphemes.
    state.metadata["xesam:artist"] = Strings(100'000, std::string("Artista\x1f"));
    // Control characters in a text come out as single spaces, giving "um dois três".
    state.metadata["xesam:album"] = std::string("um\x1e"
                                                "dois\x1ftrês");
    state.metadata["mpris:artUrl"] = std::string(10'000, 'u');
    // The path converts to the spotify: form and is then cut to maxIdentifierBytes.
    state.metadata["mpris:trackid"] = MPRISObjectPath{"/com/spotify/track/" + std::string(1000, 'x')};
    const PlayerUserInfo info = state.userInfo();
    EXPECT_EQ(std::get<std::string>(info.at("Name")).size(), PlayerFieldPolicy::maxTextCharacters);
    EXPECT_EQ(text::graphemeCount(std::get<std::string>(info.at("Artist"))), PlayerFieldPolicy::maxTextCharacters);
    EXPECT_EQ(std::get<std::string>(info.at("Album")), "um dois três");
    EXPECT_EQ(std::get<std::string>(info.at("Track ID")).size(), PlayerFieldPolicy::maxIdentifierBytes);

    const std::string reply = MusicScriptParser::compose(state.replyFields(true));
    // Seven separators mean exactly eight fields, so nothing in the peer's texts added a field.
    EXPECT_EQ(std::count(reply.begin(), reply.end(), MusicScriptParser::separator), 7);
    const auto track = MusicScriptParser::parse(reply, "com.spotify.client", true, Date{}).track;
    ASSERT_TRUE(track);
    // The 10'000-byte artwork URL survives the round trip, cut to maxArtworkURLBytes.
    EXPECT_EQ(track->artworkURL->size(), PlayerFieldPolicy::maxArtworkURLBytes);
}

}  // namespace
}  // namespace kelo
