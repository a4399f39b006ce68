/*
 * Tests SystemNowPlayingFeed. Tables of stream lines check merging, diffs, clears and invalid
 * lines against a short text rendering of each event. Single-member payloads built over a valid
 * report check how duration, position, timestamp, artwork and the other members are read. A table
 * of get outputs checks parseGet's trimming and the shapes it accepts.
 */
#include "core/nowplaying/SystemNowPlayingFeed.hpp"

#include "core/nowplaying/AdapterPayload.hpp"
#include "core/support/Bytes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelo {
namespace {

// Converts seconds to a Date through the adapter's own epoch-microsecond conversion, so expected
// times match how the feed builds them. value() throws if the conversion gives nothing.
Date feedTime(double seconds) {
    return AdapterPayload::dateFromEpochMicros(seconds * 1e6).value();
}

// Passed as now to every call, so a reference date equal to it means the payload gave no usable
// timestamp.
const Date kFeedNow = feedTime(1'800'000'000);

// A compact picture of an event, so a table can say what each line should give.
std::string describe(const SystemNowPlayingEvent& event) {
    switch (event.kind) {
        case SystemNowPlayingEvent::Kind::invalid:
            return "invalid: " + event.reason;
        case SystemNowPlayingEvent::Kind::cleared:
            return "cleared";
        case SystemNowPlayingEvent::Kind::state:
            break;
    }
    const auto& s = *event.state;
    // An absent album prints "-", while an empty artist prints nothing, which gives the double
    // space in many expectations.
    return s.bundleID + " | " + s.title + " | " + s.artist + " | " + (s.album ? *s.album : "-") + " | " +
           (s.isPlaying ? "playing" : "paused");
}

// A full report (diff false) with the required keys plus artist and album, used as the known state
// at the start of a sequence.
const char* kFull =
    R"({"payload":{"bundleIdentifier":"org.mpris.mpv","title":"Song","artist":"Ana","album":"LP","playing":true},"diff":false})";

// A diff of exactly true merges into the previous payload. Any other diff, whether a string, a
// number or missing, replaces it. A null in a diff removes the key, and a full payload drops its
// null members.
TEST(SystemNowPlayingFeedTest, MergeDiffAndClearSequences) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> steps;  // line, what it gives
    } cases[] = {
        {"a first diff merges into the empty state",
         {{R"({"payload":{"bundleIdentifier":"a.b","playing":true},"diff":true})", "cleared"},
          {R"({"payload":{"title":"T"},"diff":true})", "a.b | T |  | - | playing"}}},
        {"a removed title clears, and a new one brings the rest back",
         {{kFull, "org.mpris.mpv | Song | Ana | LP | playing"},
          {R"({"payload":{"title":null},"diff":true})", "cleared"},
          {R"({"payload":{"title":"Next","playing":false},"diff":true})", "org.mpris.mpv | Next | Ana | LP | paused"}}},
        {"an empty full payload empties the state",
         {{kFull, "org.mpris.mpv | Song | Ana | LP | playing"},
          {R"({"payload":{},"diff":false})", "cleared"},
          {R"({"payload":{"title":"T"},"diff":true})", "cleared"}}},
        {"invalid lines leave the merged state alone",
         {{kFull, "org.mpris.mpv | Song | Ana | LP | playing"},
          {"not json", "invalid: linha não é JSON"},
          {"", "invalid: linha não é JSON"},
          {"{\"payload\":{\"title\":\"\xFF\"},\"diff\":true}", "invalid: linha não é JSON"},
          {R"({"payload":null})", "invalid: JSON sem payload"},
          {R"({"payload":"x","diff":true})", "invalid: JSON sem payload"},
          {R"({"diff":true})", "invalid: JSON sem payload"},
          {"[]", "invalid: JSON sem payload"},
          {"null", "invalid: JSON sem payload"},
          {R"({"payload":{"playing":false},"diff":true})", "org.mpris.mpv | Song | Ana | LP | paused"}}},
        {"a diff that is not the Boolean true replaces",
         {{kFull, "org.mpris.mpv | Song | Ana | LP | playing"},
          {R"({"payload":{"playing":false},"diff":"true"})", "cleared"},
          {kFull, "org.mpris.mpv | Song | Ana | LP | playing"},
          {R"({"payload":{"playing":false},"diff":1})", "cleared"},
          {kFull, "org.mpris.mpv | Song | Ana | LP | playing"},
          {R"({"payload":{"playing":false}})", "cleared"}}},
        {"a full payload drops its null members; a diff null removes the key",
         {{R"({"payload":{"bundleIdentifier":"x","title":"T","playing":true,"artist":null,"album":"A"}})",
           "x | T |  | A | playing"},
          {R"({"payload":{"album":null},"diff":true})", "x | T |  | - | playing"},
          {R"({"payload":{"album":null,"unknownKey":null},"diff":true})", "x | T |  | - | playing"}}},
        {"other top-level members are ignored",
         {{R"({"extra":[1,2],"payload":{"bundleIdentifier":"x","title":"T","playing":false},"diff":false,"v":2})",
           "x | T |  | - | paused"}}},
        {"a member of the wrong type is absent",
         {{R"({"payload":{"bundleIdentifier":"x","title":"T","playing":"yes"}})", "cleared"},
          {R"({"payload":{"playing":1},"diff":true})", "cleared"},
          {R"({"payload":{"playing":true,"artist":7,"album":false},"diff":true})", "x | T |  | - | playing"}}},
    };
    // The empty line and the line with an ill-formed UTF-8 byte both count as not JSON here,
    // unlike a get reply, where the byte is repaired.
    for (const auto& c : cases) {
        // A new feed per case keeps one case's merged payload out of the next.
        SystemNowPlayingFeed feed;
        for (const auto& [line, expected] : c.steps) {
            EXPECT_EQ(describe(feed.ingest(line, kFeedNow)), expected) << c.name << "\n  line: " << line;
        }
    }
}

