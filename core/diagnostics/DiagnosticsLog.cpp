#include "core/diagnostics/DiagnosticsLog.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>

namespace kelo {

namespace {

bool isControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// "yyyy-MM-dd HH:mm:ss" in the machine's zone. Plain numbers: the C library
// makes them, so the first line logged at launch loads no ICU date formatter.
std::string localStamp(std::chrono::sys_seconds second) {
    // Each new second reads TZ again, as a zone change must show in the next line.
    ::tzset();
    const std::time_t t = std::chrono::system_clock::to_time_t(second);
    std::tm fields{};
    if (::localtime_r(&t, &fields) == nullptr) return "0000-00-00 00:00:00";
    std::array<char, 64> text{};
    const std::size_t n = std::strftime(text.data(), text.size(), "%Y-%m-%d %H:%M:%S", &fields);
    return std::string(text.data(), n);
}

void trimToCapacity(std::deque<std::string>& list, std::size_t capacity) {
    while (list.size() > capacity) list.pop_front();
}

}  // namespace

DiagnosticsLog::DiagnosticsLog(int capacity, int errorCapacity, DateClock clock)
    : capacity_(static_cast<std::size_t>(std::max(1, capacity))),
      errorCapacity_(static_cast<std::size_t>(std::max(1, errorCapacity))),
      clock_(std::move(clock)) {}

std::string DiagnosticsLog::sanitize(std::string_view message) {
    std::string cleaned;
    cleaned.reserve(message.size());
    text::forEachCodePoint(message, [&](char32_t cp, std::size_t offset, std::size_t length) {
        if (isControl(cp)) {
            cleaned.push_back(' ');
        } else if (cp == 0xFFFD) {
            cleaned += "\uFFFD";  // ill-formed bytes are repaired on the way
        } else {
            cleaned.append(message.substr(offset, length));
        }
    });
    // Each cluster takes at least one byte, so short texts skip the count.
    if (cleaned.size() <= kMaxMessageCharacters) return cleaned;
    return text::truncated(cleaned, kMaxMessageCharacters);
}

void DiagnosticsLog::log(std::string_view category, std::string_view message) {
    append(category, message, false);
}

void DiagnosticsLog::error(std::string_view category, std::string_view message) {
    append(category, message, true);
}

void DiagnosticsLog::append(std::string_view category, std::string_view message, bool isError) {
    // Sanitising is pure; doing it before the lock keeps the critical section short.
    const std::string clean = sanitize(message);
    Sink sinkCopy;
    {
        std::lock_guard lock(mutex_);
        // The stamp has whole seconds: format once per second, not once per line.
        const auto second = std::chrono::floor<std::chrono::seconds>(clock_());
        if (second != stampSecond_ || stamp_.empty()) {
            stampSecond_ = second;
            stamp_ = localStamp(second);
        }
        std::string line = stamp_;
        line += " [";
        line += category;
        line += "] ";
        if (isError) line += "ERRO ";
        line += clean;
        if (isError) {
            errorEntries_.push_back(line);
            trimToCapacity(errorEntries_, errorCapacity_);
        }
        entries_.push_back(std::move(line));
        trimToCapacity(entries_, capacity_);
        sinkCopy = sink_;
    }
    if (sinkCopy) sinkCopy(std::string(category), clean, isError);
}

std::vector<std::string> DiagnosticsLog::lines() const {
    std::lock_guard lock(mutex_);
    return {entries_.begin(), entries_.end()};
}

std::vector<std::string> DiagnosticsLog::errors() const {
    std::lock_guard lock(mutex_);
    return {errorEntries_.begin(), errorEntries_.end()};
}

void DiagnosticsLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    errorEntries_.clear();
}

DiagnosticsLog::Sink DiagnosticsLog::sink() const {
    std::lock_guard lock(mutex_);
    return sink_;
}

void DiagnosticsLog::setSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sink_ = std::move(sink);
}

}  // namespace kelo
