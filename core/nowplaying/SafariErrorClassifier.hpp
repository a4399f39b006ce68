#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo {

// What a failed Safari script's Apple Event error means.
struct SafariErrorKind {
    enum class Kind { automationDenied, notRunning, timeout, javascriptDisabled, other };

    Kind kind = Kind::other;
    // The error number of `other`; 0 for the rest.
    std::int64_t code = 0;

    static SafariErrorKind automationDenied() { return {Kind::automationDenied, 0}; }
    static SafariErrorKind notRunning() { return {Kind::notRunning, 0}; }
    static SafariErrorKind timeout() { return {Kind::timeout, 0}; }
    static SafariErrorKind javascriptDisabled() { return {Kind::javascriptDisabled, 0}; }
    static SafariErrorKind other(std::int64_t code) { return {Kind::other, code}; }

    bool operator==(const SafariErrorKind&) const = default;
};

std::string toString(SafariErrorKind::Kind kind);

namespace SafariErrorClassifier {

// Safari refused to run JavaScript sent by Apple Events: the message speaks of
// JavaScript and of Apple Events or the developer menu, or of JavaScript alone
// with the error number 8.
bool isJavaScriptFromAppleEventsBlocked(std::int64_t code, std::string_view message);
// Denied, not running and time-out by their numbers first, then the
// JavaScript test, else `other` with the number.
SafariErrorKind classify(std::int64_t code, std::string_view message);

}  // namespace SafariErrorClassifier

}  // namespace kelo
