/*
 * Tests the screen wrappers against a fake screen reader and a recording system log, then once
 * against a real Xvfb server. The fake tests check which displays count as usable, the exact log
 * line, and that every call reads the screens again. The identity test checks the screen keys and
 * descriptors. The X11 test runs a separate probe program against the server and compares the
 * lines it prints.
 */
#include "Kelo/platform/testing/FakeScreenReader.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"
#include "Kelo/testing/XvfbServer.hpp"

#include "Kelo/platform/KeloLog.hpp"

#include "Kelo/shell/testing/ScreenFixtures.hpp"
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <mutex>

namespace kelo {
namespace {

// Turns each log write into one "category|level|message" string so a test can compare whole lines;
// the mutex guards the vector against writes from more than one thread.
class RecordingSystemLog final : public SystemLog {
public:
    void write(std::string_view category, Level level, std::string_view message) override {
        std::lock_guard lock(mutex);
        lines.push_back(std::string(category) + "|" + std::to_string(static_cast<int>(level)) + "|" +
                        std::string(message));
    }
    std::mutex mutex;
    std::vector<std::string> lines;
};

using testing::screen;

// A laptop panel and an external monitor that is connected but switched off.
std::shared_ptr<FakeScreenReader> laptopWithDarkMonitor() {
    // Only display 1 has a screen in `screens`; display 2 is online but has no screen until
    // EveryCallReadsAfresh adds one.
    auto reader = std::make_shared<FakeScreenReader>();
    reader->current.screens = {screen(1, "eDP-1", {0, 0, 1512, 982})};
    reader->current.onlineDisplays = {1, 2};
    reader->current.displays[1] = {{0, 0, 1512, 982}, true, 0, true, 0, 0, 0};
    reader->current.displays[2] = {{1512, 0, 1920, 1080}, false, 0, false, 4268, 1, 2};
    return reader;
}

TEST(KeloScreensTest, UsableScreensAndTheirLogLine) {
    auto recorder = std::make_shared<RecordingSystemLog>();
    // Installing the recorder as the shared system log is what lets the notice from usable() land
    // in `lines`.
    SystemLog::replaceShared(recorder);
    const KeloScreens screens(laptopWithDarkMonitor());

    const auto usable = screens.usable("rebuild", true);
    ASSERT_EQ(usable.size(), 1u);
    EXPECT_EQ(usable[0].localizedName, "eDP-1");
    ASSERT_EQ(recorder->lines.size(), 1u);
    // Channel "display", the notice level as its integer, then the reason and the filter line,
    // which lists display 2 as ignored and inactive.
    EXPECT_EQ(
        recorder->lines[0],
        "display|" + std::to_string(static_cast<int>(SystemLog::Level::notice)) +
            "|telas (rebuild): incluídas [0x1 1512x982 em (0,0)] ignoradas [0x2 1920x1080 em (1512,0) (inativa)]");

    // Callers that do not log leave the system log alone.
    EXPECT_EQ(screens.usable("ajustes", false).size(), 1u);
    // Still one line: the call with `log` false added nothing.
    EXPECT_EQ(recorder->lines.size(), 1u);
    // Candidates list both known displays, even though only one of them is usable.
    EXPECT_EQ(screens.candidates().list.size(), 2u);
}

// Changes the fake between two calls; the second call sees them only because it takes a new
// snapshot.
TEST(KeloScreensTest, EveryCallReadsAfresh) {
    auto reader = laptopWithDarkMonitor();
    const KeloScreens screens(reader);
    EXPECT_EQ(screens.usable("split", false).size(), 1u);
    reader->current.screens.push_back(screen(2, "DELL", {1512, 0, 1920, 1080}));
    reader->current.displays[2].isActive = true;
    EXPECT_EQ(screens.usable("split", false).size(), 2u);
    // Two reads for two usable() calls: nothing is cached between them.
    EXPECT_EQ(reader->reads, 2);
}

TEST(KeloScreensTest, MetricsHaveNoStatusBarOnLinux) {
    const KeloScreen s = screen(1, "eDP-1", {0, 0, 1512, 982});
    const ScreenMetrics m = KeloScreens::metrics(s);
    EXPECT_EQ(m.frame, s.frame);
    EXPECT_EQ(m.statusBarThickness, std::nullopt);
    EXPECT_FALSE(m.hasNotch());
}

// Displays 8 and 9 share the same identity numbers, so the second key gets an "@2" suffix to stay
// unique.
TEST(ScreenIdentityTest, KeysAndDescriptorsUseTheDisplaysIdentity) {
    auto reader = std::make_shared<FakeScreenReader>();
    reader->current.displays[7] = {{}, true, 0, true, 1552, 41003, 0};
    reader->current.displays[8] = {{}, true, 0, false, 4268, 41234, 808464432};
    reader->current.displays[9] = {{}, true, 0, false, 4268, 41234, 808464432};
    const ScreenIdentity identity(reader);
    const std::vector<KeloScreen> screens = {screen(7, "eDP-1", {}), screen(8, "DELL U2720Q", {}),
                                             screen(9, "DELL U2720Q", {})};
    const auto keys = identity.uniqueKeys(screens);
    EXPECT_EQ(keys, (std::vector<std::string>{"eDP-1#1552-41003-0", "DELL U2720Q#4268-41234-808464432",
                                              "DELL U2720Q#4268-41234-808464432@2"}));
    const auto descriptors = identity.descriptors(screens, keys);
    ASSERT_EQ(descriptors.size(), 3u);
    EXPECT_TRUE(descriptors[0].isBuiltIn);
    EXPECT_TRUE(descriptors[0].isMain);
    EXPECT_FALSE(descriptors[2].isBuiltIn);
    // displayID() returns the screen's own display number, 8 for the second screen.
    EXPECT_EQ(ScreenIdentity::displayID(screens[1]), 8u);
}

// The whole path on a real X server: Qt's screens, RandR, the filter and the keys.
TEST(KeloScreensX11Test, ReadsTheScreensOfARealServer) {
    if (!testing::XvfbServer::available()) GTEST_SKIP() << "Xvfb is not installed";
    testing::XvfbServer server({1600, 900, false});
    ASSERT_TRUE(server.running()) << server.failure();

    // The probe runs as a child process so that its Qt instance connects to the Xvfb display
    // through the xcb platform, not to the display of the test process.
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", QString::fromStdString(server.display()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    probe.setProcessEnvironment(env);
    probe.start(KELO_SCREEN_PROBE, {});
    // Waits up to 20000 ms; a timeout or a nonzero exit fails the test, with the probe's stderr
    // attached.
    ASSERT_TRUE(probe.waitForFinished(20000));
    ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);

    // Xvfb has one output, "screen", without an EDID: identity 0-0-0, not built in.
    ASSERT_GE(lines.size(), 11);
    EXPECT_TRUE(lines[0].startsWith("log incluídas [0x")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" 1600x900 em (0,0)] ignoradas []")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "screen screen#0-0-0");
    EXPECT_EQ(lines[2], "name screen");
    EXPECT_EQ(lines[3], "platform screen");
    EXPECT_EQ(lines[4], "frame x=0 y=0 1600x900");
    EXPECT_EQ(lines[5], "visible x=0 y=0 1600x900");
    EXPECT_EQ(lines[6], "scale 1");
    EXPECT_EQ(lines[7], "notch não");
    // 707.5 is (1600 − 185) / 2 and 876 is 900 − 24 for this 1600x900 screen.
    EXPECT_EQ(lines[8], "virtual x=707.5 y=876 185x24");
    EXPECT_EQ(lines[9], "builtIn não");
    EXPECT_EQ(lines[10], "main sim");
}

}  // namespace
}  // namespace kelo
