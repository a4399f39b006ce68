#pragma once

#include "core/support/Date.hpp"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// A name and a value handed to the diagnostics report.
struct DiagnosticsItem {
    std::string name;
    std::string value;
    bool operator==(const DiagnosticsItem&) const = default;
};

// A titled block of lines handed to the diagnostics report.
struct DiagnosticsSection {
    std::string title;
    std::vector<std::string> lines;
    bool operator==(const DiagnosticsSection&) const = default;
};

// The process-wide, bounded, in-memory log every subsystem writes short
// Portuguese lines to. Any thread may log; one lock guards the lists and the
// sink, and the sink is called outside it.
class DiagnosticsLog {
public:
    // (category, sanitised message, isError); may run on any thread, concurrently with itself.
    using Sink = std::function<void(const std::string& category, const std::string& message, bool isError)>;

    static constexpr std::size_t kMaxMessageCharacters = 300;

    explicit DiagnosticsLog(int capacity, int errorCapacity, DateClock clock = currentDate);

    void log(std::string_view category, std::string_view message);
    void error(std::string_view category, std::string_view message);

    std::vector<std::string> lines() const;
    std::vector<std::string> errors() const;
    void clear();

    Sink sink() const;
    void setSink(Sink sink);

    // Turns line breaks and every other control character into blanks, so an
    // outside text cannot forge lines; repairs ill-formed UTF-8; cuts past 300
    // user-perceived characters and appends "…".
    static std::string sanitize(std::string_view message);

private:
    void append(std::string_view category, std::string_view message, bool isError);

    mutable std::mutex mutex_;
    std::deque<std::string> entries_;
    std::deque<std::string> errorEntries_;
    std::size_t capacity_;
    std::size_t errorCapacity_;
    DateClock clock_;
    std::chrono::sys_seconds stampSecond_{};
    std::string stamp_;
    Sink sink_;
};

}  // namespace kelo
