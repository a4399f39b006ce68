#pragma once

#include "Kelo/platform/CalendarStore.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

class DiagnosticsLog;

// Reads iCalendar files with libical: the occurrences of their events that
// overlap a window, recurrences expanded. libical opens at the first use;
// without it every read fails and says why. One queue only: libical's zone
// cache is process-wide, and errors must have been made non-fatal first
// (`prepareLibrary`, on the main thread before the queue runs).
class ICalendarReader {
public:
    static constexpr std::size_t maxFileBytes = 4 * 1024 * 1024;
    static constexpr std::size_t maxFiles = 1000;
    static constexpr int maxOccurrencesPerEvent = 200;
    // Steps of a rule that cannot start at the window (one with COUNT): a
    // daily rule of some 55 years. All rules of one read share a larger budget.
    static constexpr int maxRuleSteps = 20000;
    static constexpr int maxStepsPerRead = 200000;
    // libical can search for years inside one step of a rule that never
    // matches: past this much time spent on rules, a read expands no more.
    static constexpr std::chrono::milliseconds ruleTimePerRead{3000};
    static constexpr int maxNesting = 16;
    // Each watch is an inotify instance of its own, and a user has few (128 by default).
    static constexpr std::size_t maxWatchedFolders = 16;

    // Opens libical and makes its errors non-fatal. Not thread-safe: once, on the main thread.
    static void prepareLibrary();

    explicit ICalendarReader(DiagnosticsLog* log = nullptr) : log_(log) {}

    // A file, or the .ics files of a folder and of its immediate subfolders.
    CalendarReading read(const std::string& path, Date from, Date to, const std::vector<std::string>& addresses);

    // One file's text; `name` names it in the log.
    void readText(std::string_view text, const std::string& name, Date from, Date to,
                  const std::vector<std::string>& addresses, CalendarReading& out);

private:
    void readFile(const std::string& path, Date from, Date to, const std::vector<std::string>& addresses,
                  CalendarReading& out);
    // Logs a file's problems once for each content they came from.
    void report(const std::string& name, std::uint64_t contentHash, const std::vector<std::string>& problems);

    DiagnosticsLog* log_;
    std::map<std::string, std::uint64_t> reported_;
    // The UIDs already read in this pass: a copy in a later file is skipped.
    std::set<std::string> seenIDs_;
    int stepsLeft_ = maxStepsPerRead;
    std::chrono::steady_clock::time_point ruleDeadline_ = std::chrono::steady_clock::time_point::max();
};

}  // namespace kelo
