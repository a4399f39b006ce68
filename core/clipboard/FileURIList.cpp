#include "core/clipboard/FileURIList.hpp"

#include "core/support/URL.hpp"

#include <optional>

namespace kelo {

namespace {

// Only text is lower-cased, and only ASCII A–Z, so the prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// A CR is trimmed only at the end, which strips the CR of CR LF lines after the split on LF.
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
    return line;
}

// The encoded path of one file URI, or nothing for another kind of line.
std::optional<std::string_view> encodedPath(std::string_view line) {
    if (!startsWithNoCase(line, "file:")) return std::nullopt;
    std::string_view rest = line.substr(5);
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        if (slash == std::string_view::npos) return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        // The size check makes this an exact, case-insensitive match, so "localhostx" is not
        // local.
        const bool local = host.empty() || (host.size() == 9 && startsWithNoCase(host, "localhost"));
        if (!local) return std::nullopt;
        rest.remove_prefix(slash);
    }
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    // The cut happens before decoding, so an escaped "%3F" stays in the path while a literal "?"
    // ends it.
    const std::size_t end = rest.find_first_of("?#");
    return rest.substr(0, end);
}

bool keptAsIs(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~' || c == '/';
}

}  // namespace

std::vector<std::string> FileURIList::paths(std::string_view list) {
    std::vector<std::string> out;
    while (!list.empty()) {
        const std::size_t end = list.find('\n');
        const std::string_view line = trimmed(list.substr(0, end));
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (line.empty() || line.front() == '#') continue;
        const auto encoded = encodedPath(line);
        if (!encoded) continue;
        auto decoded = percentDecoded(*encoded);
        if (!decoded || decoded->empty() || decoded->find('\0') != std::string::npos) continue;
        out.push_back(std::move(*decoded));
    }
    return out;
}

std::string FileURIList::uri(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out = "file://";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            // High nibble, then low nibble: space 0x20 gives "%20", and UTF-8 "ç" (C3 A7) gives
            // "%C3%A7".
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0f]);
        }
    }
    return out;
}

std::string FileURIList::uriList(const std::vector<std::string>& paths) {
    std::string out;
    for (const auto& path : paths) out += uri(path) + "\r\n";
    return out;
}

std::string FileURIList::gnomeCopiedFiles(const std::vector<std::string>& paths) {
    std::string out = "copy";
    for (const auto& path : paths) out += "\n" + uri(path);
    return out;
}

}  // namespace kelo
