#pragma once

#include "core/agenda/MeetingLink.hpp"
#include "core/support/Date.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The user's answer to an invitation.
enum class MeetingAttendance { none, accepted, tentative, pending, declined };

inline constexpr std::array<MeetingAttendance, 5> allMeetingAttendances = {
    MeetingAttendance::none, MeetingAttendance::accepted, MeetingAttendance::tentative, MeetingAttendance::pending,
    MeetingAttendance::declined};

// The case name, which is also the stored text.
std::string_view toString(MeetingAttendance attendance);
std::optional<MeetingAttendance> meetingAttendanceFromString(std::string_view text);

// JSON: the case name; reading throws nlohmann::json::exception on any other value.
void to_json(nlohmann::ordered_json& j, MeetingAttendance attendance);
void from_json(const nlohmann::json& j, MeetingAttendance& attendance);

// One calendar event as the meeting rules see it.
struct MeetingSample {
    std::string id;  // stable identifier of the occurrence
    std::string title;  // as the calendar gives it: may be empty or carry extra blanks
    Date start{};
    Date end{};
    bool isAllDay = false;
    bool isCanceled = false;
    MeetingAttendance attendance = MeetingAttendance::none;
    std::optional<MeetingLink> link;

    bool operator==(const MeetingSample&) const = default;
};

}  // namespace kelo
