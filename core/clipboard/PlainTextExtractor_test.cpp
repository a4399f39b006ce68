/*
 * Checks the plain text of each content kind, CR normalisation, and the fallback from blank text
 * to copied file paths.
 */
#include "core/clipboard/PlainTextExtractor.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Text keeps its spaces and empty text is still text; an empty file list yields nothing; paths
// join with LF and no trailing break.
TEST(PlainTextExtractorTest, PlainTextOfEachKind) {
    EXPECT_EQ(PlainTextExtractor::plainText(ClipboardContent::text("  olá \n")), "  olá \n");
    EXPECT_EQ(PlainTextExtractor::plainText(ClipboardContent::text("")), "");
    EXPECT_EQ(PlainTextExtractor::plainText(ClipboardContent::image(ImageDescriptor{"00", 1, 1, 1, {}, {}})),
              std::nullopt);
    EXPECT_EQ(PlainTextExtractor::plainText(ClipboardContent::files({})), std::nullopt);
    EXPECT_EQ(PlainTextExtractor::plainText(ClipboardContent::files({"/home/ana/a.txt", "/home/ana/b c.pdf"})),
              "/home/ana/a.txt\n/home/ana/b c.pdf");
}

// Only CRs change: "\n\r" becomes two LFs because a CR pairs only with a following LF, and a NUL
// byte passes through.
TEST(PlainTextExtractorTest, NormalizeTurnsCarriageReturnsIntoLineFeeds) {
    const struct {
        std::string in;
        std::string out;
    } cases[] = {
        {"a\r\nb\rc ", "a\nb\nc "},
        {"\r\r\n\n", "\n\n\n"},
        {"\n\r", "\n\n"},
        {"  sem quebras  ", "  sem quebras  "},
        {"fim\r", "fim\n"},
        {"", ""},
        {std::string("a\0\rb", 4), std::string("a\0\nb", 4)},
    };
    for (const auto& c : cases) EXPECT_EQ(PlainTextExtractor::normalize(c.in), c.out) << c.in;
}

// Blank text (here spaces, LF and tab) falls back to the paths, but non-blank text keeps its
// spaces; blank text with no paths gives nothing.
TEST(PlainTextExtractorTest, WhatAPlainTextPasteTakes) {
    const std::vector<std::string> two = {"/tmp/a", "/tmp/b"};
    EXPECT_EQ(PlainTextExtractor::fromClipboard(std::string(" x "), two), " x ");
    EXPECT_EQ(PlainTextExtractor::fromClipboard(std::string(" \n\t"), two), "/tmp/a\n/tmp/b");
    EXPECT_EQ(PlainTextExtractor::fromClipboard(std::nullopt, two), "/tmp/a\n/tmp/b");
    EXPECT_EQ(PlainTextExtractor::fromClipboard(std::string("\n"), {}), std::nullopt);
    EXPECT_EQ(PlainTextExtractor::fromClipboard(std::nullopt, {}), std::nullopt);
}

}  // namespace
}  // namespace kelo
