// Workspace and activation events, the frontmost application and the
// full-screen windows on a real X server with openbox.
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/FrontmostApplication.hpp"
#include "Kelo/platform/FullScreenMonitor.hpp"
#include "Kelo/platform/ScreenReading.hpp"
#include "Kelo/platform/x11/X11Connection.hpp"
#include "Kelo/platform/x11/X11Properties.hpp"
#include "Kelo/testing/X11Test.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <algorithm>
#include <cstring>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace kelo {
namespace {

// True once the window manager lists `window` in the root's _NET_CLIENT_LIST, that is, has taken
// it under management; the tests poll this before they activate a window.
bool managed(xcb_window_t window) {
    xcb_connection_t* c = X11Connection::shared();
    const auto clients = X11Properties::read32(c, X11Connection::rootWindow(),
                                               X11Properties::atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    return std::find(clients.begin(), clients.end(), window) != clients.end();
}

// Another program's window: its own connection, process id and class.
class OtherClient {
public:
    // Opens its own connection to the default display, so the window belongs to a client other
    // than the test's Qt connection, and maps a 400×300 window at (100, 100) at once.
    explicit OtherClient(std::int32_t pid) : c_(xcb_connect(nullptr, nullptr)) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(c_);
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, window_, root_, 100, 100, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        // WM_CLASS holds two NUL-terminated strings, instance then class; sizeof counts the final
        // NUL, so 12 bytes are written and the class reads "Other".
        const char wmClass[] = "other\0Other";
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof wmClass,
                            wmClass);
        // _NET_WM_PID carries the pid the frontmost-application code reports; the tests put a pid
        // other than their own here.
        const auto value = static_cast<std::uint32_t>(pid);
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, X11Properties::atom(c_, "_NET_WM_PID"),
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        xcb_map_window(c_, window_);
        // Flushes so the server has the requests before the test starts polling.
        xcb_flush(c_);
    }
    ~OtherClient() { xcb_disconnect(c_); }

    void setText(const char* property, const std::string& value) {
        // Replaces a UTF8_STRING property; the length is in bytes and holds no terminating NUL.
        xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, X11Properties::atom(c_, property),
                            X11Properties::atom(c_, "UTF8_STRING"), 8, static_cast<std::uint32_t>(value.size()),
                            value.data());
        xcb_flush(c_);
    }

    xcb_window_t window() const { return window_; }

    // Openbox may drop a map request made while it is still starting; map again then.
    bool waitManaged() {
        // Up to three rounds of one second each; after each failed round the window is unmapped
        // and mapped again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (testing::processEventsUntil([&] { return managed(window_); }, 1000)) return true;
            xcb_unmap_window(c_, window_);
            xcb_map_window(c_, window_);
            xcb_flush(c_);
        }
        return false;
    }

    // Asks the window manager, as the program itself would.
    void setFullScreen(bool on) {
        // An EWMH _NET_WM_STATE message: data32[0] is the action (1 add, 0 remove), data32[1] the
        // state to change and data32[3] the source indication, 1 for a normal application.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window_;
        message.type = X11Properties::atom(c_, "_NET_WM_STATE");
        message.data.data32[0] = on ? 1 : 0;
        message.data.data32[1] = X11Properties::atom(c_, "_NET_WM_STATE_FULLSCREEN");
        message.data.data32[3] = 1;
        // Sent to the root with the substructure masks, where the window manager listens for such
        // requests.
        xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(c_);
    }

    void destroy() {
        // Once the window is destroyed the window manager drops it from _NET_CLIENT_LIST, which
        // the tests then wait for.
        xcb_destroy_window(c_, window_);
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
};

// A pid different from the test process's own, set on OtherClient's window so it reads as another
// program's.
std::int32_t otherPID() {
    return static_cast<std::int32_t>(QCoreApplication::applicationPid()) + 1;
}

xcb_window_t inputFocus() {
    xcb_connection_t* c = X11Connection::shared();
    auto* reply = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    // A null reply gives XCB_WINDOW_NONE; free(nullptr) does nothing.
    const xcb_window_t focus = reply ? reply->focus : xcb_window_t{XCB_WINDOW_NONE};
    free(reply);
    return focus;
}

