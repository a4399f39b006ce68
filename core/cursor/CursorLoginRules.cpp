/*
 * Judges the login page's navigations and pop-ups by the scheme of the address. It also splits the
 * login program's output into lines and turns each finished line into one event. feed keeps at
 * most the cap's worth of the current line while counting all its bytes, endLine decides the event
 * and resets the line, and finish judges a last line that has no line end.
 */
#include "core/cursor/CursorLoginRules.hpp"

#include "core/cursor/CursorSession.hpp"

namespace kelo {

namespace {

bool isLoginSchemeLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isLoginSchemeChar(char c) {
    return isLoginSchemeLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::optional<std::string> CursorLoginRules::scheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !isLoginSchemeLetter(address.front())) return std::nullopt;
    std::string result;
    result.reserve(colon);
    for (const char c : address.substr(0, colon)) {
        if (!isLoginSchemeChar(c)) return std::nullopt;
        // Lower-cases ASCII only, so "HTTPS" and "About" compare equal to the lower-case names.
        result += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return result;
}

bool CursorLoginRules::allowsNavigation(std::string_view address) {
    const auto s = scheme(address);
    return s && (*s == "https" || *s == "about");
}

std::optional<std::string> CursorLoginRules::popupTarget(std::optional<std::string_view> address) {
    if (!address) return std::nullopt;
    const auto s = scheme(*address);
    if (!s || *s != "https") return std::nullopt;
    return std::string(*address);
}

std::vector<CursorLoginOutput::Event> CursorLoginOutput::feed(std::string_view chunk) {
    std::vector<Event> events;
    while (!chunk.empty()) {
        const std::size_t end = chunk.find('\n');
        const std::string_view piece = chunk.substr(0, end);
        // seen_ counts every byte of the line, kept or not, and only grows until the line ends.
        // Once it passes the cap, nothing more is kept: chunks of 5000 and then 4000 bytes reach
        // 9000 and leave line_ empty.
        seen_ += piece.size();
        // Past the cap the line can never be a value: stop keeping its bytes.
        if (seen_ <= CursorSession::maxCookieValueLength) {
            line_.append(piece);
        } else {
            line_.clear();
        }
        if (end == std::string_view::npos) break;
        endLine(events);
        chunk.remove_prefix(end + 1);
    }
    return events;
}

std::vector<CursorLoginOutput::Event> CursorLoginOutput::finish() {
    std::vector<Event> events;
    // seen_ is zero right after a line end, so output that ends in "\n" reports nothing more.
    if (seen_ > 0) endLine(events);
    return events;
}

void CursorLoginOutput::endLine(std::vector<Event>& events) {
    const std::size_t size = seen_;
    std::string line = std::move(line_);
    line_.clear();
    seen_ = 0;
    // The checks run in this order, so after the value is taken, even a valid line is only extra.
    if (delivered_) {
        events.push_back({Event::Kind::extra, {}, size});
    } else if (size > CursorSession::maxCookieValueLength) {
        events.push_back({Event::Kind::overlong, {}, size});
    } else if (!CursorSession::isValidCookieValue(line)) {
        events.push_back({Event::Kind::invalid, {}, size});
    } else {
        delivered_ = true;
        events.push_back({Event::Kind::value, std::move(line), size});
    }
}

}  // namespace kelo
