#include "core/clipboard/FileURIList.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(FileURIListTest, ReadsTheLocalFilesOfAList) {
    const struct {
        std::string list;
        std::vector<std::string> paths;
    } cases[] = {
        {"file:///home/ana/a.txt\r\nfile:///home/ana/b%20c.pdf\r\n", {"/home/ana/a.txt", "/home/ana/b c.pdf"}},
        {"# comentário\n\nfile://localhost/tmp/x\nFILE:///tmp/y\n  file:/tmp/z  \n", {"/tmp/x", "/tmp/y", "/tmp/z"}},
        // Other hosts and schemes, relative forms and bad escapes are not local files.
        {"file://servidor/tmp/x\nhttps://exemplo.com/a\nfile:tmp/x\nfile:///tmp/%zz\nfile://\n", {}},
        // Query and fragment are not part of the path.
        {"file:///tmp/a%3Fb?x=1#frag", {"/tmp/a?b"}},
        // Raw bytes stay raw: the reader checks UTF-8 later; NUL never makes a path.
        {"file:///tmp/%FF\nfile:///tmp/a%00b\n", {"/tmp/\xFF"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(FileURIList::paths(c.list), c.paths) << c.list;
}

TEST(FileURIListTest, WritesWhatItReadsBack) {
    const std::vector<std::string> paths = {"/home/ana/Vídeos/gravação 1.mp4", "/tmp/a#b?c%d", "/tmp/plain-name_1.txt"};
    EXPECT_EQ(FileURIList::uri("/tmp/a b"), "file:///tmp/a%20b");
    EXPECT_EQ(FileURIList::uri("/tmp/ç"), "file:///tmp/%C3%A7");
    EXPECT_EQ(FileURIList::paths(FileURIList::uriList(paths)), paths);
    EXPECT_EQ(FileURIList::uriList({"/a", "/b"}), "file:///a\r\nfile:///b\r\n");
    EXPECT_EQ(FileURIList::gnomeCopiedFiles({"/a", "/b c"}), "copy\nfile:///a\nfile:///b%20c");
}

}  // namespace
}  // namespace kelo
