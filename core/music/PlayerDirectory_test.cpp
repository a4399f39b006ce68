/*
 * Checks PlayerDirectory in both directions. From a bundle identifier it finds the MPRIS bus name
 * and launch desktop id. From a bus name (with or without an instance suffix, optionally with a
 * DesktopEntry) or from a desktop id it finds the bundle identifier again. A second test holds the
 * built-in table to its rules: bundle ids and desktop ids are unique, each entry has at least one
 * desktop id, each bus name is already a well-known MPRIS name, and each entry can be found from
 * its own name. A third test shows a table passed in replacing the built-in one.
 */
#include "core/music/PlayerDirectory.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

using Opt = std::optional<std::string>;

TEST(PlayerDirectoryTest, BuiltInTableBothWays) {
    // Default construction loads the built-in table.
    const PlayerDirectory directory;
    EXPECT_EQ(directory.busName("com.spotify.client"), "org.mpris.MediaPlayer2.spotify");
    EXPECT_EQ(directory.desktopID("com.spotify.client"), "spotify");
    EXPECT_EQ(directory.busName("org.videolan.vlc"), "org.mpris.MediaPlayer2.vlc");
    EXPECT_EQ(directory.desktopID("org.videolan.vlc"), "vlc");
    // No Linux form: never running here.
    for (const char* absent : {"com.apple.Music", "com.apple.Safari", "com.apple.SafariTechnologyPreview",
                               "company.thebrowser.Browser", "com.colliderli.iina", ""}) {
        // An unknown bundle id gives a null entry, and both name lookups give nothing.
        EXPECT_EQ(directory.entry(absent), nullptr) << absent;
        EXPECT_EQ(directory.busName(absent), std::nullopt);
        EXPECT_EQ(directory.desktopID(absent), std::nullopt);
    }

    struct Case {
        const char* busName;
        std::optional<std::string_view> desktopEntry;
        Opt expected;
    };
    // How the cases resolve. "firefox.instance_1_23" loses its suffix and becomes
    // "org.mpris.MediaPlayer2.firefox". On the shared chromium name, a DesktopEntry naming none of
    // the sharing players, or no DesktopEntry at all, gives nothing. ".instanceX" is not a digit
    // or underscore suffix, so the name stays whole and matches nothing. "spotifyd" fails because
    // a bare prefix match is not enough.
    const Case cases[] = {
        {"org.mpris.MediaPlayer2.spotify", std::nullopt, "com.spotify.client"},
        {"org.mpris.MediaPlayer2.spotify", "com.spotify.Client", "com.spotify.client"},
        // A name one player alone uses decides, whatever the desktop entry says.
        {"org.mpris.MediaPlayer2.spotify", "something-else", "com.spotify.client"},
        {"org.mpris.MediaPlayer2.vlc.instance7389", std::nullopt, "org.videolan.vlc"},
        {"org.mpris.MediaPlayer2.firefox.instance_1_23", "firefox-esr", "org.mozilla.firefox"},
        {"org.mpris.MediaPlayer2.firefox.instance1234", std::nullopt, "org.mozilla.firefox"},
        // Chromium's browsers share one name: the desktop entry tells them apart.
        {"org.mpris.MediaPlayer2.chromium.instance4242", "google-chrome", "com.google.Chrome"},
        {"org.mpris.MediaPlayer2.chromium.instance4242", "brave-browser.desktop", "com.brave.Browser"},
        {"org.mpris.MediaPlayer2.chromium.instance4242", "microsoft-edge", "com.microsoft.edgemac"},
        {"org.mpris.MediaPlayer2.chromium.instance4242", "vivaldi-stable", "com.vivaldi.Vivaldi"},
        {"org.mpris.MediaPlayer2.chromium.instance4242", "opera", "com.operasoftware.Opera"},
        {"org.mpris.MediaPlayer2.chromium.instance4242", "chromium", std::nullopt},
        {"org.mpris.MediaPlayer2.chromium.instance4242", std::nullopt, std::nullopt},
        // Not a player of the table, or not an instance suffix.
        {"org.mpris.MediaPlayer2.mpv", std::nullopt, std::nullopt},
        {"org.mpris.MediaPlayer2.spotify.instanceX", std::nullopt, std::nullopt},
        {"org.mpris.MediaPlayer2.spotifyd", std::nullopt, std::nullopt},
        {"org.mpris.MediaPlayer2", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(directory.bundleIDForBusName(c.busName, c.desktopEntry), c.expected)
            << c.busName << " / " << c.desktopEntry.value_or("(none)");
    }

    // Desktop ids other than the launch id desktopID returns ("vlc") also resolve, and a trailing
    // ".desktop" is accepted.
    EXPECT_EQ(directory.bundleIDForDesktopID("org.videolan.VLC"), "org.videolan.vlc");
    EXPECT_EQ(directory.bundleIDForDesktopID("spotify.desktop"), "com.spotify.client");
    EXPECT_EQ(directory.bundleIDForDesktopID("mpv"), std::nullopt);
}

TEST(PlayerDirectoryTest, BuiltInTableIsConsistent) {
    std::set<std::string> bundles;
    std::set<std::string> desktops;
    // The sets catch any bundle id or desktop id used twice, across all entries.
    for (const PlayerDirectoryEntry& e : PlayerDirectory::builtInEntries()) {
        EXPECT_TRUE(bundles.insert(e.bundleID).second) << e.bundleID;
        // ASSERT rather than EXPECT: an empty list would make front() below undefined.
        ASSERT_FALSE(e.desktopIDs.empty()) << e.bundleID;
        for (const std::string& d : e.desktopIDs) EXPECT_TRUE(desktops.insert(d).second) << d;
        // wellKnownName gives each table name back unchanged, so no entry carries an instance
        // suffix.
        EXPECT_EQ(PlayerDirectory::wellKnownName(e.busName), e.busName);
        EXPECT_EQ(e.busName.rfind("org.mpris.MediaPlayer2.", 0), 0u) << e.busName;
        // Every player is found again from its own name and desktop entry.
        EXPECT_EQ(PlayerDirectory().bundleIDForBusName(e.busName + ".instance99", e.desktopIDs.front()), e.bundleID);
    }
}

TEST(PlayerDirectoryTest, TestsBringTheirOwnTable) {
    // A single-entry table: every built-in player, Spotify included, is absent from it.
    const PlayerDirectory directory({{"io.mpv", "org.mpris.MediaPlayer2.mpv", {"mpv"}}});
    EXPECT_EQ(directory.busName("io.mpv"), "org.mpris.MediaPlayer2.mpv");
    EXPECT_EQ(directory.bundleIDForBusName("org.mpris.MediaPlayer2.mpv.instance12"), "io.mpv");
    EXPECT_EQ(directory.busName("com.spotify.client"), std::nullopt);
    // wellKnownName is static and does not use the table. ".instance" with no digits after it is
    // not a suffix, so the name is kept.
    EXPECT_EQ(PlayerDirectory::wellKnownName("org.mpris.MediaPlayer2.vlc.instance"),
              "org.mpris.MediaPlayer2.vlc.instance");
}

}  // namespace
}  // namespace kelo
