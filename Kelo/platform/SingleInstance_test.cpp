/*
 * Tests the single-instance lock, the socket exchange and line framing. Roles come from two
 * instances in one process, and permissions are checked on the folder and socket. The primary
 * answers only from the main thread's event loop, so every asker runs on a `QThread` while the
 * test processes events. The tests also send raw byte cases, run a Qt local socket client, split
 * lines across chunk sizes, reuse a lock after its holder ends, and use a folder that cannot be
 * made.
 */
#include "Kelo/platform/SingleInstance.hpp"
#include "Kelo/platform/SingleInstanceLine.hpp"

#include "Kelo/testing/EventLoop.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <QLocalSocket>
#include <QThread>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each run uses a folder per process id with `Kelo` nested inside, so removing the parent
        // clears everything. It is removed both before and after the test so leftovers from an
        // earlier run cannot affect it.
        folder_ = fs::temp_directory_path() / ("kelo-single-" + std::to_string(::getpid())) / "Kelo";
        fs::remove_all(folder_.parent_path());
    }
    void TearDown() override { fs::remove_all(folder_.parent_path()); }
    fs::path folder_;
};

TEST_F(SingleInstanceTest, TheSecondStartFindsTheFirstAndAsksItToOpen) {
    SingleInstance first(folder_);
    int requests = 0;
    first.onOpenPanelRequest = [&] { ++requests; };
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    // The folder's permission bits must be exactly owner read, write and execute (0700).
    EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);

    SingleInstance second(folder_);
    // `flock` locks taken through separate `open` calls conflict even inside one process, so the
    // second instance sees the lock taken.
    ASSERT_EQ(second.claim(), SingleInstance::Role::secondary);
    // The first answers from its event loop; ask from another thread meanwhile.
    bool answered = false;
    // A third, never-claimed instance does the asking, since asking needs only the socket path.
    QThread* asker = QThread::create([&] { answered = SingleInstance(folder_).askPrimaryToOpenPanel(2000); });
    asker->start();
    // The test waits 3000 ms, which is longer than the asker's 2000 ms limit, so the asker
    // finishes on its own deadline first.
    ASSERT_TRUE(testing::processEventsUntil([&] { return asker->isFinished(); }, 3000));
    delete asker;
    EXPECT_TRUE(answered);
    EXPECT_EQ(requests, 1);
}

// Sends `bytes` to the primary from another thread and stops sending; answers
// what came back before the primary hung up.
std::string sendRaw(const fs::path& socket, const std::string& bytes) {
    std::string answer;
    // `shutdown` with SHUT_WR tells the primary that no more bytes are coming. A partial line then
    // ends with `recv` returning 0, the primary closes, and the read loop here stops at end of
    // stream.
    QThread* peer = QThread::create([&] {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socket.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            (void)::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            ::shutdown(fd, SHUT_WR);
            char chunk[64];
            ssize_t n;
            while ((n = ::recv(fd, chunk, sizeof(chunk), 0)) > 0) answer.append(chunk, static_cast<std::size_t>(n));
        }
        ::close(fd);
    });
    peer->start();
    EXPECT_TRUE(testing::processEventsUntil([&] { return peer->isFinished(); }, 3000));
    delete peer;
    return answer;
}

