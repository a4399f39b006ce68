#pragma once

// Small builders shared by the agenda tests.

#include "core/agenda/MeetingSample.hpp"

#include <chrono>
#include <cstdint>
#include <string>

namespace kelo::testing {

// 2025-03-10 12:00:00 UTC.
inline const Date kNow = Date(std::chrono::seconds(1741608000));

// `now` moved by whole or fractional seconds.
inline Date after(double seconds, Date from = kNow) {
    return from + std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

inline MeetingLink meetLink(std::string url = "https://meet.google.com/abc-defg-hij") {
    return {MeetingProvider::googleMeet, std::move(url), "notes"};
}

// An eligible meeting: starts `startIn` seconds from now, lasts half an hour, with a Meet link.
inline MeetingSample meeting(std::string id, double startIn, std::string title = "Daily") {
    MeetingSample s;
    s.id = std::move(id);
    s.title = std::move(title);
    s.start = after(startIn);
    s.end = after(startIn + 1800);
    s.attendance = MeetingAttendance::accepted;
    s.link = meetLink();
    return s;
}

}  // namespace kelo::testing
