/*
 * Keeps confirmed results newest first in a vector capped at limit_. record inserts at the front
 * and trims the tail past the limit, while nextID_ only grows.
 */
#include "core/calculator/CalcHistory.hpp"

#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo {

CalcHistory::CalcHistory(int limit) : limit_(std::max(limit, 1)) {}

bool CalcHistory::record(std::string_view expression, const CalcOutcome& outcome) {
    const CalcResult* result = outcome.result();
    if (!result) return false;
    std::string trimmed = text::trimmed(expression);
    if (trimmed.empty()) return false;
    // Only the newest entry is compared, so repeating an older calculation adds it again.
    if (!entries_.empty() && entries_.front().expression == trimmed && entries_.front().result == result->text) {
        return false;
    }
    entries_.insert(entries_.begin(), CalcHistoryEntry{nextID_, std::move(trimmed), result->text});
    ++nextID_;
    if (entries_.size() > static_cast<std::size_t>(limit_)) entries_.resize(static_cast<std::size_t>(limit_));
    return true;
}

}  // namespace kelo