TEST(SystemNowPlayingFeedTest, CountsLinesAndInvalidLinesUntilReset) {
    SystemNowPlayingFeed feed;
    feed.ingest(kFull, kFeedNow);
    feed.ingest("x", kFeedNow);
    feed.ingest(R"({"payload":[]})", kFeedNow);
    feed.ingest(R"({"payload":{},"diff":false})", kFeedNow);  // cleared is not invalid
    // Four lines in and two invalid: "x" is not JSON, and an array payload is no payload object.
    EXPECT_EQ(feed.lineCount(), 4);
    EXPECT_EQ(feed.invalidLineCount(), 2);
    feed.reset();
    EXPECT_EQ(feed.lineCount(), 0);
    EXPECT_EQ(feed.invalidLineCount(), 0);
    // Nothing merged survives a reset.
    EXPECT_EQ(describe(feed.ingest(R"({"payload":{"playing":false},"diff":true})", kFeedNow)), "cleared");
}

// One payload member changed at a time over a valid report.
SystemNowPlayingState stateWith(const std::string& members) {
    // A full payload whose required keys are valid, so only the appended members vary. Each member
    // string starts with a comma to continue the object.
    const std::string line =
        R"({"payload":{"bundleIdentifier":"app.x","title":"T","playing":true)" + members + R"(},"diff":false})";
    SystemNowPlayingFeed feed;
    const auto event = feed.ingest(line, kFeedNow);
    EXPECT_TRUE(event.isState()) << line;
    // value_or lets the test go on with a default state when the line gives no state.
    return event.state.value_or(SystemNowPlayingState{});
}

