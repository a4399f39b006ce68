/*
 * Encodes and decodes base64 with the standard alphabet and "=" padding. The encoder and both
 * decoders share kAlphabet and its reverse table. base64Decode accepts only whole, padded groups
 * whose unused bits are zero. base64DecodeLenient skips characters outside the alphabet and
 * accepts missing padding.
 */
#include "core/text/Base64.hpp"

#include <array>

namespace kelo::text {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters outside the alphabet map to -1; the table is built at compile time.
constexpr std::array<int, 256> makeReverse() {
    std::array<int, 256> table{};
    for (auto& v : table) v = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = i;
    return table;
}
constexpr std::array<int, 256> kReverse = makeReverse();

}  // namespace

std::string base64Encode(const std::uint8_t* data, std::size_t size) {
    std::string out;
    // Four characters per three bytes, rounded up: 4 bytes need 8 characters.
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    // Writing i + 2 < size instead of i < size - 2 avoids unsigned underflow when size is below 2.
    for (; i + 2 < size; i += 3) {
        const std::uint32_t n = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    // One or two bytes remain. For example, the single byte 0x4D gives n = 0x4D0000, so sextets 19
    // and 16 ("T", "Q") are followed by "==".
    if (i < size) {
        std::uint32_t n = data[i] << 16;
        if (i + 1 < size) n |= data[i + 1] << 8;
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(i + 1 < size ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
    // Padding is required, so the text always comes in whole four-character groups.
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int v[4];
        int padding = 0;
        for (int k = 0; k < 4; ++k) {
            const char c = text[i + static_cast<std::size_t>(k)];
            if (c == '=') {
                // Padding only at the very end, in the last one or two places.
                if (!last || k < 2) return std::nullopt;
                v[k] = 0;
                ++padding;
                continue;
            }
            // A data character after "=" in the same group is refused, so "TQ=A" fails.
            if (padding > 0) return std::nullopt;
            v[k] = kReverse[static_cast<unsigned char>(c)];
            if (v[k] < 0) return std::nullopt;
        }
        // The bits the padding leaves unused must be zero, or two spellings would decode alike.
        if (padding == 2 && (v[1] & 0x0F) != 0) return std::nullopt;
        if (padding == 1 && (v[2] & 0x03) != 0) return std::nullopt;
        const std::uint32_t n = (static_cast<std::uint32_t>(v[0]) << 18) | (static_cast<std::uint32_t>(v[1]) << 12) |
                                (static_cast<std::uint32_t>(v[2]) << 6) | static_cast<std::uint32_t>(v[3]);
        out.push_back(static_cast<std::uint8_t>(n >> 16));
        if (padding < 2) out.push_back(static_cast<std::uint8_t>(n >> 8));
        if (padding < 1) out.push_back(static_cast<std::uint8_t>(n));
    }
    return out;
}

// Characters outside the alphabet, such as line breaks and blanks, are skipped, and padding is
// optional. Unlike the strict decoder, the bits left unused in a short last group are discarded
// without being checked.
std::optional<Bytes> base64DecodeLenient(std::string_view text) {
    Bytes out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t group = 0;
    int sextets = 0;  // in the group being read
    int padding = 0;
    for (const char c : text) {
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = kReverse[static_cast<unsigned char>(c)];
        if (v < 0) continue;
        // Only data after padding is refused; more "=" signs are just counted, and the check below
        // catches too many.
        if (padding > 0) return std::nullopt;  // padding in the middle
        group = (group << 6) | static_cast<std::uint32_t>(v);
        if (++sextets == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            sextets = 0;
        }
    }
    // One character alone carries less than a byte; padding, when present, must close the last group exactly.
    if (sextets == 1 || padding > 2) return std::nullopt;
    // "TQ=" has 2 sextets and 1 padding, which makes 3 and is refused; "TQ" without padding is
    // accepted.
    if (padding > 0 && sextets + padding != 4) return std::nullopt;
    if (sextets == 2) {
        // Two sextets hold 12 bits, and the top 8 of them are the byte.
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (sextets == 3) {
        // Three sextets hold 18 bits, and the top 16 of them are two bytes.
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

}  // namespace kelo::text
