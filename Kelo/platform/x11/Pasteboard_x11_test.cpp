// The clipboard on a real X server: other programs (xclip, the test peer) copy
// and read, and Kelo's counter moves once for each change.
#include "Kelo/platform/QtPasteboard.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>

namespace kelo {
namespace {

// The peer program owning the clipboard with these formats.
class Peer {
public:
    explicit Peer(const QStringList& formats) {
        process_.start(KELO_CLIPBOARD_PEER, QStringList{"own"} + formats);
        process_.waitForStarted(5000);
        QElapsedTimer timer;
        timer.start();
        while (!process_.canReadLine() && timer.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process_.waitForReadyRead(10);
        }
        owned_ = process_.readLine().trimmed() == "owned";
    }
    ~Peer() { stop(); }
    bool owned() const { return owned_; }
    void stop() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    bool owned_ = false;
};

bool settles(QtPasteboard& pasteboard, std::int64_t expected) {
    testing::processEventsUntil([&] { return pasteboard.changeCount() >= expected; }, 5000);
    testing::processEventsFor(200);  // no second announcement of the same change
    return pasteboard.changeCount() == expected;
}

TEST(PasteboardX11Test, OtherProgramsCopiesMoveTheCountOnceAndOurWriteMovesItOnce) {
    KELO_REQUIRE_X11();
    QtPasteboard pasteboard;
    const auto start = pasteboard.changeCount();
    ASSERT_TRUE(testing::xclipCopy("abc"));
    ASSERT_TRUE(settles(pasteboard, start + 1)) << pasteboard.changeCount() - start;
    EXPECT_EQ(pasteboard.text(), "abc");
    ASSERT_TRUE(testing::xclipCopy("def"));
    ASSERT_TRUE(settles(pasteboard, start + 2));
    EXPECT_EQ(pasteboard.read(100).content, ClipboardIngest::makeText("def"));

    // PRIMARY is not the clipboard.
    ASSERT_TRUE(testing::xclipCopy("seleção", "primary"));
    EXPECT_TRUE(settles(pasteboard, start + 2));

    // Our own write moves the count once, inside the write; its echo does not move it again.
    const auto written = pasteboard.writeText("nosso");
    EXPECT_EQ(written, start + 3);
    EXPECT_TRUE(settles(pasteboard, start + 3));
    EXPECT_EQ(testing::xclipRead("UTF8_STRING"), "nosso");
    ASSERT_TRUE(testing::xclipCopy("outro"));
    EXPECT_TRUE(settles(pasteboard, start + 4));
}

TEST(PasteboardX11Test, TheHintCountsOnlyWhenSecretAndFilesAreRead) {
    KELO_REQUIRE_X11();
    QtPasteboard pasteboard;
    {
        Peer secret({"text/plain=senha", "x-kde-passwordManagerHint=secret"});
        ASSERT_TRUE(secret.owned());
        testing::processEventsFor(100);
        const auto types = pasteboard.types();
        EXPECT_NE(std::find(types.begin(), types.end(), "x-kde-passwordManagerHint"), types.end());
    }
    {
        Peer open({"text/plain=texto", "x-kde-passwordManagerHint=public"});
        ASSERT_TRUE(open.owned());
        testing::processEventsFor(100);
        const auto types = pasteboard.types();
        EXPECT_EQ(std::find(types.begin(), types.end(), "x-kde-passwordManagerHint"), types.end());
    }
    {
        // A file manager's copy: the files win over the text; a non-UTF-8 name is left out.
        Peer files({"text/uri-list=file:///tmp/a%20b.txt\r\nfile:///tmp/%FF.txt\r\n", "text/plain=/tmp/a b.txt"});
        ASSERT_TRUE(files.owned());
        testing::processEventsFor(100);
        EXPECT_EQ(pasteboard.filePaths(), std::vector<std::string>{"/tmp/a b.txt"});
        EXPECT_EQ(pasteboard.read(1000).content, ClipboardIngest::makeFiles({"/tmp/a b.txt"}));
        // The owner goes away: nothing is left to read.
        const auto before = pasteboard.changeCount();
        files.stop();
        testing::processEventsUntil([&] { return pasteboard.changeCount() > before; }, 5000);
        EXPECT_EQ(pasteboard.read(1000), PasteboardRead::nothing());
    }
}

TEST(PasteboardX11Test, ImagesAndFilesWeWriteAreReadByOthers) {
    KELO_REQUIRE_X11();
    QtPasteboard pasteboard;
    const Bytes png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    const auto result = pasteboard.writePNG(png);
    EXPECT_TRUE(result.succeeded);
    EXPECT_EQ(testing::xclipRead("image/png"), QByteArray("\x89PNG\x01\x02\x03", 7));
    EXPECT_EQ(pasteboard.types(), std::vector<std::string>{"image/png"});

    const auto files = pasteboard.writeFiles({"/tmp/Gravação de Tela.mp4"});
    EXPECT_TRUE(files.succeeded);
    EXPECT_EQ(files.changeCount, result.changeCount + 1);
    EXPECT_EQ(testing::xclipRead("text/uri-list"), "file:///tmp/Grava%C3%A7%C3%A3o%20de%20Tela.mp4\r\n");
    EXPECT_EQ(testing::xclipRead("x-special/gnome-copied-files"),
              "copy\nfile:///tmp/Grava%C3%A7%C3%A3o%20de%20Tela.mp4");
    EXPECT_TRUE(settles(pasteboard, files.changeCount));
}

}  // namespace
}  // namespace kelo
