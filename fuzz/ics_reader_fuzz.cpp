#include "Kelo/platform/ICalendarReader.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

// A calendar file as a sync tool, a server or anyone may have written it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool prepared = [] {
        kelo::ICalendarReader::prepareLibrary();
        return true;
    }();
    (void)prepared;
    // Saturday 2026-03-07 12:00 UTC and the 48 hours after it.
    const kelo::Date from{std::chrono::seconds(1772884800)};
    const kelo::Date to = from + std::chrono::hours(48);
    kelo::ICalendarReader reader;
    kelo::CalendarReading reading;
    reader.readText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.ics", from, to,
                    {"me@example.com"}, reading);
    return 0;
}
