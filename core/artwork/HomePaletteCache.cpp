/*
 * Builds metadata keys and wraps an LRU cache of cover colours so that the empty key, which every
 * track with no title, artist or album gets, is never looked up or stored.
 */
#include "core/artwork/HomePaletteCache.hpp"

#include "core/text/Folding.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

namespace {

std::size_t clampedLimit(int limit) {
    // 0 and -5 both give a capacity of 1, so the cache holds at least one entry.
    return limit < 1 ? 1 : static_cast<std::size_t>(limit);
}

std::string part(std::optional<std::string_view> text) {
    // A missing part reads as the empty text, the same as a blank one.
    if (!text) return {};
    return text::lowercased(text::trimmed(*text, text::WhitespaceSet::whitespacesAndNewlines));
}

}  // namespace

HomePaletteCache::HomePaletteCache(int limit) : values_(clampedLimit(limit)) {}

std::string HomePaletteCache::key(std::optional<std::string_view> title, std::optional<std::string_view> artist,
                                  std::optional<std::string_view> album) {
    const std::string t = part(title);
    const std::string a = part(artist);
    const std::string b = part(album);
    if (t.empty() && a.empty() && b.empty()) return {};
    std::string out;
    out.reserve(t.size() + a.size() + b.size() + 2);
    out += t;
    // The separator keeps parts apart, so "ab" and "c" give a different key from "a" and "bc".
    out += '\x1F';
    out += a;
    out += '\x1F';
    out += b;
    return out;
}

std::optional<CoverRGB> HomePaletteCache::value(const std::string& key) {
    if (key.empty()) return std::nullopt;
    return values_.get(key);
}

void HomePaletteCache::store(const CoverRGB& color, const std::string& key) {
    if (key.empty()) return;
    values_.put(key, color);
}

}  // namespace kelo
