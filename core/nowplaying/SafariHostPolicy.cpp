#include "core/nowplaying/SafariHostPolicy.hpp"

#include "core/text/Folding.hpp"
#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo {

namespace {

bool isAllASCII(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Host names are ASCII almost always; ICU only for the rest.
std::string lowercased(std::string_view text) {
    if (!isAllASCII(text)) return text::lowercased(text);
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool startsWithIgnoringASCIICase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool endsWithDotAnd(std::string_view candidate, std::string_view host) {
    return candidate.size() > host.size() && candidate[candidate.size() - host.size() - 1] == '.' &&
           candidate.substr(candidate.size() - host.size()) == host;
}

// What precedes the first of `stops`.
std::string_view cutAtFirst(std::string_view text, std::string_view stops) {
    const std::size_t at = text.find_first_of(stops);
    return at == std::string_view::npos ? text : text.substr(0, at);
}

// What follows the last "@" (the user name and password go), or the text.
std::string_view afterLastAt(std::string_view text) {
    const std::size_t at = text.rfind('@');
    return at == std::string_view::npos ? text : text.substr(at + 1);
}

bool isLabelCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool isValidLabel(std::string_view label) {
    if (label.empty() || label.size() > 63) return false;
    if (label.front() == '-' || label.back() == '-') return false;
    return std::all_of(label.begin(), label.end(), isLabelCharacter);
}

// 1 to 253 characters, at least two dot-separated labels of 1 to 63 of a–z,
// 0–9 and "-" (not at a label's ends), the last not all digits.
bool isValidHostName(std::string_view host) {
    // Byte length: every valid character is ASCII, so anything longer already fails.
    if (host.empty() || host.size() > 253) return false;
    const auto labels = text::split(host, '.');
    if (labels.size() < 2) return false;
    if (!std::all_of(labels.begin(), labels.end(), [](const std::string& l) { return isValidLabel(l); })) {
        return false;
    }
    const std::string& last = labels.back();
    return !std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

SafariHostPolicy::SafariHostPolicy(const std::vector<std::string>& hosts) {
    for (const auto& entry : hosts) {
        if (hosts_.size() >= maxHosts) break;
        auto host = normalizeHost(entry);
        if (!host || std::find(hosts_.begin(), hosts_.end(), *host) != hosts_.end()) continue;
        hosts_.push_back(std::move(*host));
    }
}

SafariHostPolicy SafariHostPolicy::standard() {
    return SafariHostPolicy(std::vector<std::string>(defaultHosts.begin(), defaultHosts.end()));
}

SafariHostPolicy SafariHostPolicy::parse(std::string_view text) {
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\n\r,; \t", start), text.size());
        if (end > start) entries.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return SafariHostPolicy(entries);
}

std::optional<std::string> SafariHostPolicy::normalizeHost(std::string_view entry) {
    const std::string lowered = lowercased(text::trimmed(entry, text::WhitespaceSet::whitespacesAndNewlines));
    if (lowered.empty()) return std::nullopt;
    std::string_view rest = lowered;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) rest = rest.substr(scheme + 3);
    rest = cutAtFirst(rest, "/?#");
    rest = afterLastAt(rest);
    rest = cutAtFirst(rest, ":");
    while (rest.substr(0, 2) == "*.") rest.remove_prefix(2);
    while (!rest.empty() && rest.front() == '.') rest.remove_prefix(1);
    while (!rest.empty() && rest.back() == '.') rest.remove_suffix(1);
    if (rest.substr(0, 4) == "www.") rest.remove_prefix(4);
    if (!isValidHostName(rest)) return std::nullopt;
    return std::string(rest);
}

std::optional<std::string> SafariHostPolicy::hostOfURL(std::string_view url) {
    const std::string trimmedURL = text::trimmed(url, text::WhitespaceSet::whitespacesAndNewlines);
    std::string_view rest = trimmedURL;
    if (startsWithIgnoringASCIICase(rest, "https://")) {
        rest.remove_prefix(8);
    } else if (startsWithIgnoringASCIICase(rest, "http://")) {
        rest.remove_prefix(7);
    } else {
        return std::nullopt;
    }
    rest = cutAtFirst(rest, "/?#");
    rest = afterLastAt(rest);
    rest = cutAtFirst(rest, ":");
    std::string host = lowercased(rest);
    while (!host.empty() && host.back() == '.') host.pop_back();
    if (host.empty()) return std::nullopt;
    return host;
}

bool SafariHostPolicy::supportsNext(std::string_view host) {
    const std::string lowered = lowercased(host);
    const std::string_view videoSite = defaultHosts.front();
    return lowered == videoSite || endsWithDotAnd(lowered, videoSite);
}

bool SafariHostPolicy::allows(std::string_view host) const {
    if (hosts_.empty()) return false;
    const std::string candidate = lowercased(host);
    return std::any_of(hosts_.begin(), hosts_.end(),
                       [&](const std::string& h) { return candidate == h || endsWithDotAnd(candidate, h); });
}

bool SafariHostPolicy::allowsURL(std::string_view url) const {
    const auto h = hostOfURL(url);
    return h && allows(*h);
}

std::string SafariHostPolicy::text() const {
    return text::join(hosts_, "\n");
}

}  // namespace kelo
