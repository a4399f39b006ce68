/*
 * Pins path splitting and home handling to concrete texts, including the edge cases the header
 * promises: trailing slashes, a bare "/", dots at either end of a name, "~user" left alone, and a
 * home that is only a prefix of a longer folder name.
 */
#include "core/support/PathText.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(PathTextTest, ComponentsAndExtensions) {
    EXPECT_EQ(PathText::lastPathComponent("/home/ana/Vídeos/a b.mov"), "a b.mov");
    EXPECT_EQ(PathText::lastPathComponent("/home/ana/"), "ana");
    EXPECT_EQ(PathText::lastPathComponent("/"), "/");
    EXPECT_EQ(PathText::lastPathComponent("nome"), "nome");
    EXPECT_EQ(PathText::pathExtension("/a/b.tar.GZ"), "GZ");
    EXPECT_EQ(PathText::pathExtension("/a.d/b"), "");
    // The dot is found but nothing follows it, so the extension is empty.
    EXPECT_EQ(PathText::pathExtension("b."), "");
    EXPECT_EQ(PathText::pathExtension(".mov"), "mov");
}

TEST(PathTextTest, HomeFolder) {
    EXPECT_EQ(PathText::expandTilde("~", "/home/ana"), "/home/ana");
    EXPECT_EQ(PathText::expandTilde("~/Imagens", "/home/ana"), "/home/ana/Imagens");
    EXPECT_EQ(PathText::expandTilde("~ana/x", "/home/ana"), "~ana/x");
    EXPECT_EQ(PathText::expandTilde("Imagens", "/home/ana"), "Imagens");
    EXPECT_EQ(PathText::abbreviatingHome("/home/ana/Imagens", "/home/ana/"), "~/Imagens");
    EXPECT_EQ(PathText::abbreviatingHome("/home/ana", "/home/ana"), "~");
    EXPECT_EQ(PathText::abbreviatingHome("/home/anabela", "/home/ana"), "/home/anabela");
    // A home of "/" is refused; otherwise every absolute path would start with "~".
    EXPECT_EQ(PathText::abbreviatingHome("/x", "/"), "/x");
}

}  // namespace
}  // namespace kelo
