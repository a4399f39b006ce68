/*
 * Checks decoding of the lyrics service's reply bodies against tracks built field by field. It
 * covers full records, missing and null keys, wrong types, search arrays and the size and nesting
 * bounds. It also checks that encoding leaves absent fields out and round-trips, and that the
 * protocol errors compare by both kind and payload.
 */
#include "core/lyrics/LRCLIBTrack.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

LRCLIBTrack onlyID(std::int64_t id) {
    LRCLIBTrack track;
    track.id = id;
    return track;
}

TEST(LRCLIBTrackTest, DecodesAFullRecord) {
    // The unknown key "extra", holding an array, is skipped, so the record still decodes.
    const auto track = decodeLRCLIBTrack(R"({"id":3396226,"trackName":"I Want to Live","artistName":"Borislav Slavov",
        "albumName":"Baldur's Gate 3","duration":233.0,"instrumental":false,"hasWordSync":true,
        "plainLyrics":"I feel","syncedLyrics":"[00:17.12] I feel","extra":[1,2]})");
    ASSERT_TRUE(track) << track.error();
    // Aggregate initialisation follows the member order of LRCLIBTrack: id, the three names,
    // duration, instrumental, hasWordSync, then plain and synced lyrics.
    const LRCLIBTrack expected{3396226, "I Want to Live", "Borislav Slavov",  "Baldur's Gate 3", 233.0, false,
                               true,    "I feel",         "[00:17.12] I feel"};
    EXPECT_EQ(*track, expected);
}

TEST(LRCLIBTrackTest, MissingAndNullFieldsAreAbsent) {
    const auto bare = decodeLRCLIBTrack(R"({"id":7})");
    ASSERT_TRUE(bare);
    EXPECT_EQ(*bare, onlyID(7));

    // A null value counts the same as a missing key, so both fields stay absent.
    const auto nullDuration = decodeLRCLIBTrack(R"({"id":7,"duration":null,"trackName":null})");
    ASSERT_TRUE(nullDuration);
    EXPECT_EQ(*nullDuration, onlyID(7));

    const auto integerDuration = decodeLRCLIBTrack(R"({"id":7,"duration":200})");
    ASSERT_TRUE(integerDuration);
    EXPECT_EQ(integerDuration->duration, 200.0);
}

TEST(LRCLIBTrackTest, WrongTypesFailTheWholeRecord) {
    // Each body fails for its own reason: a string id, a fractional id, no id, a null id, a string
    // boolean, a string number, a numeric name, an id past int64's range, an array where one
    // record is wanted, an unclosed object, and an empty body.
    for (const char* body : {
             R"({"id":"7"})",
             R"({"id":7.5})",
             R"({"trackName":"x"})",
             R"({"id":null})",
             R"({"id":7,"instrumental":"true"})",
             R"({"id":7,"duration":"200"})",
             R"({"id":7,"trackName":5})",
             R"({"id":18446744073709551615})",
             R"([{"id":7}])",
             R"({"id":7)",
             "",
         }) {
        const auto track = decodeLRCLIBTrack(body);
        EXPECT_FALSE(track) << body;
        if (!track) { EXPECT_FALSE(track.error().empty()); }
    }
}

TEST(LRCLIBTrackTest, DecodesSearchListsAndFailsOnOneBadRecord) {
    const auto list = decodeLRCLIBTrackList(R"([{"id":1,"trackName":"A"},{"id":2}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].trackName, "A");

    const auto empty = decodeLRCLIBTrackList("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());

    // One bad record fails the whole list rather than being dropped, and a lone object is not
    // accepted as a list.
    EXPECT_FALSE(decodeLRCLIBTrackList(R"([{"id":1},{"id":"2"}])"));
    EXPECT_FALSE(decodeLRCLIBTrackList(R"({"id":1})"));
}

// A reply is read with bounds: any size or nesting gives a record or an
// error, and many keys cost no more than their count.
TEST(LRCLIBTrackTest, HostileRepliesAreBounded) {
    const std::string deep = R"({"id":7,"extra":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const auto tooDeep = decodeLRCLIBTrack(deep);
    ASSERT_FALSE(tooDeep);
    EXPECT_EQ(tooDeep.error(), "dataCorrupted: the data is nested deeper than 64 levels");

    // 9u << 20 is 9437184 bytes of text, past the 8 MB bound, so the body is refused before any
    // field is read.
    const std::string big = R"({"id":7,"plainLyrics":")" + std::string(9u << 20, 'x') + R"("})";
    const auto tooBig = decodeLRCLIBTrack(big);
    ASSERT_FALSE(tooBig);
    EXPECT_EQ(tooBig.error(), "dataCorrupted: the data is larger than 8 MB");

    std::string manyKeys = "{";
    for (int i = 0; i < 100000; ++i) manyKeys += "\"k" + std::to_string(i) + "\":0,";
    manyKeys += R"("id":7})";
    const auto track = decodeLRCLIBTrack(manyKeys);
    ASSERT_TRUE(track) << track.error();
    EXPECT_EQ(*track, onlyID(7));
}

TEST(LRCLIBTrackTest, EncodingLeavesAbsentFieldsOutAndRoundTrips) {
    LRCLIBTrack track = onlyID(9);
    track.trackName = "Song";
    track.duration = 200.5;
    track.instrumental = true;
    // The expected string fixes both which keys appear and their order, since toJSON returns an
    // ordered_json.
    EXPECT_EQ(track.toJSON().dump(), R"({"id":9,"trackName":"Song","duration":200.5,"instrumental":true})");
    EXPECT_EQ(LRCLIBTrack::fromJSON(nlohmann::json::parse(track.toJSON().dump())).value(), track);
}

TEST(LRCLIBErrorTest, EqualityCoversCaseAndPayload) {
    // The defaulted == compares every member, so an absent retryAfter differs from 5.0, and two
    // kinds with equal payloads differ.
    EXPECT_NE(LRCLIBError::rateLimited(std::nullopt), LRCLIBError::rateLimited(5.0));
    EXPECT_NE(LRCLIBError::serverBusy(5.0), LRCLIBError::rateLimited(5.0));
    EXPECT_EQ(LRCLIBError::badStatus(400, "bad"), LRCLIBError::badStatus(400, "bad"));
    EXPECT_NE(LRCLIBError::badStatus(400, "bad"), LRCLIBError::badStatus(400, std::nullopt));
}

}  // namespace
}  // namespace kelo