// Switching to workspace 1 must signal workspaceChanged, and activating a window other than the
// active one must signal activeWindowChanged.
TEST(DesktopEventsX11Test, WorkspaceSwitchAndActivationAreSignalled) {
    KELO_REQUIRE_X11();
    // Built with a D-Bus connection name the test never opens.
    DesktopEvents events{QDBusConnection(QStringLiteral("kelo-no-bus"))};
    ASSERT_TRUE(events.watchesDesktop());
    QSignalSpy workspaces(&events, &DesktopEvents::workspaceChanged);
    QSignalSpy activations(&events, &DesktopEvents::activeWindowChanged);

    // xdotool must be present and succeed; the spy then needs a signal within ten seconds.
    ASSERT_EQ(QProcess::execute("xdotool", {"set_desktop", "1"}), 0);
    EXPECT_TRUE(testing::processEventsUntil([&] { return workspaces.count() >= 1; }, 10000));

    // The window manager may focus a new window by itself, and activating the
    // window that is already active changes nothing: start from our own.
    auto frontmost = FrontmostApplication::system();
    OtherClient other(otherPID());
    ASSERT_TRUE(other.waitManaged());
    QWidget own;
    own.setGeometry(600, 400, 300, 200);
    own.show();
    const auto ownWindow = static_cast<std::uint32_t>(own.winId());
    ASSERT_TRUE(testing::processEventsUntil([&] { return managed(ownWindow); }, 10000));
    ASSERT_TRUE(frontmost->activate({ownWindow, std::nullopt, std::nullopt}));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return frontmost->frontmost() && frontmost->frontmost()->window == ownWindow; }, 10000));
    // Lets late activation events arrive before the spy is cleared, so only the next activation
    // counts.
    testing::processEventsFor(100);
    activations.clear();
    ASSERT_TRUE(frontmost->activate({other.window(), std::nullopt, std::nullopt}));
    EXPECT_TRUE(testing::processEventsUntil([&] { return activations.count() >= 1; }, 10000));
}

// Activates another program's window and checks what frontmost reports for it, brings one of
// Kelo's own windows forward, hands the focus back, then checks that a destroyed window can't be
// activated.
TEST(FrontmostApplicationX11Test, TellsWhoIsFrontmostAndHandsTheFocusBack) {
    KELO_REQUIRE_X11();
    auto frontmost = FrontmostApplication::system();
    OtherClient other(otherPID());
    ASSERT_TRUE(other.waitManaged());
    ASSERT_TRUE(frontmost->activate({other.window(), std::nullopt, std::nullopt}));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return frontmost->frontmost() && frontmost->frontmost()->window == other.window(); }));
    const RunningApplication previous = *frontmost->frontmost();
    // The pid comes from the window's _NET_WM_PID and the identifier from the class half of
    // WM_CLASS.
    EXPECT_EQ(previous.pid, otherPID());
    EXPECT_EQ(previous.identifier, std::optional<std::string>("Other"));
    EXPECT_FALSE(frontmost->isOwn(previous));

    // One of our own windows comes to the front...
    QWidget own;
    own.setGeometry(600, 400, 300, 200);
    own.show();
    const auto ownWindow = static_cast<std::uint32_t>(own.winId());
    ASSERT_TRUE(testing::processEventsUntil([&] { return managed(ownWindow); }));
    ASSERT_TRUE(frontmost->activate({ownWindow, std::nullopt, std::nullopt}));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return frontmost->frontmost() && frontmost->frontmost()->window == ownWindow; }));
    const RunningApplication self = *frontmost->frontmost();
    EXPECT_TRUE(frontmost->isOwn(self));
    // Kelo's own window reports the same identifier that ownIdentifier gives.
    EXPECT_EQ(self.identifier, frontmost->ownIdentifier());
    EXPECT_TRUE(FrontmostApplication::sameIdentifier(self.identifier, frontmost->ownIdentifier()));
    EXPECT_FALSE(FrontmostApplication::sameIdentifier(previous.identifier, frontmost->ownIdentifier()));

    // ...and the focus goes back to the application that had it.
    ASSERT_TRUE(frontmost->activate(previous));
    // The whole RunningApplication is compared, window included, so the same window must come back
    // to the front.
    EXPECT_TRUE(testing::processEventsUntil([&] { return frontmost->frontmost() == previous; }));
    // Checks the X input focus as well, not only what frontmost reports.
    EXPECT_TRUE(testing::processEventsUntil([&] { return inputFocus() == other.window(); }));

    // A window that is gone cannot be activated.
    other.destroy();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !managed(previous.window); }));
    // previous still holds the destroyed window's id, so activating it must fail.
    EXPECT_FALSE(frontmost->activate(previous));
}

