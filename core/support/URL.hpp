#pragma once

#include "core/support/Expected.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Why a text is not a usable absolute address.
enum class URLParseError {
    empty,
    badScheme,  // no scheme, or one with characters a scheme cannot hold
    missingAuthority,  // no "//" after the scheme
    badUserInfo,
    badHost,  // empty, or characters outside a host name or a bracketed IPv6 literal
    badPort,  // empty, not decimal digits, 0 or above 65535
    badPath,
    badQuery,
    badFragment,
    badPercentEncoding,  // "%" not followed by two hexadecimal digits
};
std::string_view toString(URLParseError error);

// One name=value pair of a query, as text (not percent-encoded).
struct URLQueryItem {
    std::string name;
    std::string value;

    bool operator==(const URLQueryItem&) const = default;
};

// An absolute hierarchical address, "scheme://[userinfo@]host[:port]path[?query][#fragment]",
// taken apart strictly: a text with a blank, a control or non-ASCII byte, a stray
// "%" or any character its part cannot hold is refused, never guessed at.
struct URL {
    std::string scheme;  // lower-case
    std::optional<std::string> userInfo;  // as written
    std::string host;  // lower-case; an IPv6 literal keeps its brackets
    std::optional<std::uint16_t> port;
    std::string path;  // as written (percent-encoded); empty or starting with "/"
    std::optional<std::string> query;  // as written, without the "?"
    std::optional<std::string> fragment;  // as written, without the "#"

    static Expected<URL, URLParseError> parse(std::string_view text);

    // The address as text; parse(u.string()) gives u back.
    std::string string() const;

    // The path's segments, percent-decoded, without empty ones:
    // "/intl-pt//track/4u%20v" → {"intl-pt", "track", "4u v"}.
    std::vector<std::string> pathComponents() const;

    bool operator==(const URL&) const = default;
};

// Everything but the unreserved characters (letters, digits, "-", ".", "_", "~")
// as %XX with upper-case digits, byte by byte: "a+b&c" → "a%2Bb%26c".
std::string percentEncoded(std::string_view bytes);

// "%XX" sequences back to their bytes; "+" stays "+". The result may be any
// bytes (it is not checked for UTF-8).
Expected<std::string, URLParseError> percentDecoded(std::string_view text);

// A query ("a=1&b=%26") as decoded items, in order. A piece without "=" has an
// empty value; an empty query has no items.
Expected<std::vector<URLQueryItem>, URLParseError> decodeQuery(std::string_view query);

// The address `base` names with only its scheme, host and port kept, `path`
// (text; characters a path cannot hold are percent-encoded, "/" stays) and the
// items as its query, each name and value percent-encoded. No items: no "?".
std::string makeURL(const URL& base, std::string_view path, const std::vector<URLQueryItem>& items);

// Whether a lower-case host is `domain` itself or ends with "." and it (any
// subdomain). "evilzoom.us" is not within "zoom.us"; a trailing dot is not stripped.
bool isHostWithin(std::string_view host, std::string_view domain);

}  // namespace kelo
