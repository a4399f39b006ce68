/*
 * Exercises the older decoder through apply, snapshot and decodeGet, and AdapterPayload's
 * epoch-microsecond conversion: what a title-only payload fills in, how an empty artwork decode is
 * kept, that failed lines leave the merged state alone, that get replies accept only JSON white
 * space, and which dates fit.
 */
#include "core/nowplaying/MediaRemoteAdapterDecoder.hpp"

#include "core/nowplaying/AdapterPayload.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

// A fixed instant, so a referenceDate that falls back to now can be compared exactly.
const Date kDecodeNow = Date(std::chrono::seconds(1'800'000'000));
using Error = MediaRemoteAdapterDecoder::DecodeError;

TEST(MediaRemoteAdapterDecoderTest, NeedsOnlyATitle) {
    MediaRemoteAdapterDecoder decoder;
    // Only a title is sent, so every other field shows its default.
    auto result = decoder.apply(R"({"payload":{"title":"T"},"diff":false})", kDecodeNow);
    ASSERT_TRUE(result);
    ASSERT_FALSE(result->isNothing());
    const NowPlayingTrack& track = *result->track;
    EXPECT_EQ(track.title, "T");
    EXPECT_FALSE(track.isPlaying);  // absent reads as paused
    EXPECT_EQ(track.sourceBundleID, std::nullopt);
    EXPECT_EQ(track.artist, "");
    EXPECT_EQ(track.referenceDate, kDecodeNow);
    EXPECT_EQ(track.playbackRate, 1);

    // This line is merged into the state that already holds title T, so the result still has a
    // title though the line sends none.
    result = decoder.apply(
        R"({"payload":{"bundleIdentifier":"b","parentApplicationBundleIdentifier":"p","playing":true,"durationMicros":215000000,"elapsedTime":3,"uniqueIdentifier":"u","artworkMimeType":"image/png"},"diff":true})",
        kDecodeNow);
    ASSERT_TRUE(result && !result->isNothing());
    EXPECT_EQ(result->track->sourceBundleID, "b");  // the parent key is not read
    EXPECT_TRUE(result->track->isPlaying);
    // A durationMicros of 215000000 reads as a duration of 215.
    EXPECT_EQ(result->track->duration, 215);
    EXPECT_EQ(result->track->elapsedAtReference, 3);
    EXPECT_EQ(result->track->trackID, "u");

    // An empty title replaces the stored one, and the result is nothing.
    result = decoder.apply(R"({"payload":{"title":""},"diff":true})", kDecodeNow);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isNothing());
}

TEST(MediaRemoteAdapterDecoderTest, AnEmptyArtworkDecodeStays) {
    const auto track = [](const char* artwork) {
        // The payload is built directly, without apply, so only snapshot's handling of artworkData
        // is tested.
        JSONValue::Object payload{{"title", JSONValue("T")}, {"artworkData", JSONValue(artwork)}};
        return MediaRemoteAdapterDecoder::snapshot(payload, kDecodeNow).track.value();
    };
    // Text that yields no bytes still gives a present, empty value, while "Z" gives no value at
    // all.
    EXPECT_EQ(track("!!!").artworkData, Bytes{});
    EXPECT_EQ(track("Zm9v").artworkData, bytesFromString("foo"));
    EXPECT_EQ(track("Z").artworkData, std::nullopt);
}

TEST(MediaRemoteAdapterDecoderTest, ErrorsLeaveTheStateAlone) {
    MediaRemoteAdapterDecoder decoder;
    // Seeds the state with an artist that must survive the failing lines below.
    ASSERT_TRUE(decoder.apply(R"({"payload":{"title":"T","artist":"A"}})", kDecodeNow));
    const struct {
        const char* line;
        Error error;
    } cases[] = {
        {"", Error::invalidJSON},         {"{", Error::invalidJSON},
        {"\"\xFF\"", Error::invalidJSON}, {R"({"payload":null})", Error::unexpectedShape},
        {"[]", Error::unexpectedShape},
    };
    for (const auto& c : cases) {
        const auto result = decoder.apply(c.line, kDecodeNow);
        ASSERT_FALSE(result) << c.line;
        EXPECT_EQ(result.error(), c.error) << c.line;
    }
    // A valid line after the failures still sees artist A, so none of them touched the state.
    const auto after = decoder.apply(R"({"payload":{"playing":true},"diff":true})", kDecodeNow);
    ASSERT_TRUE(after && !after->isNothing());
    EXPECT_EQ(after->track->artist, "A");
}

TEST(MediaRemoteAdapterDecoderTest, GetRepliesAreNotTrimmed) {
    const auto track = MediaRemoteAdapterDecoder::decodeGet(" {\"title\":\"T\"}\n", kDecodeNow);  // JSON white space
    ASSERT_TRUE(track && !track->isNothing());
    const auto nothing = MediaRemoteAdapterDecoder::decodeGet("null", kDecodeNow);
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->isNothing());
    // Leading bytes that are not JSON white space make the reply invalid rather than null.
    EXPECT_EQ(MediaRemoteAdapterDecoder::decodeGet("\xC2\xA0null", kDecodeNow).error(), Error::invalidJSON);
    EXPECT_EQ(MediaRemoteAdapterDecoder::decodeGet("", kDecodeNow).error(), Error::invalidJSON);
    EXPECT_EQ(MediaRemoteAdapterDecoder::decodeGet("[1]", kDecodeNow).error(), Error::unexpectedShape);
}

TEST(AdapterPayloadTest, DatesStayInsideWhatADateHolds) {
    using AdapterPayload::dateFromEpochMicros;
    EXPECT_EQ(dateFromEpochMicros(0), Date{});
    // 1.5 microseconds becomes one whole microsecond.
    EXPECT_EQ(dateFromEpochMicros(1.5), Date(std::chrono::microseconds(1)));
    EXPECT_TRUE(dateFromEpochMicros(9.22e15));
    EXPECT_TRUE(dateFromEpochMicros(-9.22e15));
    // Values just past ±9.22e15, far out of range, infinite or NaN all give nothing.
    for (double bad : {9.23e15, -9.23e15, 1e300, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(dateFromEpochMicros(bad)) << bad;
    }
}

}  // namespace
}  // namespace kelo
