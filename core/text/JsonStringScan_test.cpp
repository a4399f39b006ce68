#include "core/text/JsonStringScan.hpp"

#include "core/text/Utf8Sequence.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kelo::text {
namespace {

using namespace std::string_literals;

// The definition, one byte or character at a time.
std::size_t expectedRun(const std::string& text, std::size_t end) {
    std::size_t at = 0;
    while (at < end) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') {
            ++at;
        } else if (const std::size_t length =
                       byte >= 0x80 ? wellFormedSequenceLength(text.data() + at, text.data() + end) : 0) {
            at += length;
        } else {
            break;
        }
    }
    return at;
}

std::size_t run(const std::string& text, std::size_t end) {
    return static_cast<std::size_t>(plainJsonStringRun(text.data(), text.data() + end) - text.data());
}

// Everything that ends a run or must not: each placed at every offset of a
// background long enough for several blocks, and the text cut at every length
// around it, so it falls on both sides of the block and half-block seams.
TEST(JsonStringScanTest, StopsWhereTheByteByByteScanStops) {
    // ASCII, plain or not; well-formed characters at the edges of each range;
    // ill-formed ones (stray, overlong, surrogate, past U+10FFFF, never used);
    // characters cut short or followed by a stray byte.
    const std::string pieces[] = {"\"",
                                  "\\",
                                  "\0"s,
                                  "\x01",
                                  "\x1f",
                                  "\t",
                                  "\n",
                                  " ",
                                  "\x7f",
                                  "ç",
                                  "€",
                                  "🎵",
                                  "\xc2\x80",
                                  "\xdf\xbf",
                                  "\xe0\xa0\x80",
                                  "\xed\x9f\xbf",
                                  "\xee\x80\x80",
                                  "\xf0\x90\x80\x80",
                                  "\xf4\x8f\xbf\xbf",
                                  "\x80",
                                  "\xbf",
                                  "\xc0\xaf",
                                  "\xc1\xbf",
                                  "\xe0\x80\xaf",
                                  "\xe0\x9f\xbf",
                                  "\xed\xa0\x80",
                                  "\xed\xbf\xbf",
                                  "\xf0\x80\x80\x80",
                                  "\xf0\x8f\xbf\xbf",
                                  "\xf4\x90\x80\x80",
                                  "\xf5\x80\x80\x80",
                                  "\xf8\x88\x80\x80\x80",
                                  "\xff",
                                  "\xfe",
                                  "\xc3",
                                  "\xe2\x82",
                                  "\xf0\x9f\x8e",
                                  "\xc3\"",
                                  "\xe2\x82\\",
                                  "\xc3\xa7\x80",
                                  "\xe2\x82\xac\xac"};
    const std::string backgrounds[] = {std::string(100, 'a'), [] {
                                           std::string text;
                                           while (text.size() < 100) text += "ção é área ";
                                           return text;
                                       }()};
    for (const auto& background : backgrounds) {
        for (const auto& piece : pieces) {
            for (std::size_t offset = 0; offset <= 70; ++offset) {
                std::string text = background.substr(0, offset) + piece + background;
                for (std::size_t end = offset; end <= std::min(text.size(), offset + piece.size() + 40); ++end) {
                    ASSERT_EQ(run(text, end), expectedRun(text, end))
                        << testing::PrintToString(piece) << " at " << offset << ", end " << end;
                }
            }
        }
    }
}

// Texts stitched from characters, fragments of them and stops, compared
// from every starting byte, as a string may begin mid-block.
TEST(JsonStringScanTest, AgreesOnRandomTexts) {
    const std::vector<std::string> parts = {"a",
                                            "texto ",
                                            "0123456789abcdefghijklmnopqrstu",
                                            "ç",
                                            "ã",
                                            "€",
                                            "🎵",
                                            "\xc3",
                                            "\xa7",
                                            "\xe2\x82",
                                            "\xf0\x9f",
                                            "\xed\xa0\x80",
                                            "\xc0\x80",
                                            "\xf4\x90\x80\x80",
                                            "\x80",
                                            "\xff",
                                            "\"",
                                            "\\",
                                            "\n",
                                            "\x7f"};
    std::mt19937 random(20250301);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t count = random() % 40;
        for (std::size_t i = 0; i < count; ++i) {
            // Mostly well-formed, so runs get long enough for whole blocks.
            text += random() % 8 == 0 ? parts[random() % parts.size()] : parts[random() % 7];
        }
        for (std::size_t from = 0; from < std::min<std::size_t>(text.size(), 8); ++from) {
            const std::string tail = text.substr(from);
            ASSERT_EQ(run(tail, tail.size()), expectedRun(tail, tail.size())) << testing::PrintToString(tail);
        }
    }
}

}  // namespace
}  // namespace kelo::text
