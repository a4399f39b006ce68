/*
 * Reads an HTTP/1.x response head one line at a time, keeping the last status line's code with its
 * fields, and works out the announced body length. addLine() strips the line ending; a status line
 * resets the fields until a final head is complete; the empty line completes the head only for a
 * status of 200 or more; a line starting with a blank extends the previous field; and any other
 * "name: value" line is stored. contentLength() accepts only Content-Length values that are all
 * digits and agree with each other.
 */
#include "Kelo/platform/HTTPResponseHead.hpp"

#include <charconv>

namespace kelo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmedBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// ASCII-only case folding, so "content-length" matches "Content-Length".
bool sameHeaderName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "HTTP/1.1 200 OK" → 200; anything else → none.
std::optional<int> statusOf(std::string_view line) {
    // Any version is accepted: "HTTP/2 308" gives 308.
    if (!line.starts_with("HTTP/")) return std::nullopt;
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    std::string_view rest = line.substr(space + 1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // Exactly three digits: "99 Odd" fails here because rest[2] is a space, and "2000 Big" fails
    // on the next line because rest[3] is '0'.
    if (rest.size() < 3 || !isDigit(rest[0]) || !isDigit(rest[1]) || !isDigit(rest[2])) return std::nullopt;
    if (rest.size() > 3 && rest[3] != ' ') return std::nullopt;
    return (rest[0] - '0') * 100 + (rest[1] - '0') * 10 + (rest[2] - '0');
}

}  // namespace

void HTTPResponseHead::addLine(std::string_view line) {
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);

    if (const auto status = statusOf(line)) {
        // A new response: an interim one is forgotten, and so is anything after a final head.
        if (complete_) return;
        status_ = *status;
        headers_.clear();
        return;
    }
    // Fields before any status line belong to no response and are dropped.
    if (complete_ || status_ == 0) return;
    if (line.empty()) {
        // After a 1xx head the empty line completes nothing; the next status line clears that
        // head's fields.
        if (status_ >= 200) complete_ = true;
        return;
    }
    if (isBlank(line.front())) {
        // A folded continuation of the previous field.
        if (!headers_.empty()) {
            const std::string_view more = trimmedBlanks(line);
            if (!more.empty()) {
                std::string& value = headers_.back().second;
                // "one" followed by "   two  " becomes "one two".
                if (!value.empty()) value += ' ';
                value.append(more);
            }
        }
        return;
    }
    const auto colon = line.find(':');
    // A line with no colon, or with an empty name such as ": no name", is skipped.
    if (colon == std::string_view::npos || colon == 0) return;
    headers_.emplace_back(std::string(line.substr(0, colon)), std::string(trimmedBlanks(line.substr(colon + 1))));
}

std::optional<std::uint64_t> HTTPResponseHead::contentLength() const {
    // Any Transfer-Encoding field outranks Content-Length, even when the lengths are valid.
    if (headerValue(headers_, "Transfer-Encoding")) return std::nullopt;
    std::optional<std::uint64_t> length;
    for (const auto& [name, value] : headers_) {
        if (!sameHeaderName(name, "Content-Length")) continue;
        if (value.empty()) return std::nullopt;
        // The digit check turns away "-1", "1e3" and signs before from_chars sees them.
        for (char c : value) {
            if (!isDigit(c)) return std::nullopt;
        }
        std::uint64_t parsed = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), parsed);
        // A value too big for 64 bits (23 digits, say) makes from_chars report out-of-range.
        if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
        // Two Content-Length fields that disagree leave the length unknown; equal ones count once.
        if (length && *length != parsed) return std::nullopt;
        length = parsed;
    }
    return length;
}

}  // namespace kelo