// With the other program frontmost, fullScreenKeys names the only screen while its window is full
// screen, and names none when that window is ordinary, when Kelo's window is in front or when its
// workspace is not shown.
TEST(FullScreenMonitorX11Test, AFullScreenWindowOfTheFrontmostApplicationNamesItsScreen) {
    KELO_REQUIRE_X11();
    DesktopEvents events{QDBusConnection(QStringLiteral("kelo-no-bus"))};
    FullScreenMonitor monitor(events);
    auto frontmost = FrontmostApplication::system();
    const std::vector<KeloScreen> screens = ScreenReading::system()->snapshot().screens;
    ASSERT_EQ(screens.size(), 1u);
    // The one screen's key; fullScreenKeys answers with a set drawn from these keys.
    const std::vector<std::string> keys{"screen#0-0-0"};

    OtherClient other(otherPID());
    ASSERT_TRUE(other.waitManaged());
    ASSERT_TRUE(frontmost->activate({other.window(), std::nullopt, std::nullopt}));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return frontmost->frontmost() && frontmost->frontmost()->window == other.window(); }));
    EXPECT_TRUE(monitor.fullScreenKeys(screens, keys).empty());  // an ordinary window

    other.setFullScreen(true);
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return monitor.fullScreenKeys(screens, keys) == std::set<std::string>{keys[0]}; }));
    const auto samples = FullScreenWindowReading::system()->windowSamples();
    ASSERT_EQ(samples.size(), 1u);
    // The sample holds the other program's pid, 0 and a frame that covers the whole 1920×1080
    // screen.
    EXPECT_EQ(samples[0], (WindowSample{otherPID(), 0, {0, 0, 1920, 1080}}));

    // Our own window in front: the full-screen window behind it no longer counts.
    QWidget own;
    own.setGeometry(600, 400, 300, 200);
    own.show();
    const auto ownWindow = static_cast<std::uint32_t>(own.winId());
    ASSERT_TRUE(testing::processEventsUntil([&] { return managed(ownWindow); }));
    ASSERT_TRUE(frontmost->activate({ownWindow, std::nullopt, std::nullopt}));
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return frontmost->frontmost() && frontmost->frontmost()->window == ownWindow; }));
    // With our window in front the set is empty, though the other window is still full screen.
    EXPECT_TRUE(monitor.fullScreenKeys(screens, keys).empty());

    ASSERT_TRUE(frontmost->activate({other.window(), std::nullopt, std::nullopt}));
    EXPECT_TRUE(testing::processEventsUntil([&] { return !monitor.fullScreenKeys(screens, keys).empty(); }));
    other.setFullScreen(false);
    EXPECT_TRUE(testing::processEventsUntil([&] { return monitor.fullScreenKeys(screens, keys).empty(); }));

    // Back to full screen, then away to another workspace: not shown there, so not counted.
    other.setFullScreen(true);
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return !FullScreenWindowReading::system()->windowSamples().empty(); }));
    // Once workspace 1 is shown, the full-screen window on the first workspace is no longer
    // sampled.
    ASSERT_EQ(QProcess::execute("xdotool", {"set_desktop", "1"}), 0);
    EXPECT_TRUE(
        testing::processEventsUntil([&] { return FullScreenWindowReading::system()->windowSamples().empty(); }));
}

