#pragma once

#include "core/calculator/CalculatorEngine.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace kelo {

struct CalcHistoryEntry {
    int id = 0;
    std::string expression;  // the trimmed input
    std::string result;  // the result's text

    bool operator==(const CalcHistoryEntry&) const = default;
};

// The calculations the user confirmed this session, newest first; kept in memory only.
class CalcHistory {
public:
    static constexpr int defaultLimit = 15;

    // A limit below 1 keeps one entry.
    explicit CalcHistory(int limit = defaultLimit);

    const std::vector<CalcHistoryEntry>& entries() const { return entries_; }
    int nextID() const { return nextID_; }
    int limit() const { return limit_; }

    // Adds a result unless it is a failure, empty, or a repeat of the newest entry.
    // Returns whether an entry was added.
    bool record(std::string_view expression, const CalcOutcome& outcome);
    // Ids keep growing after a clear, so none is reused in a session.
    void clear() { entries_.clear(); }

    bool operator==(const CalcHistory&) const = default;

private:
    std::vector<CalcHistoryEntry> entries_;
    int nextID_ = 1;
    int limit_ = defaultLimit;
};

}  // namespace kelo
