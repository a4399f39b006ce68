/*
 * Checks the text and JSON forms of meeting providers and attendances. Every value reads back from
 * its own text, and near spellings are refused. A MeetingLink writes its keys in provider, url,
 * field order and reads from any key order with extra keys ignored. Missing keys, wrong types,
 * unknown or differently cased providers and non-object input all throw.
 */
#include "core/agenda/MeetingLink.hpp"
#include "core/agenda/MeetingSample.hpp"
#include "core/support/JSONInput.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(MeetingLinkTest, EnumTextsReadBackAndRefuseOthers) {
    for (MeetingProvider p : allMeetingProviders) EXPECT_EQ(meetingProviderFromString(toString(p)), p);
    for (MeetingAttendance a : allMeetingAttendances) EXPECT_EQ(meetingAttendanceFromString(toString(a)), a);
    EXPECT_EQ(toString(MeetingProvider::teams), "Microsoft Teams");
    EXPECT_EQ(toString(MeetingAttendance::tentative), "tentative");
    // Empty, lower-cased, trailing-blank and case-changed spellings are all refused: matching is
    // exact for both enums.
    for (const char* other : {"", "teams", "google meet", "Zoom ", "Declined"}) {
        EXPECT_EQ(meetingProviderFromString(other), std::nullopt) << other;
        EXPECT_EQ(meetingAttendanceFromString(other), std::nullopt) << other;
    }
}

TEST(MeetingLinkTest, JSONKeepsFieldOrderAndReadsBackInAnyOrder) {
    const MeetingLink link{MeetingProvider::zoom, "https://acme.zoom.us/j/123", "notes"};
    const nlohmann::ordered_json written = link;
    EXPECT_EQ(written.dump(), R"({"provider":"Zoom","url":"https://acme.zoom.us/j/123","field":"notes"})");

    // The keys come in another order plus an unknown "extra": reading looks keys up by name and
    // ignores the rest.
    const auto read = JSONInput::parse(R"({ "field" : "notes", "url":"https://acme.zoom.us/j/123",
                                            "provider": "Zoom", "extra": 1 })");
    ASSERT_TRUE(read.hasValue());
    EXPECT_EQ(read->get<MeetingLink>(), link);

    const nlohmann::ordered_json attendance = MeetingAttendance::declined;
    EXPECT_EQ(attendance.dump(), R"("declined")");
    EXPECT_EQ(nlohmann::json("pending").get<MeetingAttendance>(), MeetingAttendance::pending);
}

TEST(MeetingLinkTest, JSONRefusesMissingKeysWrongTypesAndUnknownProviders) {
    for (const char* text : {
             R"({"url":"https://x","field":"notes"})",
             R"({"provider":"Zoom","field":"notes"})",
             R"({"provider":"Zoom","url":"https://x"})",
             R"({"provider":"Webex","url":"https://x","field":"notes"})",
             R"({"provider":"zoom","url":"https://x","field":"notes"})",
             R"({"provider":1,"url":"https://x","field":"notes"})",
             R"({"provider":"Zoom","url":null,"field":"notes"})",
             R"(["Zoom","https://x","notes"])",
         }) {
        const auto json = JSONInput::parse(text);
        // Each text is valid JSON, so the throw comes from reading the MeetingLink, not from
        // parsing.
        ASSERT_TRUE(json.hasValue()) << text;
        EXPECT_THROW((void)json->get<MeetingLink>(), nlohmann::json::exception) << text;
    }
    EXPECT_THROW((void)nlohmann::json("maybe").get<MeetingAttendance>(), nlohmann::json::exception);
}

}  // namespace
}  // namespace kelo