// With a window manager that speaks EWMH every input of the full-screen rule
// has an event: the monitor answers each change and never looks on a timer.
TEST(FullScreenMonitorX11Test, WithAnEWMHWindowManagerItIsToldByEventsAndNeverPolls) {
    KELO_REQUIRE_X11();
    DesktopEvents events{QDBusConnection(QStringLiteral("kelo-no-bus"))};
    // Stops at once when DesktopEvents does not see an EWMH window manager.
    ASSERT_TRUE(events.windowManagerSpeaksEWMH());
    FullScreenMonitor monitor(events);
    int changes = 0;
    monitor.onChange = [&] { ++changes; };
    monitor.start();
    // After start, with an EWMH window manager, isPolling stays false.
    EXPECT_FALSE(monitor.isPolling());
    auto frontmost = FrontmostApplication::system();

    OtherClient other(otherPID());
    ASSERT_TRUE(other.waitManaged());
    EXPECT_TRUE(testing::processEventsUntil([&] { return changes > 0; })) << "a window opened";
    ASSERT_TRUE(frontmost->activate({other.window(), std::nullopt, std::nullopt}));
    // Waits until DesktopEvents follows the other window, so the state changes below reach it as
    // events.
    ASSERT_TRUE(testing::processEventsUntil([&] { return events.followedWindow() == other.window(); }));

    QSignalSpy state(&events, &DesktopEvents::activeWindowStateChanged);
    changes = 0;
    other.setFullScreen(true);
    // Both the monitor's onChange and activeWindowStateChanged must fire.
    EXPECT_TRUE(testing::processEventsUntil([&] { return changes > 0 && !state.isEmpty(); })) << "entered full screen";
    changes = 0;
    other.setFullScreen(false);
    EXPECT_TRUE(testing::processEventsUntil([&] { return changes > 0; })) << "left full screen";

    // Quiet desktop, quiet monitor: nothing asks again until something changes.
    testing::processEventsFor(800);
    // After the earlier events have settled, counting over two poll intervals shows whether a
    // timer fires: nothing on the desktop changes meanwhile, so any change here would come from
    // polling.
    changes = 0;
    testing::processEventsFor(2 * FullScreenMonitor::pollIntervalMs);
    EXPECT_EQ(changes, 0);

    // Kelo's own window in front is not followed: its event mask stays Qt's.
    QWidget own;
    own.setGeometry(600, 400, 300, 200);
    own.show();
    const auto ownWindow = static_cast<std::uint32_t>(own.winId());
    ASSERT_TRUE(testing::processEventsUntil([&] { return managed(ownWindow); }));
    ASSERT_TRUE(frontmost->activate({ownWindow, std::nullopt, std::nullopt}));
    // 0 means no window is followed.
    EXPECT_TRUE(testing::processEventsUntil([&] { return events.followedWindow() == 0; }));

    changes = 0;
    other.destroy();
    // Closing the followed-before window must still reach onChange.
    EXPECT_TRUE(testing::processEventsUntil([&] { return changes > 0; })) << "a window closed";
}

// The application a clipboard history names as a copy's source: its desktop id
// (GTK's, else KDE's, else the class) and the desktop entry's name, in the
// user's language when the entry has one.
TEST(FrontmostApplicationX11Test, TheApplicationsIDAndName) {
    KELO_REQUIRE_X11();
    QTemporaryDir applications;
    {
        // A desktop entry in a temporary directory, whose path is passed to
        // FrontmostApplication::x11 as where to look for entries.
        QFile entry(applications.filePath("org.exemplo.Editor.desktop"));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Text Editor\nName[pt_BR]=Editor de Texto\n");
    }
    const auto previousLocale = QLocale();
    // Default locale pt_BR, so the entry's Name[pt_BR] is the one expected; the old locale is set
    // back at the end.
    QLocale::setDefault(QLocale("pt_BR"));
    auto frontmost = FrontmostApplication::x11({applications.path().toStdString()});
    OtherClient other(otherPID());
    ASSERT_TRUE(other.waitManaged());
    // Re-activates the other window and reads frontmost afresh, so each property change is picked
    // up; an empty result gives a default RunningApplication.
    const auto front = [&] {
        EXPECT_TRUE(frontmost->activate({other.window(), std::nullopt, std::nullopt}));
        EXPECT_TRUE(testing::processEventsUntil(
            [&] { return frontmost->frontmost() && frontmost->frontmost()->window == other.window(); }));
        return frontmost->frontmost().value_or(RunningApplication{});
    };
    auto app = front();
    // With no desktop-id property both the id and the name fall back to the class.
    EXPECT_EQ(app.applicationID, "Other");
    EXPECT_EQ(app.name, "Other");

    // A KDE desktop id that matches the entry gives the entry's localized name.
    other.setText("_KDE_NET_WM_DESKTOP_FILE", "org.exemplo.Editor");
    app = front();
    EXPECT_EQ(app.applicationID, "org.exemplo.Editor");
    EXPECT_EQ(app.name, "Editor de Texto");
    // The identifier still comes from WM_CLASS, whatever desktop id is set.
    EXPECT_EQ(app.identifier, "Other") << "the shell's identifier stays the class";
    // The GTK id wins over the KDE one; no entry exists for it, so the name falls back to the
    // class.
    other.setText("_GTK_APPLICATION_ID", "org.exemplo.Outro");
    app = front();
    EXPECT_EQ(app.applicationID, "org.exemplo.Outro");
    EXPECT_EQ(app.name, "Other");
    QLocale::setDefault(previousLocale);
}

}  // namespace
}  // namespace kelo
