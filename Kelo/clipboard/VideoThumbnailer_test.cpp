// The thumbnailer with the real ffprobe and ffmpeg, on videos the test makes.
#include "Kelo/clipboard/VideoThumbnailer.hpp"

#include "core/clipboard/ClipboardVideo.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/clipboard/ImageTools.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/stat.h>

namespace kelo {
namespace {

// Runs the real programs found on the search path; every test is skipped when either is missing.
class VideoThumbnailerTest : public ::testing::Test {
protected:
    void SetUp() override {
        programs_ = VideoThumbnailer::find();
        if (programs_.ffmpeg.empty() || programs_.ffprobe.empty()) GTEST_SKIP() << "ffmpeg não instalado";
    }

    // A 5-second test picture, encoded by ffmpeg itself.
    std::string makeVideo(const QString& name, const QString& size = "640x360") {
        // A lavfi test source of 5 s at 25 frames per second encoded as MPEG-4; -y overwrites an
        // existing file.
        const QString path = folder_.filePath(name);
        QProcess ffmpeg;
        ffmpeg.start(QString::fromStdString(programs_.ffmpeg),
                     {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=5:size=" + size + ":rate=25", "-c:v",
                      "mpeg4", "-y", path});
        // Waits up to 60 s and returns the path whether or not ffmpeg succeeded.
        ffmpeg.waitForFinished(60000);
        return path.toStdString();
    }

    QTemporaryDir folder_;
    VideoThumbnailer::Programs programs_;
    DiagnosticsLog log_{200, 30};
};

// ffmpeg on a machine busy with other builds can need more than the real
// three seconds; these cases check what is read, not the deadline.
constexpr double kLoadedMachineSeconds = 60;

TEST_F(VideoThumbnailerTest, AnMP4GetsItsFactsAndASmallFrame) {
    // The second name starts with "-i" and has spaces, so the path must reach the programs as a
    // file and not as options.
    for (const QString& name : {QString("clip.mp4"), QString("-i vídeo com espaço.mp4")}) {
        SCOPED_TRACE(name.toStdString());
        const std::string path = makeVideo(name);
        // Uses the longer timeout so a slow machine does not turn a content check into a deadline
        // failure.
        VideoThumbnailer thumbnailer(programs_, &log_, kLoadedMachineSeconds);
        const auto output = thumbnailer.generate(path, ClipboardVideoLimits::sourceLimitBytes(2));
        ASSERT_TRUE(output.byteCount);
        ASSERT_TRUE(output.durationSeconds);
        EXPECT_NEAR(*output.durationSeconds, 5.0, 0.1);
        const auto info = ClipboardVideoThumbnail::record(path, output.byteCount, output.durationSeconds, "x.vthumb");
        EXPECT_NE(ClipboardVideoFormat::metaText(info).find(" MB · 0:05"), std::string::npos)
            << ClipboardVideoFormat::metaText(info);
        ASSERT_TRUE(output.thumbnail);
        EXPECT_TRUE(ClipboardVideoLimits::thumbnailFits(static_cast<std::int64_t>(output.thumbnail->size())));
        const QImage frame = ImageTools::decode(*output.thumbnail);
        // A 640x360 video scaled to 320 pixels on its longer side keeps its ratio: 320x180.
        EXPECT_EQ(frame.size(), QSize(320, 180));
        EXPECT_TRUE(output.modified);
    }
}

TEST_F(VideoThumbnailerTest, TooLargeNotAVideoAndAFIFOKeepNameAndSize) {
    VideoThumbnailer thumbnailer(programs_, &log_);
    const std::string path = makeVideo("clip.mp4");
    // Above the size limit the file is never opened.
    auto output = thumbnailer.generate(path, 100);
    EXPECT_TRUE(output.byteCount);
    EXPECT_FALSE(output.durationSeconds);
    EXPECT_FALSE(output.thumbnail);

    const std::string text = folder_.filePath("texto.mp4").toStdString();
    std::ofstream(text) << "não sou um vídeo";
    output = thumbnailer.generate(text, ClipboardVideoLimits::sourceLimitBytes(2));
    // The text is 18 bytes in UTF-8, because ã and í take two bytes each.
    EXPECT_EQ(output.byteCount, 18);
    EXPECT_FALSE(output.durationSeconds);
    EXPECT_FALSE(output.thumbnail);

    // A FIFO never gives a byte: past the deadline, name and size only, and the children are gone.
    const std::string fifo = folder_.filePath("x.mp4").toStdString();
    // A FIFO blocks any reader, so the programs hang until the deadline kills them.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    output = thumbnailer.generate(fifo, ClipboardVideoLimits::sourceLimitBytes(2));
    // stat gives a FIFO size 0.
    EXPECT_EQ(output.byteCount, 0);
    EXPECT_FALSE(output.durationSeconds);
    EXPECT_FALSE(output.thumbnail);
    QProcess pgrep;
    // Searches for any process whose command line contains "file:" followed by the FIFO's path; an
    // empty answer means both children were killed.
    pgrep.start("pgrep", {"-f", QString::fromStdString("file:" + fifo)});
    pgrep.waitForFinished(5000);
    EXPECT_TRUE(pgrep.readAllStandardOutput().isEmpty()) << "no ffprobe or ffmpeg left behind";
}

TEST_F(VideoThumbnailerTest, WithoutFFmpegNameAndSizeAndOneLogLine) {
    const std::string path = makeVideo("clip.mp4", "64x36");
    // Empty program paths take the missing-programs branch without running anything.
    VideoThumbnailer thumbnailer({}, &log_);
    // Two calls on the same thumbnailer, yet the count below must find one log line.
    for (int i = 0; i < 2; ++i) {
        const auto output = thumbnailer.generate(path, ClipboardVideoLimits::sourceLimitBytes(2));
        EXPECT_TRUE(output.byteCount);
        EXPECT_FALSE(output.durationSeconds);
        EXPECT_FALSE(output.thumbnail);
    }
    const auto lines = log_.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) {
                                return l.find("[clipboard] vídeos sem miniatura: ffmpeg não encontrado") !=
                                       std::string::npos;
                            }),
              1);
}

}  // namespace
}  // namespace kelo
