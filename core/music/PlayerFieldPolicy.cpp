#include "core/music/PlayerFieldPolicy.hpp"

#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <cmath>

namespace kelo::PlayerFieldPolicy {

namespace {

// Repaired and without separators: a field can never split a reply in two.
std::string cleaned(std::string_view raw) {
    std::string out = text::isValidUTF8(raw) ? std::string(raw) : text::repairedUTF8(raw);
    for (char& c : out) {
        if (c == '\x1e' || c == '\x1f') c = ' ';
    }
    return out;
}

std::string cutToBytes(std::string out, std::size_t limit) {
    if (out.size() <= limit) return out;
    std::size_t end = limit;
    // Back to the start of the character that would be split.
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
    return out;
}

}  // namespace

std::string text(std::string_view raw) {
    std::string out = cleaned(raw);
    // A character takes at least one byte, so short texts need no counting.
    if (out.size() <= maxTextCharacters) return out;
    out.resize(text::graphemeOffset(out, maxTextCharacters));
    return out;
}

std::string identifier(std::string_view raw) {
    return cutToBytes(cleaned(raw), maxIdentifierBytes);
}

std::string artworkURL(std::string_view raw) {
    return cutToBytes(cleaned(raw), maxArtworkURLBytes);
}

std::optional<double> seconds(double value) {
    if (!std::isfinite(value) || value < 0 || value > maxSeconds) return std::nullopt;
    return value;
}

std::optional<double> rate(double value) {
    if (!std::isfinite(value) || value < -maxRate || value > maxRate) return std::nullopt;
    return value;
}

}  // namespace kelo::PlayerFieldPolicy
