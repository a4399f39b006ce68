#pragma once

#include "core/agenda/MeetingSample.hpp"
#include "core/support/Date.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// One occurrence of a calendar event, as the calendar gives it.
struct CalendarOccurrence {
    // The event's UID; for one occurrence of a recurring event the UID, "/" and
    // its start in UTC seconds. Empty when the event carries none.
    std::string id;
    std::optional<std::string> title;
    Date start{};
    Date end{};
    bool isAllDay = false;
    bool isCanceled = false;
    // The answer of the attendee whose address is one of the user's.
    MeetingAttendance attendance = MeetingAttendance::none;
    std::optional<std::string> url;
    std::optional<std::string> notes;
    std::optional<std::string> location;
    std::optional<std::string> structuredLocation;

    bool operator==(const CalendarOccurrence&) const = default;
};

// What one read of the chosen calendar gave.
struct CalendarReading {
    std::vector<CalendarOccurrence> occurrences;  // file by file, events in file order
    // The choice itself could not be read (gone, not readable): the reason.
    std::optional<std::string> failure;
    // Folders whose changes may change the reading.
    std::vector<std::string> watchFolders;
    int files = 0;
    // What the caps and the checks left out.
    int skippedFiles = 0;
    int skippedEvents = 0;
    int cutOccurrences = 0;
};

enum class CalendarAuthorization { notDetermined, denied, granted };

// The user's calendar, read only. The user grants access by choosing it.
class CalendarStore {
public:
    virtual ~CalendarStore() = default;

    // Main thread; never touches the disk.
    virtual CalendarAuthorization authorization() const = 0;
    // Main thread: asks the user to choose a calendar; `answered` runs on the
    // main thread in a later turn, true when one was chosen.
    virtual void requestAccess(std::function<void(bool granted)> answered) = 0;
    // The occurrences overlapping [from, to). Blocking: only on the agenda queue.
    virtual CalendarReading read(Date from, Date to) = 0;
    // Main thread: `changed` runs after each change in these folders, until the
    // next call; an empty list watches nothing.
    virtual void watch(const std::vector<std::string>& folders, std::function<void()> changed) = 0;

    // What the user chose (a file or a folder), if anything.
    virtual std::optional<std::string> chosenPath() const = 0;
    // The user's own addresses, to find their answer among the attendees.
    virtual std::vector<std::string> ownAddresses() const = 0;
    virtual void setOwnAddresses(std::vector<std::string> addresses) = 0;
};

}  // namespace kelo
