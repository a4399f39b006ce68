#include "core/support/URL.hpp"

#include <charconv>

namespace kelo {

namespace {

bool isAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Expects a hex digit, which callers check first with isHexDigit; 'b' gives 11.
int percentHexValue(char c) {
    if (isDecimalDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

// These characters never need escaping in any part of a URL.
bool isUnreserved(char c) {
    return isAlpha(c) || isDecimalDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelim(char c) {
    switch (c) {
        case '!':
        case '$':
        case '&':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '+':
        case ',':
        case ';':
        case '=':
            return true;
        default:
            return false;
    }
}

// Neither '?' nor '#' is included, because each of them ends the path.
bool isPathChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':' || c == '@' || c == '/';
}

bool isQueryChar(char c) {
    return isPathChar(c) || c == '?';
}

// No '@' is allowed, because the last '@' of the authority has already split the user info from
// the host.
bool isUserInfoChar(char c) {
    return isUnreserved(c) || isSubDelim(c) || c == ':';
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowercasedASCII(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

// Every character is allowed by `allowed` or starts a well-formed "%XX".
template <typename Allowed>
bool isEncodedText(std::string_view text, Allowed allowed) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // In "a%4" the '%' is at 1, and 1+2 is not below the size 3, so the cut-short escape
            // is refused.
            if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) return false;
            // Skips the two digits so they are not checked again as plain characters.
            i += 2;
        } else if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

bool isValidHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        // An IPv6 literal: hexadecimal digits, colons and the dots of an embedded IPv4 address.
        if (host.size() < 4 || host.back() != ']') return false;
        const std::string_view inside = host.substr(1, host.size() - 2);
        if (inside.find(':') == std::string_view::npos) return false;
        for (char c : inside) {
            if (!isHexDigit(c) && c != ':' && c != '.') return false;
        }
        return true;
    }
    // Other hosts take only unreserved characters, so letters, digits and the dots of a name or
    // IPv4 address pass, but escapes and sub-delims do not.
    for (char c : host) {
        if (!isUnreserved(c)) return false;
    }
    return true;
}

std::optional<std::uint16_t> parsePort(std::string_view text) {
    // At most five digits keeps the value below 100000, well within uint32; zero is refused as a
    // port.
    if (text.empty() || text.size() > 5) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        if (!isDecimalDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Keeps what `keep` accepts and writes every other byte as %XX with uppercase digits, so a space
// (0x20) becomes "%20".
template <typename Allowed>
std::string encodedExcept(std::string_view bytes, Allowed keep) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        if (keep(c)) {
            out += c;
        } else {
            // Going through unsigned char splits bytes above 127 into two hex digits instead of
            // sign-extending them.
            const auto byte = static_cast<unsigned char>(c);
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0x0F];
        }
    }
    return out;
}

}  // namespace

std::string_view toString(URLParseError error) {
    switch (error) {
        case URLParseError::empty:
            return "empty";
        case URLParseError::badScheme:
            return "badScheme";
        case URLParseError::missingAuthority:
            return "missingAuthority";
        case URLParseError::badUserInfo:
            return "badUserInfo";
        case URLParseError::badHost:
            return "badHost";
        case URLParseError::badPort:
            return "badPort";
        case URLParseError::badPath:
            return "badPath";
        case URLParseError::badQuery:
            return "badQuery";
        case URLParseError::badFragment:
            return "badFragment";
        case URLParseError::badPercentEncoding:
            return "badPercentEncoding";
    }
    // Reached only for a value outside the listed enumerators.
    return "badURL";
}

Expected<URL, URLParseError> URL::parse(std::string_view text) {
    if (text.empty()) return Unexpected{URLParseError::empty};

    const std::size_t colon = text.find(':');
    // The scheme needs at least one character before the colon and must start with a letter.
    if (colon == std::string_view::npos || colon == 0 || !isAlpha(text[0])) return Unexpected{URLParseError::badScheme};
    for (char c : text.substr(0, colon)) {
        if (!isAlpha(c) && !isDecimalDigit(c) && c != '+' && c != '-' && c != '.') return Unexpected{URLParseError::badScheme};
    }
    URL url;
    url.scheme = lowercasedASCII(text.substr(0, colon));

    std::string_view rest = text.substr(colon + 1);
    // Only URLs with an authority are accepted; "mailto:a@b" fails here.
    if (!rest.starts_with("//")) return Unexpected{URLParseError::missingAuthority};
    rest.remove_prefix(2);

    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);

    // Splitting at the last '@' leaves any earlier '@' in the user info, where isUserInfoChar
    // refuses it.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        if (!isEncodedText(userInfo, isUserInfoChar)) return Unexpected{URLParseError::badUserInfo};
        url.userInfo = std::string(userInfo);
        authority.remove_prefix(at + 1);
    }

    std::string_view host = authority;
    std::optional<std::string_view> portText;
    // A bracketed host keeps its colons; only a ':' right after ']' starts the port, as in
    // "[::1]:8080".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return Unexpected{URLParseError::badHost};
        host = authority.substr(0, close + 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return Unexpected{URLParseError::badHost};
            portText = after.substr(1);
        }
    } else if (const std::size_t portColon = authority.find(':'); portColon != std::string_view::npos) {
        host = authority.substr(0, portColon);
        portText = authority.substr(portColon + 1);
    }
    if (!isValidHost(host)) return Unexpected{URLParseError::badHost};
    url.host = lowercasedASCII(host);
    // A colon with no digits after it, as in "host:", is a bad port, since parsePort refuses empty
    // text.
    if (portText) {
        url.port = parsePort(*portText);
        if (!url.port) return Unexpected{URLParseError::badPort};
    }

    std::string_view fragment;
    bool hasFragment = false;
    // The fragment is split off before the query, so a '?' after '#' stays in the fragment.
    if (const std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
        fragment = rest.substr(hash + 1);
        hasFragment = true;
        rest = rest.substr(0, hash);
    }
    std::string_view query;
    bool hasQuery = false;
    if (const std::size_t question = rest.find('?'); question != std::string_view::npos) {
        query = rest.substr(question + 1);
        hasQuery = true;
        rest = rest.substr(0, question);
    }
    // The path may be empty; a non-empty one starts with '/', because the authority ended there.
    if (!isEncodedText(rest, isPathChar)) return Unexpected{URLParseError::badPath};
    if (hasQuery && !isEncodedText(query, isQueryChar)) return Unexpected{URLParseError::badQuery};
    if (hasFragment && !isEncodedText(fragment, isQueryChar)) return Unexpected{URLParseError::badFragment};
    url.path = std::string(rest);
    if (hasQuery) url.query = std::string(query);
    if (hasFragment) url.fragment = std::string(fragment);
    return url;
}

