/*
 * Runs ICalendarReader against .ics files written into a temporary folder, with the process zone
 * fixed to São Paulo so floating and all-day times have a known offset. Each case builds a
 * calendar from the calendar and event helpers, reads it over the same 48-hour window and compares
 * each occurrence's id, times and flags as whole seconds. The fixture's reader writes to the same
 * DiagnosticsLog that logged and count search, so a test can check which problems were reported
 * and how often.
 */
#include "Kelo/platform/ICalendarReader.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// "2026-03-07 14:00" in UTC.
Date utc(int month, int dayOfMonth, int hour, int minute = 0, int year = 2026) {
    // timegm reads the fields as UTC whatever TZ says; tm_year counts from 1900 and tm_mon from 0,
    // so utc(3, 7, 14) sets 126 and 2.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = dayOfMonth;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    return Date(std::chrono::seconds(timegm(&tm)));
}

std::int64_t seconds(Date d) {
    return std::chrono::duration_cast<std::chrono::seconds>(d.time_since_epoch()).count();
}

// The window of every case: Saturday 2026-03-07 12:00 UTC, 48 hours; New
// York's clocks move forward on the Sunday inside it.
const Date kFrom = utc(3, 7, 12);
// The outside-the-window case has one event ending exactly at kFrom and one starting exactly at
// kTo, and neither is read, so touching an edge is not overlapping.
const Date kTo = kFrom + std::chrono::hours(48);

std::string calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + body + "END:VCALENDAR\r\n";
}

std::string event(const std::string& lines) {
    return "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
}

// A zone known only from the file: UTC-5 in standard time and UTC-4 from 02:00 on the second
// Sunday of March, which falls inside the window. A daily 09:00 event therefore lands at 14:00 UTC
// on the first day and 13:00 UTC on the second.
const std::string kEastern = "BEGIN:VTIMEZONE\r\nTZID:Custom/Eastern\r\n"
                             "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
                             "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
                             "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
                             "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// A missing SUMMARY expects no title. A recurring event expects an id made of its UID, a slash and
// the occurrence's start in epoch seconds; a single event expects the bare UID.
struct Expected {
    std::string id;
    std::optional<std::string> title;
    Date start;
    Date end;
    bool allDay = false;
    bool canceled = false;
    MeetingAttendance attendance = MeetingAttendance::none;
};

struct Case {
    std::string name;
    std::string text;
    std::vector<Expected> expected;
    std::vector<std::string> addresses = {};
};

class ICalendarReaderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Floating and all-day times read in a zone with no daylight saving since 2019.
        setenv("TZ", "America/Sao_Paulo", 1);
        // tzset makes the C library take the new TZ at once; prepareLibrary then runs once for the
        // whole suite, before any reader reads.
        tzset();
        ICalendarReader::prepareLibrary();
    }

    // Creates any missing parent folders, so names such as cal/sub/x.ics work, and returns the
    // full path.
    std::string write(const std::string& name, const std::string& text) {
        const fs::path path = fs::path(folder_.path().toStdString()) / name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    bool logged(const std::string& part) const {
        const auto lines = log_.lines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    long count(const std::string& part) const {
        const auto lines = log_.lines();
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    QTemporaryDir folder_;
    DiagnosticsLog log_{200, 30, [] { return Date{}; }};
    ICalendarReader reader_{&log_};
};

TEST_F(ICalendarReaderTest, FilesGiveTheirOccurrencesInTheWindow) {
    const std::string daily = "UID:r1\r\nSUMMARY:Standup\r\nDTSTART:20260301T130000Z\r\nDTEND:20260301T140000Z\r\n"
                              "RRULE:FREQ=DAILY\r\n";
    // In the recurring case, the override moves the 7th's 13:00 instance to 16:00 and its id takes
    // the new start; EXDATE drops the 8th's 13:00 and RDATE adds 20:00. The all-day date starts at
    // São Paulo midnight, 03:00 UTC, and lasts one day. Floating 20:00 becomes 23:00 UTC, and
    // Tokyo 09:00 becomes 00:00 UTC. The cancelled override stays in the list with isCanceled set.
    // The COUNT rule runs from the 1st to the 8th, leaving two occurrences in the window.
    // Attendance matches the address despite the surrounding spaces and different letter case.
    const std::vector<Case> cases = {
        {"single",
         calendar(event("UID:a1\r\nSUMMARY:Planejamento\r\nDTSTART:20260307T150000Z\r\nDTEND:20260307T160000Z\r\n")),
         {{"a1", "Planejamento", utc(3, 7, 15), utc(3, 7, 16)}}},
        {"recurring with EXDATE, RDATE and an override",
         calendar(event(daily + "EXDATE:20260308T130000Z\r\nRDATE:20260308T200000Z\r\n") +
                  event("UID:r1\r\nRECURRENCE-ID:20260307T130000Z\r\nSUMMARY:Moved\r\n"
                        "DTSTART:20260307T160000Z\r\nDTEND:20260307T170000Z\r\n")),
         {{"r1/" + fmt::format("{}", seconds(utc(3, 7, 16))), "Moved", utc(3, 7, 16), utc(3, 7, 17)},
          {"r1/" + fmt::format("{}", seconds(utc(3, 8, 20))), "Standup", utc(3, 8, 20), utc(3, 8, 21)}}},
        {"all-day in the local zone",
         calendar(event("UID:d1\r\nSUMMARY:Feriado\r\nDTSTART;VALUE=DATE:20260308\r\n")),
         {{"d1", "Feriado", utc(3, 8, 3), utc(3, 9, 3), true}}},
        {"one occurrence cancelled",
         calendar(event(daily + "STATUS:CONFIRMED\r\n") +
                  event("UID:r1\r\nRECURRENCE-ID:20260308T130000Z\r\nSUMMARY:Standup\r\nSTATUS:CANCELLED\r\n"
                        "DTSTART:20260308T130000Z\r\nDTEND:20260308T140000Z\r\n")),
         {{"r1/" + fmt::format("{}", seconds(utc(3, 7, 13))), "Standup", utc(3, 7, 13), utc(3, 7, 14)},
          {"r1/" + fmt::format("{}", seconds(utc(3, 8, 13))), "Standup", utc(3, 8, 13), utc(3, 8, 14), false, true}}},
        {"weekly since ten years back",
         calendar(event("UID:w1\r\nSUMMARY:1:1\r\nDTSTART:20160305T140000Z\r\nDURATION:PT30M\r\n"
                        "RRULE:FREQ=WEEKLY\r\n")),
         {{"w1/" + fmt::format("{}", seconds(utc(3, 7, 14))), "1:1", utc(3, 7, 14), utc(3, 7, 14, 30)}}},
        {"a rule with COUNT, walked from its start",
         calendar(event("UID:c1\r\nSUMMARY:Curso\r\nDTSTART:20260301T130000Z\r\nDURATION:PT1H\r\n"
                        "RRULE:FREQ=DAILY;COUNT=8\r\n")),
         {{"c1/" + fmt::format("{}", seconds(utc(3, 7, 13))), "Curso", utc(3, 7, 13), utc(3, 7, 14)},
          {"c1/" + fmt::format("{}", seconds(utc(3, 8, 13))), "Curso", utc(3, 8, 13), utc(3, 8, 14)}}},
        {"declined by the user's address",
         calendar(event("UID:i1\r\nSUMMARY:Convite\r\nDTSTART:20260307T180000Z\r\nDTEND:20260307T190000Z\r\n"
                        "ATTENDEE;PARTSTAT=ACCEPTED:mailto:other@example.com\r\n"
                        "ATTENDEE;PARTSTAT=DECLINED:mailto:Me@Example.com\r\n")),
         {{"i1", "Convite", utc(3, 7, 18), utc(3, 7, 19), false, false, MeetingAttendance::declined}},
         {" me@example.com "}},
        {"the file's zone, with the clocks moving inside the window",
         calendar(kEastern + event("UID:z1\r\nSUMMARY:NY\r\nDTSTART;TZID=Custom/Eastern:20260301T090000\r\n"
                                   "DTEND;TZID=Custom/Eastern:20260301T093000\r\nRRULE:FREQ=DAILY\r\n")),
         {{"z1/" + fmt::format("{}", seconds(utc(3, 7, 14))), "NY", utc(3, 7, 14), utc(3, 7, 14, 30)},
          {"z1/" + fmt::format("{}", seconds(utc(3, 8, 13))), "NY", utc(3, 8, 13), utc(3, 8, 13, 30)}}},
        {"the system's zone database",
         calendar(event("UID:z2\r\nSUMMARY:Tokyo\r\nDTSTART;TZID=Asia/Tokyo:20260308T090000\r\n"
                        "DTEND;TZID=Asia/Tokyo:20260308T100000\r\n")),
         {{"z2", "Tokyo", utc(3, 8, 0), utc(3, 8, 1)}}},
        {"floating times are local",
         calendar(event("UID:f1\r\nSUMMARY:Local\r\nDTSTART:20260307T200000\r\nDTEND:20260307T210000\r\n")),
         {{"f1", "Local", utc(3, 7, 23), utc(3, 8, 0)}}},
        {"no UID, no title",
         calendar(event("DTSTART:20260307T150000Z\r\nDTEND:20260307T160000Z\r\n")),
         {{"", std::nullopt, utc(3, 7, 15), utc(3, 7, 16)}}},
        {"outside the window",
         calendar(event("UID:o1\r\nDTSTART:20260307T100000Z\r\nDTEND:20260307T120000Z\r\n") +
                  event("UID:o2\r\nDTSTART:20260309T120000Z\r\nDTEND:20260309T130000Z\r\n")),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file, named by its index. The cancelled case reuses UID r1 from
        // an earlier case yet is expected in full, so a repeated UID is skipped only within one
        // read.
        const std::string path = write(fmt::format("{}", &c - cases.data()) + ".ics", c.text);
        const CalendarReading reading = reader_.read(path, kFrom, kTo, c.addresses);
        EXPECT_FALSE(reading.failure);
        // Occurrences come back in start order, not file order; the recurring case's override is
        // written second but expected first.
        ASSERT_EQ(reading.occurrences.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const CalendarOccurrence& got = reading.occurrences[i];
            const Expected& want = c.expected[i];
            EXPECT_EQ(got.id, want.id);
            EXPECT_EQ(got.title, want.title);
            EXPECT_EQ(seconds(got.start), seconds(want.start));
            EXPECT_EQ(seconds(got.end), seconds(want.end));
            EXPECT_EQ(got.isAllDay, want.allDay);
            EXPECT_EQ(got.isCanceled, want.canceled);
            EXPECT_EQ(got.attendance, want.attendance);
        }
    }
}

TEST_F(ICalendarReaderTest, FieldsMapToTheLinkFinderFields) {
    // URL maps to url, DESCRIPTION to notes with its escaped comma undone, LOCATION to location,
    // and the CONFERENCE URI to structuredLocation. The second event takes its structuredLocation
    // from a vendor conference property and has no url.
    const std::string path =
        write("fields.ics",
              calendar(event("UID:l1\r\nSUMMARY:Call\r\nDTSTART:20260307T150000Z\r\nDTEND:20260307T160000Z\r\n"
                             "URL:https://example.com/agenda\r\nDESCRIPTION:Pauta\\, itens\r\nLOCATION:Sala 2\r\n"
                             "CONFERENCE;VALUE=URI;FEATURE=VIDEO:https://meet.google.com/abc-defg-hij\r\n") +
                       event("UID:l2\r\nDTSTART:20260307T170000Z\r\nDTEND:20260307T180000Z\r\n"
                             "X-GOOGLE-CONFERENCE:https://meet.google.com/xyz-abcd-efg\r\n")));
    const CalendarReading reading = reader_.read(path, kFrom, kTo, {});
    ASSERT_EQ(reading.occurrences.size(), 2u);
    const CalendarOccurrence& first = reading.occurrences[0];
    EXPECT_EQ(first.url, "https://example.com/agenda");
    EXPECT_EQ(first.notes, "Pauta, itens");
    EXPECT_EQ(first.location, "Sala 2");
    EXPECT_EQ(first.structuredLocation, "https://meet.google.com/abc-defg-hij");
    EXPECT_EQ(reading.occurrences[1].structuredLocation, "https://meet.google.com/xyz-abcd-efg");
    EXPECT_FALSE(reading.occurrences[1].url);
}

TEST_F(ICalendarReaderTest, BadEventsAreSkippedAndTheRestIsRead) {
    const std::string good = event("UID:ok\r\nSUMMARY:Bom\r\nDTSTART:20260307T150000Z\r\nDTEND:20260307T160000Z\r\n");
    // One file holds each kind of bad event: no DTSTART, DTEND before DTSTART, a zone that neither
    // the file nor the system knows, the good event twice, and a title whose last byte starts a
    // UTF-8 sequence that never ends.
    write("cal/a-bad-events.ics",
          calendar(event("UID:nostart\r\nSUMMARY:Sem início\r\n") +
                   event("UID:backwards\r\nDTSTART:20260307T160000Z\r\nDTEND:20260307T150000Z\r\n") +
                   event("UID:zone\r\nSUMMARY:Zona\r\nDTSTART;TZID=Mars/Olympus:20260307T200000\r\n"
                         "DTEND;TZID=Mars/Olympus:20260307T210000\r\n") +
                   good + good + event("UID:bad-utf8\r\nSUMMARY:Caf\xC3\r\nDTSTART:20260307T170000Z\r\n")));
    // One file is not iCalendar at all, and one is cut off inside a DTSTART value. Whether the
    // truncated one counts as skipped is left open, hence the lower bounds below.
    write("cal/b-garbage.ics", "\x00\x01 not a calendar at all \xff\xfe");
    write("cal/c-truncated.ics", "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:cut\r\nDTSTART:2026030");
    write("cal/d-copy.ics", calendar(good));  // the same UID in a second file
    // A secondly rule with no end, stopped by the per-event cap, and a minutely rule from far back
    // whose COUNT forces a walk from its start, stopped by the step budgets.
    write("cal/e-seconds.ics",
          calendar(event("UID:flood\r\nDTSTART:20260307T000000Z\r\nRRULE:FREQ=SECONDLY\r\n") +
                   event("UID:count\r\nDTSTART:19000101T000000Z\r\nRRULE:FREQ=MINUTELY;COUNT=100000000\r\n")));
    write("cal/sub/f-nested.ics",
          calendar(event("UID:nested\r\nSUMMARY:Sub\r\nDTSTART:20260307T190000Z\r\nDTEND:20260307T193000Z\r\n")));
    // Neither this file, two levels below the chosen folder, nor notes.txt, which lacks the .ics
    // suffix, may be read.
    write("cal/sub/deeper/g-too-deep.ics", calendar(event("UID:deep\r\nDTSTART:20260307T190000Z\r\n")));
    write("cal/notes.txt", calendar(event("UID:txt\r\nDTSTART:20260307T190000Z\r\n")));
    const std::string root = folder_.path().toStdString() + "/cal";
    // A named pipe with an .ics name. Opening it for reading would wait for a writer, so the
    // reader has to reject it as not a regular file.
    ASSERT_EQ(::mkfifo((root + "/h-pipe.ics").c_str(), 0600), 0);
    // sub/loop leads back to the root and again leads to sub, so the walk meets the same folders
    // under more than one name.
    fs::create_directory_symlink(root, root + "/sub/loop");
    fs::create_directory_symlink(root + "/sub", root + "/again");

    const CalendarReading reading = reader_.read(root, kFrom, kTo, {});
    ASSERT_FALSE(reading.failure);
    std::vector<std::string> ids;
    for (const auto& o : reading.occurrences) {
        // The flood and count occurrences are left out, since how many get through depends on the
        // caps and budgets.
        if (o.id != "flood" && !o.id.starts_with("flood/") && !o.id.starts_with("count/")) ids.push_back(o.id);
    }
    // Start order: ok at 15:00 UTC, bad-utf8 at 17:00, nested at 19:00, and zone at 20:00 local,
    // which is 23:00 UTC. ok appears once despite its three copies, and bad-utf8 is read without a
    // DTEND.
    EXPECT_EQ(ids, (std::vector<std::string>{"ok", "bad-utf8", "nested", "zone"}));
    const auto zone = std::find_if(reading.occurrences.begin(), reading.occurrences.end(),
                                   [](const auto& o) { return o.id == "zone"; });
    ASSERT_NE(zone, reading.occurrences.end());
    EXPECT_EQ(seconds(zone->start), seconds(utc(3, 7, 23)));  // read as local time
    const auto utf8 = std::find_if(reading.occurrences.begin(), reading.occurrences.end(),
                                   [](const auto& o) { return o.id == "bad-utf8"; });
    ASSERT_NE(utf8, reading.occurrences.end());
    // The broken byte becomes U+FFFD, whose UTF-8 encoding is EF BF BD.
    EXPECT_EQ(utf8->title, "Caf\xEF\xBF\xBD");

    const long flood = std::count_if(reading.occurrences.begin(), reading.occurrences.end(),
                                     [](const auto& o) { return o.id.starts_with("flood/"); });
    EXPECT_EQ(flood, ICalendarReader::maxOccurrencesPerEvent);
    EXPECT_GT(reading.cutOccurrences, 0);
    EXPECT_GE(reading.skippedEvents, 3);  // no DTSTART, backwards, the copy
    EXPECT_GE(reading.skippedFiles, 2);  // the garbage and the pipe
    // The folder and its one subfolder, read once under the first of its two names; nothing deeper.
    EXPECT_EQ(reading.watchFolders, (std::vector<std::string>{root, root + "/again"}));

    EXPECT_TRUE(logged("sem DTSTART"));
    EXPECT_TRUE(logged("DTEND antes de DTSTART"));
    EXPECT_TRUE(logged("fuso desconhecido"));
    EXPECT_TRUE(logged("UID repetido"));
    EXPECT_TRUE(logged("h-pipe.ics: não é um arquivo comum"));
    EXPECT_TRUE(logged("ocorrências além do limite"));

    // The same content again logs nothing new; a changed file logs once more.
    const auto before = log_.lines().size();
    reader_.read(root, kFrom, kTo, {});
    EXPECT_EQ(log_.lines().size(), before);
    write("cal/a-bad-events.ics", calendar(event("UID:nostart\r\nSUMMARY:Ainda sem início\r\n")));
    reader_.read(root, kFrom, kTo, {});
    // The count is 2 because the first read wrote a single line for this file's several problems,
    // and the changed content adds exactly one more.
    EXPECT_EQ(count("a-bad-events.ics"), 2);
}

// A path that no longer exists and an unreadable folder both give a failure, while a readable
// single file is watched through its parent folder.
TEST_F(ICalendarReaderTest, AChoiceThatCannotBeReadIsAFailure) {
    const std::string missing = folder_.path().toStdString() + "/gone.ics";
    EXPECT_TRUE(reader_.read(missing, kFrom, kTo, {}).failure->starts_with("a agenda escolhida não existe mais"));

    const std::string locked = write("locked/work.ics", calendar(""));
    ::chmod((folder_.path().toStdString() + "/locked").c_str(), 0);
    if (::access(locked.c_str(), R_OK) != 0) {  // root reads anything
        EXPECT_TRUE(reader_.read(folder_.path().toStdString() + "/locked", kFrom, kTo, {}).failure);
    }
    ::chmod((folder_.path().toStdString() + "/locked").c_str(), 0700);

    const std::string file = write("one.ics", calendar(""));
    const CalendarReading reading = reader_.read(file, kFrom, kTo, {});
    EXPECT_FALSE(reading.failure);
    EXPECT_EQ(reading.watchFolders, std::vector<std::string>{folder_.path().toStdString()});
}

}  // namespace
}  // namespace kelo
