#pragma once

#include "core/support/Date.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The Cursor service's web session: its cookie, its domain, the two addresses
// the reader uses and the spacing between requests. Pure checks; nothing here
// reads, stores or sends a session.
namespace CursorSession {

inline constexpr std::string_view cookieName = "WorkosCursorSessionToken";
// The service's web domain, as the service publishes it. Every address and
// text that names the domain reads it from here.
inline constexpr std::string_view host = "cursor.com";
inline constexpr std::size_t maxCookieValueLength = 8192;  // bytes of UTF-8
inline constexpr double minSecondsBetweenRequests = 30;

// "https://cursor.com/settings": the page on which the user logs in.
std::string loginURL();
// "https://cursor.com/api/usage-summary": the usage address.
std::string endpoint();

// The host or cookie domain, lower-cased and without its leading dots, is the
// service's domain or one of its subdomains ("evilcursor.com" is not).
bool isCursorDomain(std::string_view domain);

// Non-empty, at most maxCookieValueLength bytes, each a cookie-octet of RFC
// 6265: printable ASCII from "!" to "~" except '"', ',', ';' and '\'.
bool isValidCookieValue(std::string_view value);

// The cookie seen in the login page is the session to keep: the exact name
// (case counts), a domain of the service and a valid value.
bool accepts(std::string_view name, std::string_view domain, std::string_view value);

// The whole Cookie header value, "WorkosCursorSessionToken=<value>"; nothing
// for an invalid value.
std::optional<std::string> cookieHeader(std::string_view value);

// An absolute https address (scheme in any case) on the service's domain.
bool isAllowedURL(std::string_view url);

// No earlier attempt, or at least minSecondsBetweenRequests since it; a last
// attempt in the future (a clock set back) waits.
bool canRequest(std::optional<Date> lastAttempt, Date now);

}  // namespace CursorSession

}  // namespace kelo
