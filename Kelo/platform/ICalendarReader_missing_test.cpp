/*
 * Checks that when the library cannot be loaded, each way into ICalendarReader (a file path, a
 * folder path and raw text) returns a failure naming the library, with no occurrences and no files
 * read. It also checks that the calendar file on disk is left untouched. Each case uses a fresh
 * reader, so nothing one case leaves behind can satisfy the next.
 */
#include "Kelo/platform/ICalendarReader.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

// This program builds the reader to open a libical that does not exist.
namespace kelo {
namespace {

namespace fs = std::filesystem;

const std::string kCalendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:a1\r\n"
                              "SUMMARY:Planejamento\r\nDTSTART:20260307T130000Z\r\nDTEND:20260307T140000Z\r\n"
                              "END:VEVENT\r\nEND:VCALENDAR\r\n";

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(ICalendarReaderMissingLibraryTest, EveryReadFailsWithWhyAndLeavesTheCalendarAsItWas) {
    // Before any read, as the application does: nothing to set up, nothing to call.
    ICalendarReader::prepareLibrary();
    // The process id keeps concurrent runs from sharing the folder. The file sits in a subfolder,
    // so the folder case has to descend one level to reach it.
    const fs::path folder = fs::temp_directory_path() / ("kelo-ical-missing-" + std::to_string(::getpid()));
    fs::create_directories(folder / "sub");
    const fs::path file = folder / "sub" / "agenda.ics";
    std::ofstream(file, std::ios::binary) << kCalendar;

    const Date from{std::chrono::seconds(1772884800)};
    const Date to = from + std::chrono::hours(48);
    struct Case {
        std::string name;
        std::function<CalendarReading(ICalendarReader&)> read;
    };
    const std::vector<Case> cases = {
        {"file", [&](ICalendarReader& r) { return r.read(file.string(), from, to, {}); }},
        {"folder", [&](ICalendarReader& r) { return r.read(folder.string(), from, to, {}); }},
        {"text",
         [&](ICalendarReader& r) {
             CalendarReading reading;
             r.readText(kCalendar, "agenda.ics", from, to, {}, reading);
             return reading;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ICalendarReader reader;
        const CalendarReading reading = c.read(reader);
        ASSERT_TRUE(reading.failure);
        EXPECT_TRUE(reading.failure->starts_with("libical indisponível: ")) << *reading.failure;
        // The message must carry the library file name the build points libical at, so the user is
        // told which library was missing.
        EXPECT_NE(reading.failure->find("libkelo-nao-existe.so.0"), std::string::npos) << *reading.failure;
        EXPECT_TRUE(reading.occurrences.empty());
        EXPECT_EQ(reading.files, 0);
        // Reading must leave the file byte for byte as it was written.
        EXPECT_EQ(contents(file), kCalendar);
    }
    fs::remove_all(folder);
}

}  // namespace
}  // namespace kelo
