// The program in this process writes only into the folders it is given: the
// home and XDG folders of the user it runs for stay as they were.
#include "core/settings/JSONFileDefaults.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/platform/LoginItemService.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using testing::PrivateSession;

// With no session-bus address set, libdbus answers the toolkit's request for
// the bus (its tray icon asks) by starting a bus of its own on the test's X
// server, and notes it in $HOME/.dbus and $XDG_RUNTIME_DIR/dbus-1. Those are
// the bus's files, not Kelo's.
PrivateSession::Listing withoutBusAutolaunch(PrivateSession::Listing listing) {
    std::erase_if(listing, [](const auto& entry) {
        return entry.first.starts_with("home/.dbus") || entry.first.starts_with("runtime/dbus-1");
    });
    return listing;
}

std::vector<std::string> names(const PrivateSession::Listing& listing) {
    std::vector<std::string> out;
    for (const auto& [name, time] : listing) out.push_back(name);
    return out;
}

// What a user's own Kelo files are: the three folders and the autostart entry.
struct UserFiles {
    PrivateSession::Listing config, data, cache;
    bool autostartEntry = false;
    fs::file_time_type autostartTime;
    bool operator==(const UserFiles&) const = default;
};

UserFiles userFiles(const AppFolders& folders) {
    UserFiles files;
    files.config = PrivateSession::list(folders.config);
    files.data = PrivateSession::list(folders.data);
    files.cache = PrivateSession::list(folders.cache);
    std::error_code error;
    const fs::path entry = folders.autostart / XDGAutostartLoginItem::entryName;
    files.autostartEntry = fs::exists(entry, error);
    if (files.autostartEntry) files.autostartTime = fs::last_write_time(entry, error);
    return files;
}

TEST(KeloPrivateFoldersTest, NothingIsWrittenOutsideTheFoldersItIsGiven) {
    KELO_REQUIRE_X11();
    // The real user's Kelo files, before anything runs.
    const AppFolders realFolders = AppPaths::userFolders();
    const UserFiles realBefore = userFiles(realFolders);

    // A fresh home and XDG set stands in for the user's, so everything that
    // appears in it can be listed; the program is handed folders elsewhere.
    PrivateSession user;
    PrivateSession given;
    ASSERT_TRUE(user.isValid() && given.isValid());
    user.enter();
    const auto userBefore = PrivateSession::list(user.root());
    const AppFolders folders = AppPaths::under(given.config(), given.data(), given.cache());
    ASSERT_NE(folders, AppPaths::userFolders());
    {
        JSONFileDefaults returningUser(folders.defaultsFile(), nullptr);  // no welcome alert
        returningUser.set("kelo.shell.onboardingDone", true);
    }

    {
        // A transport that refuses every request: nothing here reaches an outside service.
        KeloApplication app({folders, nullptr, std::make_shared<ScriptedHTTPLoader>()});
        // The settings come from the given folder (else the welcome alert would wait for a click).
        ASSERT_TRUE(app.defaults().boolValue("kelo.shell.onboardingDone"));
        app.launchSoon();
        ASSERT_TRUE(testing::processEventsUntil([&] { return app.delegate().coordinator() != nullptr; }, 5000));
        AppDelegate& delegate = app.delegate();
        // Every writer at least once: a setting, the login item, the panel and
        // its accessibility card, the diagnostics copy, the stop steps.
        delegate.prefsModel().update([](ShellPreferences& p) { p.panelWidth = 600; });
        EXPECT_EQ(delegate.loginItem().setEnabled(true), std::nullopt);
        delegate.togglePanel();
        ASSERT_TRUE(
            testing::processEventsUntil([&] { return delegate.coordinator()->phase() == PanelPhase::expanded; }, 3000));
        testing::processEventsFor(300);
        delegate.togglePanel();
        delegate.copyDiagnostics();
        testing::processEventsFor(300);
        delegate.applicationWillTerminate();
    }

    // Nothing appeared in, or changed under, the stand-in user's home and XDG folders.
    const auto userAfter = withoutBusAutolaunch(PrivateSession::list(user.root()));
    EXPECT_EQ(names(userAfter), names(userBefore));
    EXPECT_EQ(userAfter, userBefore);

    // Everything Kelo wrote lies in the folders it was given.
    const auto written = names(PrivateSession::list(given.root()));
    for (const char* expected : {"config/Kelo/defaults.json", "config/autostart/app.kelo.Kelo.desktop"}) {
        EXPECT_NE(std::find(written.begin(), written.end(), expected), written.end()) << expected;
    }
    EXPECT_EQ(JSONFileDefaults(folders.defaultsFile(), nullptr).doubleValue("kelo.shell.panelWidth"), 600);

    // And the real user's Kelo files are as they were.
    EXPECT_EQ(userFiles(realFolders), realBefore);
}

}  // namespace
}  // namespace kelo
