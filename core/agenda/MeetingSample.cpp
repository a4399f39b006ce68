/*
 * Gives each meeting attendance its text and reads the text back through enumFromString over the
 * list of all attendances. Both are used for JSON, where an unknown value throws.
 */
#include "core/agenda/MeetingSample.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string_view toString(MeetingAttendance attendance) {
    switch (attendance) {
        case MeetingAttendance::none:
            return "none";
        case MeetingAttendance::accepted:
            return "accepted";
        case MeetingAttendance::tentative:
            return "tentative";
        case MeetingAttendance::pending:
            return "pending";
        case MeetingAttendance::declined:
            return "declined";
    }
    // Reached only for a value outside the five cases; it falls back to "none".
    return "none";
}

std::optional<MeetingAttendance> meetingAttendanceFromString(std::string_view text) {
    return enumFromString<MeetingAttendance>(text, allMeetingAttendances);
}

void to_json(nlohmann::ordered_json& j, MeetingAttendance attendance) {
    j = std::string(toString(attendance));
}

void from_json(const nlohmann::json& j, MeetingAttendance& attendance) {
    // get_ref throws when the JSON value is not a string, before any lookup.
    const auto found = meetingAttendanceFromString(j.get_ref<const std::string&>());
    if (!found) throw nlohmann::json::other_error::create(501, "unknown meeting attendance", &j);
    attendance = *found;
}

}  // namespace kelo
