/*
 * Builds the service addresses from one host constant and checks domains, cookie values, URLs and
 * the spacing between requests. accepts and cookieHeader both reuse isValidCookieValue, and
 * isAllowedURL reuses isCursorDomain.
 */
#include "core/cursor/CursorSession.hpp"

#include "core/support/URL.hpp"
#include "core/text/Folding.hpp"

namespace kelo {

std::string CursorSession::loginURL() {
    return "https://" + std::string(host) + "/settings";
}

std::string CursorSession::endpoint() {
    return "https://" + std::string(host) + "/api/usage-summary";
}

bool CursorSession::isCursorDomain(std::string_view domain) {
    const std::string lowered = text::lowercased(domain);
    std::string_view name = lowered;
    // A cookie domain may be written ".cursor.com".
    while (!name.empty() && name.front() == '.') name.remove_prefix(1);
    if (name == host) return true;
    return name.size() > host.size() && name.ends_with(host) && name[name.size() - host.size() - 1] == '.';
}

bool CursorSession::isValidCookieValue(std::string_view value) {
    if (value.empty() || value.size() > maxCookieValueLength) return false;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Rejects space, control bytes, DEL, and every byte of 0x80 or above, so any non-ASCII
        // text fails.
        if (byte < 0x21 || byte > 0x7E || c == '"' || c == ',' || c == ';' || c == '\\') return false;
    }
    return true;
}

bool CursorSession::accepts(std::string_view name, std::string_view domain, std::string_view value) {
    return name == cookieName && isCursorDomain(domain) && isValidCookieValue(value);
}

std::optional<std::string> CursorSession::cookieHeader(std::string_view value) {
    if (!isValidCookieValue(value)) return std::nullopt;
    std::string header(cookieName);
    header += '=';
    header += value;
    return header;
}

bool CursorSession::isAllowedURL(std::string_view url) {
    const auto parsed = URL::parse(url);  // the scheme and host come back lower-cased
    return parsed && parsed.value().scheme == "https" && isCursorDomain(parsed.value().host);
}

bool CursorSession::canRequest(std::optional<Date> lastAttempt, Date now) {
    if (!lastAttempt) return true;
    if (*lastAttempt > now) return false;
    // Exactly 30 seconds since the last attempt is enough.
    return secondsBetween(*lastAttempt, now) >= minSecondsBetweenRequests;
}

}  // namespace kelo