TEST_F(SingleInstanceTest, OnlyTheWholeRequestOpensThePanelAndTheSocketIsTheUsersAlone) {
    SingleInstance first(folder_);
    int requests = 0;
    first.onOpenPanelRequest = [&] { ++requests; };
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    struct stat info {};
    ASSERT_EQ(::stat(first.socketPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // Only 0600 is accepted, which comes from the `chmod` after `bind`.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Expected outcomes per case. A line with no newline, a non-matching line, 200 bytes refused
    // after 64, and empty input all get no reply. With two lines, the caller finishes after the
    // first. The last case shows the listener still answers after those closes.
    const struct {
        std::string sent;
        std::string answer;
        int requests;
    } cases[] = {
        {"open-panel\n", "ok\n", 1},
        {"open-panel", "", 0},  // hung up before the line ended
        {"close-panel\n", "", 0},
        {"open-panel\nopen-panel\n", "ok\n", 1},  // the first line counts
        {std::string(200, 'x'), "", 0},  // no line within the longest request
        {"", "", 0},
        {"open-panel\n", "ok\n", 1},  // and it still answers after all that
    };
    for (const auto& c : cases) {
        // The counter is reset for each case, so every row checks its own count.
        requests = 0;
        EXPECT_EQ(sendRaw(first.socketPath(), c.sent), c.answer) << c.sent.substr(0, 20);
        EXPECT_EQ(requests, c.requests) << c.sent.substr(0, 20);
    }
}

// Starts of earlier builds ask through Qt's local socket: the same line each way.
TEST_F(SingleInstanceTest, AQtLocalSocketAsksAsEarlierStartsDid) {
    SingleInstance first(folder_);
    int requests = 0;
    first.onOpenPanelRequest = [&] { ++requests; };
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    QByteArray answer;
    QThread* asker = QThread::create([&] {
        QLocalSocket socket;
        // Connects to the socket file by its full path, so the client reaches the same socket as
        // the native connection does.
        socket.connectToServer(QString::fromStdString(first.socketPath().string()));
        if (!socket.waitForConnected(2000)) return;
        socket.write("open-panel\n");
        socket.waitForBytesWritten(2000);
        while (!socket.canReadLine() && socket.waitForReadyRead(2000)) {
        }
        // Reading at most 64 bytes matches `kLongest` on the primary's side.
        answer = socket.readLine(64);
    });
    asker->start();
    ASSERT_TRUE(testing::processEventsUntil([&] { return asker->isFinished(); }, 3000));
    delete asker;
    EXPECT_EQ(answer, "ok\n");
    EXPECT_EQ(requests, 1);
}

// The same bytes give the same line however the socket splits them.
TEST(SingleInstanceLineTest, TheLineIsTheSameWhateverTheChunks) {
    using State = SingleInstanceLine::State;
    // 63 bytes plus a newline is exactly `kLongest`, the longest line that still completes. 64
    // bytes plus a newline is refused and keeps 64 bytes.
    const std::string longest = std::string(63, 'x') + "\n";
    const struct {
        std::string bytes;
        State state;
        std::string line;
    } cases[] = {
        {"open-panel\n", State::complete, "open-panel\n"},
        {"open-panel\nmore\n", State::complete, "open-panel\n"},  // what follows the line is not read
        {"\n", State::complete, "\n"},
        {"open-panel", State::waiting, "open-panel"},
        {"", State::waiting, ""},
        {longest, State::complete, longest},
        {std::string(64, 'x') + "\n", State::refused, std::string(64, 'x')},
        {std::string(500, 'x') + "\nopen-panel\n", State::refused, std::string(64, 'x')},
    };
    for (const auto& c : cases) {
        // These chunk sizes fall on both sides of the 64-byte limit and include one append that
        // carries the whole input.
        for (const std::size_t chunk : {1, 3, 63, 65, 1000}) {
            SingleInstanceLine line;
            for (std::size_t at = 0; at < c.bytes.size(); at += chunk) {
                line.append(std::string_view(c.bytes).substr(at, chunk));
            }
            EXPECT_EQ(line.state(), c.state) << c.bytes.substr(0, 20) << " in chunks of " << chunk;
            EXPECT_EQ(line.line(), c.line) << c.bytes.substr(0, 20) << " in chunks of " << chunk;
        }
    }
}

TEST_F(SingleInstanceTest, ALockLeftByAnEndedKeloIsFreeAgain) {
    {
        // Leaving this scope runs the destructor, which closes the lock and unlinks the socket, so
        // the next `claim` is primary again.
        SingleInstance first(folder_);
        ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    }
    SingleInstance next(folder_);
    EXPECT_EQ(next.claim(), SingleInstance::Role::primary);
    // The folder was never created, so there is no socket, connect fails, and the result is false.
    EXPECT_FALSE(SingleInstance(folder_ / "nobody").askPrimaryToOpenPanel(200));
}

TEST_F(SingleInstanceTest, AnUnusableFolderRunsAlone) {
    fs::create_directories(folder_.parent_path());
    // Directory creation then fails, which must give `unavailable`.
    std::FILE* file = std::fopen(folder_.c_str(), "w");  // a file where the folder should be
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    SingleInstance instance(folder_);
    EXPECT_EQ(instance.claim(), SingleInstance::Role::unavailable);
}

}  // namespace
}  // namespace kelo