// A micro key wins over its seconds key when it is a number in range. durationMicros 0 gives no
// duration and no fallback, while 2e13 µs, which is 2e7 s and out of range, falls back to
// duration. A negative elapsedTimeMicros falls back to elapsedTime, but a negative elapsedTime
// gives 0.
TEST(SystemNowPlayingFeedTest, DurationAndPositionRules) {
    const struct {
        const char* members;
        std::optional<double> duration;
        double elapsed;
    } cases[] = {
        {"", std::nullopt, 0},
        {R"(,"duration":200)", 200, 0},
        {R"(,"duration":0)", std::nullopt, 0},
        {R"(,"duration":-5)", std::nullopt, 0},
        {R"(,"duration":"200")", std::nullopt, 0},
        {R"(,"durationMicros":215000000,"duration":100)", 215, 0},
        {R"(,"durationMicros":0,"duration":100)", std::nullopt, 0},  // the micro key wins whatever its value
        {R"(,"durationMicros":"x","duration":100)", 100, 0},  // wrong type: absent
        // Outside 0…10^7 s a duration or position counts as absent.
        {R"(,"durationMicros":2e13,"duration":100)", 100, 0},
        {R"(,"duration":1e8)", std::nullopt, 0},
        {R"(,"duration":1e7)", 1e7, 0},
        {R"(,"elapsedTimeMicros":1500000)", std::nullopt, 1.5},
        {R"(,"elapsedTimeMicros":5000000,"elapsedTime":9)", std::nullopt, 5},
        {R"(,"elapsedTime":3.25)", std::nullopt, 3.25},
        {R"(,"elapsedTime":-2)", std::nullopt, 0},
        {R"(,"elapsedTimeMicros":-1,"elapsedTime":4)", std::nullopt, 4},
        {R"(,"elapsedTime":1e300)", std::nullopt, 0},
        {R"(,"elapsedTime":null)", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        const auto state = stateWith(c.members);
        EXPECT_EQ(state.duration, c.duration) << c.members;
        EXPECT_EQ(state.elapsedAtReference, c.elapsed) << c.members;
    }
}

// A numeric timestampEpochMicros wins whenever a Date can hold it, negative values included. A
// numeric timestamp counts only above 10^9 seconds. A string timestamp needs ISO form with
// seconds, an optional fraction, and Z or an offset. Anything else falls back to now.
TEST(SystemNowPlayingFeedTest, TimestampPrecedence) {
    const struct {
        const char* members;
        Date expected;
    } cases[] = {
        {"", kFeedNow},
        {R"(,"timestampEpochMicros":1700000000000000)", feedTime(1.7e9)},
        {R"(,"timestampEpochMicros":1700000000000000,"timestamp":1600000000)", feedTime(1.7e9)},
        {R"(,"timestampEpochMicros":-1000000)", feedTime(-1)},  // any number
        {R"(,"timestamp":1700000000)", feedTime(1.7e9)},  // 2023-11-14 22:13:20 UTC
        {R"(,"timestamp":1000000000)", kFeedNow},  // not past 10^9
        {R"(,"timestamp":999)", kFeedNow},
        {R"(,"timestamp":"2023-11-14T22:13:20Z")", feedTime(1.7e9)},
        {R"(,"timestamp":"2023-11-14T22:13:20.5Z")", feedTime(1.7e9 + 0.5)},
        {R"(,"timestamp":"2023-11-14T19:13:20-03:00")", feedTime(1.7e9)},
        {R"(,"timestamp":"2023-11-14T19:13:20.250-03:00")", feedTime(1.7e9 + 0.25)},
        {R"(,"timestamp":"2023-11-14 22:13")", kFeedNow},
        {R"(,"timestamp":"1700000000")", kFeedNow},
        {R"(,"timestamp":true)", kFeedNow},
        {R"(,"timestampEpochMicros":"1700000000000000")", kFeedNow},
        // A time no Date can hold counts as absent.
        {R"(,"timestampEpochMicros":1e300)", kFeedNow},
        {R"(,"timestampEpochMicros":-1e300,"timestamp":1700000000)", feedTime(1.7e9)},
        {R"(,"timestamp":1e15)", kFeedNow},
        {R"(,"timestamp":"9999-12-31T23:59:59Z")", kFeedNow},
        {R"(,"timestamp":"0001-01-01T00:00:00Z")", kFeedNow},
        {R"(,"timestamp":"2261-12-31T23:59:59-23:59")", feedTime(9'214'646'399 + 86'340)},
    };
    // The offset strings name the same instant as the Z strings. In the last case the -23:59
    // offset adds 23·3600 + 59·60 = 86,340 s to the clock time, and a Date still holds the result.
    for (const auto& c : cases) EXPECT_EQ(stateWith(c.members).referenceDate, c.expected) << c.members;
}

// With only the required keys: artist is empty, every optional member is absent, and the playback
// rate is 1.
TEST(SystemNowPlayingFeedTest, OtherMembersByTheirTypes) {
    const auto base = stateWith("");
    EXPECT_EQ(base.artist, "");
    EXPECT_EQ(base.album, std::nullopt);
    EXPECT_EQ(base.playbackRate, 1);
    EXPECT_EQ(base.parentBundleID, std::nullopt);
    EXPECT_EQ(base.uniqueID, std::nullopt);
    EXPECT_EQ(base.artworkData, std::nullopt);

    // A member of the wrong type falls back to its default, while an empty string is kept as
    // given.
    EXPECT_EQ(stateWith(R"(,"artist":3)").artist, "");
    EXPECT_EQ(stateWith(R"(,"album":"")").album, "");
    EXPECT_EQ(stateWith(R"(,"album":true)").album, std::nullopt);
    EXPECT_EQ(stateWith(R"(,"uniqueIdentifier":42)").uniqueID, std::nullopt);
    EXPECT_EQ(stateWith(R"(,"uniqueIdentifier":"/org/mpris/1")").uniqueID, "/org/mpris/1");
    // Any numeric rate is kept, 0 and -1 included; only a non-number gives 1.
    EXPECT_EQ(stateWith(R"(,"playbackRate":0)").playbackRate, 0);
    EXPECT_EQ(stateWith(R"(,"playbackRate":-1)").playbackRate, -1);
    EXPECT_EQ(stateWith(R"(,"playbackRate":"2")").playbackRate, 1);
    EXPECT_EQ(stateWith(R"(,"artworkMimeType":"image/png")").artworkMimeType, "image/png");
    EXPECT_EQ(stateWith(R"(,"artworkMimeType":1)").artworkMimeType, std::nullopt);

    // An empty parent is stored, but appBundleID skips it and returns the bundle identifier. A
    // non-empty parent is what appBundleID returns.
    const auto emptyParent = stateWith(R"(,"parentApplicationBundleIdentifier":"")");
    EXPECT_EQ(emptyParent.parentBundleID, "");
    EXPECT_EQ(emptyParent.appBundleID(), "app.x");
    EXPECT_EQ(stateWith(R"(,"parentApplicationBundleIdentifier":"org.mozilla.firefox")").appBundleID(),
              "org.mozilla.firefox");
}

// Base64 decoding skips characters outside the alphabet, such as spaces and the line feed, and
// accepts missing padding ("Zg" gives "f"). It rejects a lone leftover character and padding
// before the end. Data that decodes to nothing is dropped.
TEST(SystemNowPlayingFeedTest, ArtworkIsDecodedSkippingForeignCharacters) {
    const struct {
        const char* members;
        std::optional<std::string> bytes;
    } cases[] = {
        {R"(,"artworkData":"Zm9v")", "foo"},
        {R"(,"artworkData":"Zm9v\nYmFy")", "foobar"},  // a JSON escape: a line feed inside the text
        {R"(,"artworkData":"Zm 9v YmE=")", "fooba"},
        {R"(,"artworkData":"Zg")", "f"},
        {R"(,"artworkData":"!!!")", std::nullopt},  // no bytes: none
        {R"(,"artworkData":"")", std::nullopt},
        {R"(,"artworkData":"Z")", std::nullopt},  // not Base64: none
        {R"(,"artworkData":"Zg==Zg==")", std::nullopt},
        {R"(,"artworkData":5)", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto state = stateWith(c.members);
        if (c.bytes) {
            EXPECT_EQ(state.artworkData, bytesFromString(*c.bytes)) << c.members;
        } else {
            EXPECT_EQ(state.artworkData, std::nullopt) << c.members;
        }
    }
}

// Each payload lacks, empties or mistypes a required key, so parseGet gives cleared rather than
// invalid.
TEST(SystemNowPlayingFeedTest, RequiredKeys) {
    for (const char* payload :
         {R"({})", R"({"title":"T","playing":true})", R"({"bundleIdentifier":"","title":"T","playing":true})",
          R"({"bundleIdentifier":"a","title":"","playing":true})", R"({"bundleIdentifier":"a","title":"T"})",
          R"({"bundleIdentifier":"a","title":"T","playing":null})",
          R"({"bundleIdentifier":["a"],"title":"T","playing":true})"}) {
        EXPECT_TRUE(SystemNowPlayingFeed::parseGet(payload, kFeedNow).isCleared()) << payload;
    }
}

// Any white space is trimmed before parsing, including non-breaking and line-separator characters.
// Two objects in a row, or a cut reply, are not JSON. A value that is neither an object nor null
// has an unexpected shape.
TEST(SystemNowPlayingFeedTest, GetReplies) {
    const std::string valid = R"({"bundleIdentifier":"a","title":"T","playing":false})";
    const struct {
        std::string output;
        std::string expected;
    } cases[] = {
        {"null\n", "cleared"},
        {"  " + valid + "  \n", "a | T |  | - | paused"},
        {"\xC2\xA0" + valid + "\r\n\xE2\x80\xA8", "a | T |  | - | paused"},  // any white space is trimmed
        {R"({"payload":{"bundleIdentifier":"a","title":"T","playing":false}})", "cleared"},  // no stream wrapper
        {R"({"bundleIdentifier":"a","title":null,"playing":false})", "cleared"},
        {"[]", "invalid: saída do get com formato inesperado"},
        {"\"x\"", "invalid: saída do get com formato inesperado"},
        {"3", "invalid: saída do get com formato inesperado"},
        {"true", "invalid: saída do get com formato inesperado"},
        {"", "invalid: saída do get não é JSON"},
        {" \n ", "invalid: saída do get não é JSON"},
        {"garbage", "invalid: saída do get não é JSON"},
        {valid + valid, "invalid: saída do get não é JSON"},
        {valid.substr(0, 20), "invalid: saída do get não é JSON"},  // cut by the runner's cap
        // Ill-formed UTF-8 is replaced before reading, so the reply still counts.
        {"{\"bundleIdentifier\":\"a\",\"title\":\"T\xFF\",\"playing\":true}", "a | T\xEF\xBF\xBD |  | - | playing"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describe(SystemNowPlayingFeed::parseGet(c.output, kFeedNow)), c.expected) << c.output;
    }
}

}  // namespace
}  // namespace kelo
