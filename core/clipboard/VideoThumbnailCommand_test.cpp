/*
 * Checks parseDuration against sample probe outputs. Also checks that both argument lists pass a
 * path that looks like options as one file address, placed behind the whitelists.
 */
#include "core/clipboard/VideoThumbnailCommand.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(VideoThumbnailCommandTest, DurationLines) {
    const struct {
        std::string output;
        std::optional<double> seconds;
    } cases[] = {
        {"5.000000\n", 5.0},      {"0.040000", 0.04},       {"  12.5 \r\n", 12.5},   {"N/A\n", std::nullopt},
        {"", std::nullopt},       {"-1.0\n", std::nullopt}, {"inf\n", std::nullopt}, {"nan", std::nullopt},
        {"5.0x\n", std::nullopt}, {"\n5.0", std::nullopt},  {"1e400", std::nullopt},
    };
    // Only the first line counts, trimmed of spaces, tabs and a carriage return. "  12.5 \r\n"
    // gives 12.5, while "\n5.0" has an empty first line and gives nothing.
    for (const auto& c : cases) EXPECT_EQ(VideoThumbnailCommand::parseDuration(c.output), c.seconds) << c.output;
}

TEST(VideoThumbnailCommandTest, ThePathGoesInAsAFileURLBehindTheWhitelists) {
    // The name holds "-i" and "http:", which would read as an option and as a protocol if passed
    // bare.
    const std::string path = "/tmp/-i http:x.mp4";
    for (const auto& args :
         {VideoThumbnailCommand::probeArguments(path), VideoThumbnailCommand::frameArguments(path, 320)}) {
        // The path is one argument, never an option, read through the file protocol only.
        EXPECT_EQ(std::count(args.begin(), args.end(), "file:/tmp/-i http:x.mp4"), 1);
        const auto protocols = std::find(args.begin(), args.end(), "-protocol_whitelist");
        ASSERT_NE(protocols, args.end());
        EXPECT_EQ(*(protocols + 1), "file");
        const auto formats = std::find(args.begin(), args.end(), "-format_whitelist");
        ASSERT_NE(formats, args.end());
        EXPECT_EQ(*(formats + 1), "mov,mp4,matroska,webm,avi");
        // The format whitelist must come before the input to apply to it.
        EXPECT_LT(formats, std::find(args.begin(), args.end(), "file:/tmp/-i http:x.mp4"));
    }
    const auto frame = VideoThumbnailCommand::frameArguments(path, 320);
    EXPECT_NE(std::find(frame.begin(), frame.end(), "scale=w=320:h=320:force_original_aspect_ratio=decrease"),
              frame.end());
    EXPECT_EQ(frame.back(), "pipe:1");
}

}  // namespace
}  // namespace kelo
