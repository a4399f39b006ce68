/*
 * Checks AdapterArtwork's URL parsing and image signature detection through case tables. It then
 * runs AdapterArtworkReader on real files in a temp folder: regular image files under maxBytes are
 * read and base64-encoded, while pipes, folders, devices, foreign and oversized files give
 * nothing. Two tests look past the return value: the kernel's byte count for the process shows a
 * non-image is read only at its start, and writing a new file under the same name forces a fresh
 * read.
 */
#include "core/nowplaying/AdapterArtwork.hpp"

#include "core/text/Base64.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// Sixteen bytes that begin with the eight-byte signature imageMimeType matches for PNG. The length
// is given explicitly because the literal holds NUL bytes that would otherwise end the string.
const std::string kPNG("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

class Folder {
public:
    // The path depends only on the pid, so each test creates a single Folder at a time.
    Folder() : path_(fs::temp_directory_path() / ("kelo-artwork-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream(path_ / name, std::ios::binary) << bytes;
        return (path_ / name).string();
    }

private:
    fs::path path_;
};

TEST(AdapterArtworkTest, OnlyFileURLsOfThisMachineNameAPath) {
    const struct {
        const char* url;
        std::optional<std::string> path;
    } cases[] = {
        {"file:///home/ana/cover.png", "/home/ana/cover.png"},
        {"FILE:///a.png", "/a.png"},
        {"file://localhost/a%20b/c%C3%A9.jpg", "/a b/cé.jpg"},
        {"file:///a.png?size=2#x", "/a.png"},
        {"file:///a%2Fb", "/a/b"},
        {"file://server/a.png", std::nullopt},
        {"file://a.png", std::nullopt},
        {"file:relative.png", std::nullopt},
        {"file:///a%00.png", std::nullopt},
        {"file:///a%zz.png", std::nullopt},
        {"https://i.scdn.co/image/ab67", std::nullopt},
        {"/home/ana/cover.png", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(AdapterArtwork::filePath(c.url), c.path) << c.url;
}

TEST(AdapterArtworkTest, ImageSignatures) {
    EXPECT_EQ(AdapterArtwork::imageMimeType(kPNG), "image/png");
    EXPECT_EQ(AdapterArtwork::imageMimeType("\xFF\xD8\xFF\xE0rest"), "image/jpeg");
    EXPECT_EQ(AdapterArtwork::imageMimeType("GIF89a..."), "image/gif");
    EXPECT_EQ(AdapterArtwork::imageMimeType("GIF87a"), "image/gif");
    EXPECT_EQ(AdapterArtwork::imageMimeType(std::string_view("RIFF\x10\0\0\0WEBPVP8 ", 16)), "image/webp");
    EXPECT_EQ(AdapterArtwork::imageMimeType(std::string_view("RIFF\x10\0\0\0WAVE", 12)), std::nullopt);
    EXPECT_EQ(AdapterArtwork::imageMimeType("\x89PNG"), std::nullopt);
    EXPECT_EQ(AdapterArtwork::imageMimeType("#!/bin/sh"), std::nullopt);
    EXPECT_EQ(AdapterArtwork::imageMimeType(""), std::nullopt);
}

// justUnder totals maxBytes-1 and is read, while atCap is exactly maxBytes and refused, since the
// size must stay below the cap. The symlink to the PNG is followed and accepted; the one to
// /dev/zero fails the regular-file check.
TEST(AdapterArtworkTest, OnlyRegularImageFilesUnderTheCapAreRead) {
    Folder folder;
    const std::string png = folder.write("cover.png", kPNG + "pixels");
    const std::string justUnder = folder.write("under.png", kPNG + std::string(AdapterArtwork::maxBytes - 1 - 16, 'x'));
    const std::string atCap = folder.write("cap.png", kPNG + std::string(AdapterArtwork::maxBytes - 16, 'x'));
    const std::string text = folder.write("notes.png", "not an image");
    const std::string emptyFile = folder.write("empty.png", "");
    const std::string fifo = (folder.path() / "pipe.png").string();
    // The pipe opens without blocking thanks to O_NONBLOCK and is refused after fstat, so the test
    // does not hang.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string linkToPNG = (folder.path() / "link.png").string();
    fs::create_symlink(png, linkToPNG);
    const std::string linkToDevice = (folder.path() / "zero.png").string();
    fs::create_symlink("/dev/zero", linkToDevice);

    const struct {
        std::string url;
        bool read;
    } cases[] = {
        {"file://" + png, true},
        {"file://" + justUnder, true},
        {"file://" + atCap, false},
        {"file://" + text, false},
        {"file://" + emptyFile, false},
        {"file://" + fifo, false},
        {"file://" + folder.path().string(), false},
        {"file://" + linkToPNG, true},
        {"file://" + linkToDevice, false},
        {"file:///dev/zero", false},
        {"file://" + folder.path().string() + "/missing.png", false},
    };
    // A fresh reader for each case, so no result kept from an earlier case is returned.
    for (const auto& c : cases) {
        AdapterArtworkReader reader;
        const auto artwork = reader.read(c.url);
        EXPECT_EQ(artwork.has_value(), c.read) << c.url;
        if (artwork) { EXPECT_EQ(artwork->mimeType, "image/png"); }
    }
    AdapterArtworkReader reader;
    const auto artwork = reader.read("file://" + png);
    ASSERT_TRUE(artwork);
    EXPECT_EQ(artwork->base64, text::base64Encode(kPNG + "pixels"));
}

// The bytes this process has read so far, as the kernel counts them.
std::uint64_t bytesReadByProcess() {
    // rchar counts bytes passed through read calls even when they come from the page cache, so it
    // measures what the reader asked for rather than disk traffic.
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return 0;
}

TEST(AdapterArtworkTest, AFileThatIsNoImageIsNotReadPastItsStart) {
    Folder folder;
    const std::string big = folder.write("big.png", std::string(5 * 1024 * 1024, 'x'));
    const std::string image = folder.write("big-image.png", kPNG + std::string(5 * 1024 * 1024, 'x'));
    AdapterArtworkReader reader;
    const std::uint64_t before = bytesReadByProcess();
    EXPECT_FALSE(reader.read("file://" + big));
    const std::uint64_t afterForeign = bytesReadByProcess();
    // The 5 MiB foreign file must cost under 64 KiB, because the reader stops after the 12
    // signature bytes. The slack covers the reads of /proc/self/io itself.
    EXPECT_LT(afterForeign - before, 64u * 1024);
    // An image is still read whole.
    const auto artwork = reader.read("file://" + image);
    ASSERT_TRUE(artwork);
    // The image is read whole, so at least its 5 MiB pass through read.
    EXPECT_GE(bytesReadByProcess() - afterForeign, 5u * 1024 * 1024);
    EXPECT_EQ(artwork->base64.size(), text::base64Encode(kPNG + std::string(5 * 1024 * 1024, 'x')).size());
}

TEST(AdapterArtworkTest, TheReaderReadsAgainOnlyWhenTheFileChanged) {
    Folder folder;
    const std::string path = folder.write("cover.png", kPNG + "one");
    AdapterArtworkReader reader;
    ASSERT_EQ(reader.read("file://" + path)->base64, text::base64Encode(kPNG + "one"));
    // Same identity: the kept cover. A new file by the name: read again.
    EXPECT_EQ(reader.read("file://" + path)->base64, text::base64Encode(kPNG + "one"));
    fs::remove(path);
    folder.write("cover.png", kPNG + "two!");
    // The removed and rewritten file has a new size and possibly a new inode, so its identity
    // differs and the new bytes are read.
    EXPECT_EQ(reader.read("file://" + path)->base64, text::base64Encode(kPNG + "two!"));
    folder.write("cover.png", "garbage now");
    // The size changes again, so the file is read anew, fails the signature check, and gives no
    // cover.
    EXPECT_FALSE(reader.read("file://" + path));
}

}  // namespace
}  // namespace kelo
