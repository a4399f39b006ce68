/*
 * Tests clamping of the meeting bar settings and their JSON form. One table runs values inside, on
 * and beyond each boundary through both clamped() and the constructor. Another test checks the
 * exact encoded text, a round trip, unclamped reading and the records strict decoding rejects.
 */
#include "core/agenda/MeetingBarSettings.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace kelo {
namespace {

// Each row gives the raw lookahead, title length and lead, then the values clamping must produce.
TEST(MeetingBarSettingsTest, ClampingSnapsListsAndBoundsTheTitle) {
    struct Case {
        std::int64_t lookahead, title, lead;
        std::int64_t wantLookahead, wantTitle, wantLead;
    };
    const Case cases[] = {
        {4, 18, 5, 4, 18, 5},
        {1, 8, 1, 1, 8, 1},
        {12, 40, 10, 12, 40, 10},
        {3, 100, 3, 4, 40, 5},
        {0, 0, 0, 4, 8, 5},
        {-1, -5, 7, 4, 8, 5},
        {INT64_MAX, INT64_MIN, INT64_MIN, 4, 8, 5},
    };
    // The defaults are already within range.
    EXPECT_EQ(MeetingBarSettings{}.clamped(), MeetingBarSettings(true, 4, 18, false, 5));
    for (const auto& c : cases) {
        // Fields are set directly, because the constructor would clamp them before clamped() is
        // called.
        MeetingBarSettings raw;
        raw.lookaheadHours = c.lookahead;
        raw.titleMaxChars = c.title;
        raw.leadMinutes = c.lead;
        raw.alertsEnabled = true;
        // The booleans are flipped from their defaults to show that clamping leaves them
        // unchanged.
        raw.showTextInMenuBar = false;
        const MeetingBarSettings want(false, c.wantLookahead, c.wantTitle, true, c.wantLead);
        EXPECT_EQ(raw.clamped(), want) << c.lookahead << "/" << c.title << "/" << c.lead;
        // The initializer clamps the same way.
        EXPECT_EQ(MeetingBarSettings(false, c.lookahead, c.title, true, c.lead), want);
    }
}

TEST(MeetingBarSettingsTest, EncodesEveryFieldAndReadsStrictly) {
    // All values are allowed ones, so the constructor keeps them as given.
    const MeetingBarSettings settings(false, 8, 30, true, 10);
    EXPECT_EQ(
        MeetingBarSettingsJSON::encode(settings).dump(),
        R"({"showTextInMenuBar":false,"lookaheadHours":8,"titleMaxChars":30,"alertsEnabled":true,"leadMinutes":10})");
    // Dump, parse and decode must return the original settings.
    EXPECT_EQ(MeetingBarSettingsJSON::decode(nlohmann::json::parse(MeetingBarSettingsJSON::encode(settings).dump())),
              settings);

    // Read as stored, not clamped; 1.0 is the integer 1 (other writers write it so).
    const auto raw = MeetingBarSettingsJSON::decode(nlohmann::json::parse(
        R"({"leadMinutes":3.0,"alertsEnabled":false,"titleMaxChars":100,"lookaheadHours":3,"showTextInMenuBar":true})"));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->leadMinutes, 3);
    EXPECT_EQ(raw->titleMaxChars, 100);

    for (
        const char* bad : {
            R"({"showTextInMenuBar":true,"lookaheadHours":4,"titleMaxChars":18,"leadMinutes":5})",
            R"({"showTextInMenuBar":1,"lookaheadHours":4,"titleMaxChars":18,"alertsEnabled":false,"leadMinutes":5})",
            R"({"showTextInMenuBar":true,"lookaheadHours":4.5,"titleMaxChars":18,"alertsEnabled":false,"leadMinutes":5})",
            R"({"showTextInMenuBar":true,"lookaheadHours":4,"titleMaxChars":1e300,"alertsEnabled":false,"leadMinutes":5})",
            R"({"showTextInMenuBar":true,"lookaheadHours":4,"titleMaxChars":null,"alertsEnabled":false,"leadMinutes":5})",
            "[]",
            "7",
        }) {
        EXPECT_FALSE(MeetingBarSettingsJSON::decode(nlohmann::json::parse(bad))) << bad;
    }
}

}  // namespace
}  // namespace kelo
