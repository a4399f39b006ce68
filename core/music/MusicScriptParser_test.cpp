/*
 * Checks MusicScriptParser against hand-built replies. The tests cover number reading (decimal
 * commas, units, limits), reply shapes from five to nine fields, text cutting, and the round trip
 * through `compose`. Each reply is joined with "\x1f", the same character as the parser's
 * separator, and parsed at one fixed `now`.
 */
#include "core/music/MusicScriptParser.hpp"

#include "core/text/Strings.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A fixed instant, so `referenceDate` on every parsed track compares equal to the expected tracks.
const Date now = Date{} + std::chrono::seconds(1'700'000'000);

std::string reply(std::vector<std::string> fields) {
    return text::join(fields, "\x1f");
}

// A Music reply (seconds) with the given duration and position fields.
std::string musicReply(std::string duration, std::string position) {
    // Only the duration and position change; the state and title are valid, so every case yields a
    // track.
    return reply({"playing", "Wave", "Tom Jobim", "Wave", std::move(duration), std::move(position), "ID1", ""});
}

TEST(MusicScriptParserTest, NumbersInTheReply) {
    struct Case {
        std::string duration;
        std::string position;
        bool milliseconds;
        std::optional<double> expectedDuration;
        double expectedPosition;
    };
    // "215,5" in milliseconds gives 0.2155 s. A length of 5e-324 ms turns to 0 in the unit change
    // and reads as absent, while the same 5e-324 as a position is kept. "1e1" as a position reads
    // as 10.
    const Case cases[] = {
        {"215,5", "12,25", false, 215.5, 12.25},  // decimal comma
        {"215,5", "12.25", true, 0.2155, 12.25},  // only the duration is in milliseconds
        {"215500", "0", true, 215.5, 0},
        {" 215.5\t", " 3 ", false, 215.5, 3},  // spaces and tabs around
        {"0", "abc", false, std::nullopt, 0},  // a zero length is no length
        {"-5", "-5", false, std::nullopt, 0},
        {"abc", "", false, std::nullopt, 0},
        {"", "", false, std::nullopt, 0},
        {"+1", "+2", false, 1.0, 2},
        {"1.234,5", "1,5,", false, std::nullopt, 0},  // grouping reads as no number
        {"12 s", "1e1", false, std::nullopt, 10},
        // Numbers no track can have are unreadable (they would poison the lyrics key).
        {"inf", "inf", false, std::nullopt, 0},
        {"nan", "NaN", false, std::nullopt, 0},
        {"1e300", "1e300", false, std::nullopt, 0},
        {"1e400", "1e400", false, std::nullopt, 0},
        {"10000000", "10000000", false, 1e7, 1e7},
        {"10000001", "10000000.5", false, std::nullopt, 0},
        {"1e10", "0", true, 1e7, 0},
        {"1e11", "0", true, std::nullopt, 0},
        {"5e-324", "5e-324", true, std::nullopt, 5e-324},  // a length that vanishes in the unit change
    };
    for (const Case& c : cases) {
        const auto track =
            MusicScriptParser::parse(musicReply(c.duration, c.position), "com.apple.Music", c.milliseconds, now).track;
        // Every case must produce a track, so a failure here points at the reply shape, not at the
        // numbers.
        ASSERT_TRUE(track) << c.duration;
        EXPECT_EQ(track->duration, c.expectedDuration) << "duration " << c.duration;
        // The position is a plain double defaulting to 0, so a rejected number shows up as 0
        // rather than as absence.
        EXPECT_DOUBLE_EQ(track->elapsedAtReference, c.expectedPosition) << "position " << c.position;
    }
}

TEST(MusicScriptParserTest, FieldsAndShapes) {
    NowPlayingTrack spotify;
    spotify.title = "Wave";
    spotify.artist = "Tom Jobim";
    spotify.album = "Wave";
    spotify.duration = 215.5;
    spotify.isPlaying = true;
    spotify.elapsedAtReference = 12.5;
    spotify.referenceDate = now;
    spotify.sourceBundleID = "com.spotify.client";
    spotify.trackID = "spotify:track:abc";
    spotify.artworkURL = "https://i.scdn.co/image/ab67";

    // A six-field reply stops before the id and artwork fields, so both stay unset.
    NowPlayingTrack six = spotify;  // six fields: no id, no artwork
    six.trackID.reset();
    six.artworkURL.reset();

    // Empty duration and position fields give no length and a position of 0; "paused" clears
    // isPlaying.
    NowPlayingTrack bare = six;  // empty artist and album, paused
    bare.artist = "";
    bare.album.reset();
    bare.duration.reset();
    bare.elapsedAtReference = 0;
    bare.isPlaying = false;

    // Spaces are kept as they are in the title and the artist; no trimming happens there.
    NowPlayingTrack spaces = bare;
    spaces.title = "   ";
    spaces.artist = " Tom ";

    NowPlayingTrack missingArt = spotify;
    missingArt.artworkURL.reset();

    struct Case {
        const char* name;
        std::string reply;
        std::optional<NowPlayingTrack> expected;
    };
    // The expected tracks carry a duration of 215.5 because each reply is parsed with
    // durationIsMilliseconds true, so "215500" is divided by 1000.
    const Case cases[] = {
        {"eight fields",
         reply({"playing", "Wave", "Tom Jobim", "Wave", "215500", "12.5", "spotify:track:abc",
                "https://i.scdn.co/image/ab67"}),
         spotify},
        {"state trimmed and in any case; id and artwork trimmed of line breaks",
         reply({" PLAYING\t", "Wave", "Tom Jobim", "Wave", "215500", "12,5", " spotify:track:abc\n",
                "https://i.scdn.co/image/ab67\r\n"}),
         spotify},
        {"fields after the eighth are ignored",
         reply({"playing", "Wave", "Tom Jobim", "Wave", "215500", "12.5", "spotify:track:abc",
                "https://i.scdn.co/image/ab67", "extra"}),
         spotify},
        {"six fields", reply({"playing", "Wave", "Tom Jobim", "Wave", "215500", "12.5"}), six},
        {"seven fields", reply({"playing", "Wave", "Tom Jobim", "Wave", "215500", "12.5", "spotify:track:abc"}),
         [&] {
             NowPlayingTrack t = spotify;
             t.artworkURL.reset();
             return t;
         }()},
        {"missing value is no artwork",
         reply({"playing", "Wave", "Tom Jobim", "Wave", "215500", "12.5", "spotify:track:abc", "missing value"}),
         missingArt},
        {"empty fields", reply({"paused", "Wave", "", "", "", "", "", ""}), bare},
        {"a title of spaces is a title", reply({"paused", "   ", " Tom ", "", "", "", "", ""}), spaces},
        {"five fields", reply({"playing", "Wave", "Tom Jobim", "Wave", "215500"}), std::nullopt},
        {"stopped", "stopped", std::nullopt},
        {"empty", "", std::nullopt},
        {"eight empty fields", reply({"", "", "", "", "", "", "", ""}), std::nullopt},
        {"unknown state", reply({"stopped", "Wave", "", "", "", "", "", ""}), std::nullopt},
        {"empty title", reply({"playing", "", "Tom Jobim", "", "", "", "", ""}), std::nullopt},
    };
    for (const Case& c : cases) {
        // The bundle id passed here becomes sourceBundleID, which matches "com.spotify.client" in
        // the expected tracks.
        EXPECT_EQ(MusicScriptParser::parse(c.reply, "com.spotify.client", true, now).track, c.expected) << c.name;
    }
}

TEST(MusicScriptParserTest, ComposedRepliesKeepEightFields) {
    // The title holds the separator and the artist holds '\x1e'; compose must turn both into
    // spaces.
    PlayerReplyFields fields{"playing",
                             "A\x1f"
                             "B",
                             "Art\x1eist",
                             "",
                             "215500",
                             "1.5",
                             "spotify:track:x",
                             ""};
    const std::string text = MusicScriptParser::compose(fields);
    EXPECT_EQ(text, reply({"playing", "A B", "Art ist", "", "215500", "1.5", "spotify:track:x", ""}));
    // Eight fields after the split shows that the inner separator did not add a field.
    EXPECT_EQ(text::split(text, '\x1f').size(), 8u);
    const auto track = MusicScriptParser::parse(text, "com.spotify.client", true, now).track;
    ASSERT_TRUE(track);
    EXPECT_EQ(track->title, "A B");
    EXPECT_EQ(track->trackID, "spotify:track:x");
    // Eight empty fields joined give seven separators and nothing else.
    EXPECT_EQ(MusicScriptParser::compose({}), std::string(7, '\x1f'));
}

TEST(MusicScriptParserTest, LongAndBrokenTextsAreCut) {
    // Each text is longer than its cut: 5000 for the title, 400 for the id, and over 3000 for the
    // artwork.
    const std::string title(5000, 'a');
    const std::string id(400, 'i');
    const std::string art = "https://x/" + std::string(3000, 'p');
    const auto track = MusicScriptParser::parse(reply({"playing", title, std::string("\xc3", 1), "", "", "", id, art}),
                                                "com.spotify.client", true, now)
                           .track;
    ASSERT_TRUE(track);
    EXPECT_EQ(track->title.size(), 1000u);
    // A lone lead byte is not valid UTF-8, and it comes back as one replacement character.
    EXPECT_EQ(track->artist, "\uFFFD");
    EXPECT_EQ(track->trackID->size(), 256u);
    EXPECT_EQ(track->artworkURL->size(), 2048u);
    // A cut never splits a character.
    std::string accents;
    // Two hundred repeats make 1000 bytes, far beyond the id's 256-byte cut.
    for (int i = 0; i < 200; ++i) accents += "ção";
    const auto cut =
        MusicScriptParser::parse(reply({"playing", "T", "", "", "", "", accents, ""}), "com.spotify.client", true, now)
            .track;
    ASSERT_TRUE(cut);
    EXPECT_LE(cut->trackID->size(), 256u);
    // 51 whole repeats take 255 bytes; the next 'ç' would need 257, so a cut on a character
    // boundary lands at 255, a multiple of 5.
    EXPECT_EQ(cut->trackID->size() % 5, 0u);  // "ção" is five bytes
}

}  // namespace
}  // namespace kelo
