/*
 * Checks the writer by decoding what it writes. Each payload is wrapped as a stream line, fed to
 * SystemNowPlayingFeed, and the decoded state is compared field by field. Cases cover a full round
 * trip, identity against json, and bundle ids with browser parents. Others cover cut texts,
 * numbers left out, and the empty payload and null reply.
 */
#include "core/nowplaying/AdapterPayloadWriter.hpp"

#include "core/nowplaying/AdapterPayload.hpp"
#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "core/text/Base64.hpp"
#include "core/text/Graphemes.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

using Strings = std::vector<std::string>;

// Converts seconds to a Date through the reader's own conversion; value() throws when the time is
// out of range.
Date at(double seconds) {
    return AdapterPayload::dateFromEpochMicros(seconds * 1e6).value();
}

// The `now` given to the reader lies far from every positionReadAt, so a state that falls back to
// it is recognisable.
const Date kNow = at(1'800'000'000);

AdapterPlayerReport spotifyPlaying() {
    AdapterPlayerReport report;
    report.busName = "org.mpris.MediaPlayer2.spotify";
    report.desktopEntry = "spotify";
    // Position 83,500,000 µs reads back as 83.5 s.
    report.state.values = {
        {"PlaybackStatus", std::string("Playing")}, {"Position", std::int64_t{83'500'000}}, {"Rate", 1.0}};
    // Length 215,500,000 µs reads back as 215.5 s.
    report.state.metadata = {{"mpris:trackid", MPRISObjectPath{"/com/spotify/track/4uLU6hMCjMI75M1A2tKUQC"}},
                             {"mpris:length", std::uint64_t{215'500'000}},
                             {"xesam:title", std::string("Águas de Março")},
                             {"xesam:artist", Strings{"Elis Regina", "Tom Jobim"}},
                             {"xesam:album", std::string("Elis & Tom")}};
    report.positionReadAt = at(1'700'000'000.25);
    return report;
}

SystemNowPlayingState decoded(const AdapterPayloadWriter::Payload& payload) {
    SystemNowPlayingFeed feed;
    // A state event is required; any other fails the test and returns a default state.
    const auto event = feed.ingest(AdapterPayloadWriter::streamLine(payload), kNow);
    EXPECT_TRUE(event.isState()) << payload.json;
    return event.state.value_or(SystemNowPlayingState{});
}

TEST(AdapterPayloadWriterTest, APlayersReportReadsBackAsTheSameState) {
    AdapterPlayerReport report = spotifyPlaying();
    // Ten bytes, non-ASCII and control bytes among them, to see them survive Base64 both ways.
    report.artwork = AdapterArtwork{"image/png", text::base64Encode(std::string("\x89PNG\r\n\x1a\npx", 10))};
    const auto payload = AdapterPayloadWriter::payload(report, PlayerDirectory());
    const SystemNowPlayingState state = decoded(payload);
    EXPECT_EQ(state.bundleID, "com.spotify.client");
    // No parent: the bus name carries no instance suffix.
    EXPECT_EQ(state.parentBundleID, std::nullopt);
    EXPECT_EQ(state.title, "Águas de Março");
    // The two artists come back joined by a comma and a space.
    EXPECT_EQ(state.artist, "Elis Regina, Tom Jobim");
    EXPECT_EQ(state.album, "Elis & Tom");
    EXPECT_TRUE(state.isPlaying);
    EXPECT_EQ(state.duration, 215.5);
    EXPECT_EQ(state.elapsedAtReference, 83.5);
    EXPECT_EQ(state.referenceDate, at(1'700'000'000.25));
    EXPECT_EQ(state.playbackRate, 1.0);
    EXPECT_EQ(state.uniqueID, "spotify:track:4uLU6hMCjMI75M1A2tKUQC");
    EXPECT_EQ(state.artworkMimeType, "image/png");
    EXPECT_EQ(state.artworkData, (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 'p', 'x'}));

    // The same report read later differs only in its position read.
    report.state.values["Position"] = std::int64_t{90'000'000};
    report.positionReadAt = at(1'700'000'007);
    const auto later = AdapterPayloadWriter::payload(report, PlayerDirectory());
    // A new position and read time change json but not identity. Pausing changes identity, since
    // "playing" is written before identity is taken.
    EXPECT_NE(later.json, payload.json);
    EXPECT_EQ(later.identity, payload.identity);
    report.state.values["PlaybackStatus"] = std::string("Paused");
    EXPECT_NE(AdapterPayloadWriter::payload(report, PlayerDirectory()).identity, payload.identity);
    EXPECT_FALSE(decoded(AdapterPayloadWriter::payload(report, PlayerDirectory())).isPlaying);
}

TEST(AdapterPayloadWriterTest, BundleIdentifiersAndBrowserParents) {
    const struct {
        const char* busName;
        std::optional<std::string> desktopEntry;
        std::string bundleID;
        bool browser;
    } cases[] = {
        {"org.mpris.MediaPlayer2.spotify", std::nullopt, "com.spotify.client", false},
        {"org.mpris.MediaPlayer2.vlc.instance7", "vlc", "org.videolan.vlc", false},
        {"org.mpris.MediaPlayer2.chromium.instance1234", "google-chrome", "com.google.Chrome", true},
        {"org.mpris.MediaPlayer2.chromium.instance1234", "brave-browser.desktop", "com.brave.Browser", true},
        {"org.mpris.MediaPlayer2.chromium.instance1234", "chromium", "chromium", true},
        {"org.mpris.MediaPlayer2.chromium.instance9", std::nullopt, "mpris.chromium", true},
        {"org.mpris.MediaPlayer2.chromium", "google-chrome", "com.google.Chrome", false},
        {"org.mpris.MediaPlayer2.firefox.instance_1_23", "firefox", "org.mozilla.firefox", true},
        {"org.mpris.MediaPlayer2.mpv", "mpv", "mpv", false},
        {"org.mpris.MediaPlayer2.mpv.instance42", std::nullopt, "mpris.mpv", false},
        {"org.mpris.MediaPlayer2.mpv", "", "mpris.mpv", false},
        {"org.mpris.MediaPlayer2.mpv", ".desktop", ".desktop", false},
        {"org.mpris.MediaPlayer2.foo.instance", std::nullopt, "mpris.foo.instance", false},
        {"org.mpris.MediaPlayer2.x", std::string(600, 'd'), std::string(256, 'd'), false},
    };
    // browser is true only for a chromium or firefox name with an instance suffix. ".desktop"
    // alone is kept, and an empty entry falls back to the bus name. A bare ".instance" is not an
    // instance suffix, and a 600-character entry is cut to 256.
    for (const auto& c : cases) {
        AdapterPlayerReport report;
        report.busName = c.busName;
        report.desktopEntry = c.desktopEntry;
        // A title is set because a report without one decodes as cleared, and decoded needs a
        // state.
        report.state.metadata["xesam:title"] = std::string("T");
        const SystemNowPlayingState state = decoded(AdapterPayloadWriter::payload(report, PlayerDirectory()));
        EXPECT_EQ(state.bundleID, c.bundleID) << c.busName;
        EXPECT_EQ(state.parentBundleID, c.browser ? std::optional(c.bundleID) : std::nullopt) << c.busName;
        // appBundleID is the bundle id in every case, whether or not the parent is set to it.
        EXPECT_EQ(state.appBundleID(), c.bundleID) << c.busName;
    }
}

TEST(AdapterPayloadWriterTest, TextsAreCutAndNumbersATrackCannotHaveAreLeftOut) {
    AdapterPlayerReport report = spotifyPlaying();
    report.state.metadata["xesam:title"] = std::string(5000, 'a');
    // Two ill-formed bytes lead the album, and it still decodes to 1,000 graphemes.
    report.state.metadata["xesam:album"] = std::string("\xFF\xFE") + std::string(1500, 'b');
    report.state.metadata["xesam:artist"] = Strings(2000, "Ana");
    report.state.metadata["mpris:trackid"] = MPRISObjectPath{"/x/" + std::string(400, 'i')};
    // A negative length gives no duration, the largest uint64 position no elapsed time, and an
    // infinite rate no playbackRate. The reader then uses 0 s elapsed at kNow and rate 1.
    report.state.metadata["mpris:length"] = std::int64_t{-5};
    report.state.values["Position"] = std::numeric_limits<std::uint64_t>::max();
    report.state.values["Rate"] = std::numeric_limits<double>::infinity();
    const auto payload = AdapterPayloadWriter::payload(report, PlayerDirectory());
    const SystemNowPlayingState state = decoded(payload);
    EXPECT_EQ(text::graphemeCount(state.title), 1000u);
    EXPECT_EQ(text::graphemeCount(state.artist), 1000u);
    EXPECT_EQ(text::graphemeCount(state.album.value()), 1000u);
    EXPECT_EQ(state.uniqueID.value().size(), 256u);
    EXPECT_EQ(state.duration, std::nullopt);
    EXPECT_EQ(payload.json.find("elapsedTimeMicros"), std::string::npos);
    EXPECT_EQ(payload.json.find("timestampEpochMicros"), std::string::npos);
    EXPECT_EQ(state.elapsedAtReference, 0);
    EXPECT_EQ(state.referenceDate, kNow);
    EXPECT_EQ(payload.json.find("playbackRate"), std::string::npos);
    EXPECT_EQ(state.playbackRate, 1);
}

TEST(AdapterPayloadWriterTest, WithoutAPositionReadThereIsNoElapsedTime) {
    AdapterPlayerReport report = spotifyPlaying();
    report.positionReadAt.reset();
    const auto payload = AdapterPayloadWriter::payload(report, PlayerDirectory());
    // With no read time neither position field is written, so json and identity are the same text.
    EXPECT_EQ(payload.json, payload.identity);
    EXPECT_EQ(decoded(payload).elapsedAtReference, 0);
}

TEST(AdapterPayloadWriterTest, NobodyIsTheEmptyPayloadAndNull) {
    EXPECT_EQ(AdapterPayloadWriter::streamLine(AdapterPayloadWriter::empty()), R"({"payload":{},"diff":false})");
    SystemNowPlayingFeed feed;
    // An empty payload line and a null get reply both decode as cleared.
    EXPECT_TRUE(feed.ingest(AdapterPayloadWriter::streamLine(AdapterPayloadWriter::empty()), kNow).isCleared());
    EXPECT_EQ(AdapterPayloadWriter::getReply(std::nullopt), "null");
    EXPECT_TRUE(SystemNowPlayingFeed::parseGet(AdapterPayloadWriter::getReply(std::nullopt) + "\n", kNow).isCleared());
    const auto payload = AdapterPayloadWriter::payload(spotifyPlaying(), PlayerDirectory());
    const auto reply = SystemNowPlayingFeed::parseGet(AdapterPayloadWriter::getReply(payload) + "\n", kNow);
    ASSERT_TRUE(reply.isState());
    EXPECT_EQ(reply.state->title, "Águas de Março");
    // A player without a title reports, and the reader finds nothing to show.
    AdapterPlayerReport untitled;
    // The untitled player still gets a payload with a bundle id and "playing", yet the reader
    // reports cleared.
    untitled.busName = "org.mpris.MediaPlayer2.mpv";
    EXPECT_TRUE(
        feed.ingest(AdapterPayloadWriter::streamLine(AdapterPayloadWriter::payload(untitled, PlayerDirectory())), kNow)
            .isCleared());
}

}  // namespace
}  // namespace kelo