// Joins the stored parts without re-encoding them, so hand-set parts appear exactly as written.
std::string URL::string() const {
    std::string out = scheme + "://";
    if (userInfo) out += *userInfo + "@";
    out += host;
    if (port) {
        char digits[8];
        // Eight characters easily hold the at most five digits of a uint16.
        const auto end = std::to_chars(digits, digits + sizeof digits, *port).ptr;
        out += ':';
        out.append(digits, end);
    }
    out += path;
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

// Splits on '/', skipping the empty pieces from leading, doubled or trailing slashes: "/a//b%20c/"
// gives "a" and "b c".
std::vector<std::string> URL::pathComponents() const {
    std::vector<std::string> components;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) {
            const std::string_view piece = std::string_view(path).substr(start, slash - start);
            // A parsed path is well encoded; a hand-made one that is not keeps its text.
            auto decoded = percentDecoded(piece);
            components.push_back(decoded ? std::move(*decoded) : std::string(piece));
        }
        // After the last piece, slash equals the size, so start passes it and the loop ends.
        start = slash + 1;
    }
    return components;
}

// Everything but unreserved characters is escaped, so '/', '&' and '=' inside a query name or
// value become %2F, %26 and %3D.
std::string percentEncoded(std::string_view bytes) {
    return encodedExcept(bytes, isUnreserved);
}

// Decodes to raw bytes without checking them as UTF-8; "%C3%A9" gives two bytes.
Expected<std::string, URLParseError> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // The same two-digit rule as isEncodedText: a trailing "%" or "%4" fails the whole text.
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2])) {
            return Unexpected{URLParseError::badPercentEncoding};
        }
        // "%41" gives 4*16+1 = 65, the byte 'A'.
        out += static_cast<char>(percentHexValue(text[i + 1]) * 16 + percentHexValue(text[i + 2]));
        i += 2;
    }
    return out;
}

// Splits on '&' and then on the first '=': "a=1&b&c=x%3Dy" gives (a,1), (b,"") and (c,"x=y"); the
// empty piece in "&&" gives an item with empty name and value, and '+' stays '+'.
Expected<std::vector<URLQueryItem>, URLParseError> decodeQuery(std::string_view query) {
    std::vector<URLQueryItem> items;
    // An empty query yields no items rather than one empty item.
    if (query.empty()) return items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t amp = query.find('&', start);
        const std::string_view piece =
            query.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
        const std::size_t equals = piece.find('=');
        auto name = percentDecoded(piece.substr(0, equals));
        if (!name) return Unexpected{name.error()};
        auto value = equals == std::string_view::npos ? Expected<std::string, URLParseError>(std::string())
                                                      : percentDecoded(piece.substr(equals + 1));
        if (!value) return Unexpected{value.error()};
        items.push_back({std::move(*name), std::move(*value)});
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return items;
}

// Only scheme, host and port come from base; its user info, path, query and fragment are not
// carried over.
std::string makeURL(const URL& base, std::string_view path, const std::vector<URLQueryItem>& items) {
    URL url;
    url.scheme = base.scheme;
    url.host = base.host;
    url.port = base.port;
    // Path characters stay as they are, so '/' keeps separating folders while spaces, '?' and '#'
    // are escaped.
    url.path = encodedExcept(path, [](char c) { return isPathChar(c); });
    // A relative path is made absolute: "v1/x" becomes "/v1/x".
    if (!url.path.empty() && url.path.front() != '/') url.path.insert(url.path.begin(), '/');
    if (!items.empty()) {
        std::string query;
        for (const URLQueryItem& item : items) {
            if (!query.empty()) query += '&';
            // Items are written in the given order, duplicates kept, and an empty value still gets
            // its '='.
            query += percentEncoded(item.name);
            query += '=';
            query += percentEncoded(item.value);
        }
        url.query = std::move(query);
    }
    return url.string();
}

// Matches the domain itself or a subdomain at a dot boundary: "a.example.com" is within
// "example.com", "badexample.com" is not.
bool isHostWithin(std::string_view host, std::string_view domain) {
    // An empty domain matches nothing; without this check, ends_with and the dot test would accept
    // any host ending in '.'.
    if (domain.empty()) return false;
    if (host == domain) return true;
    return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

}  // namespace kelo
