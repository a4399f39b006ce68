/*
 * Checks title keys, the dropping of system reports for the native players, and the title matching
 * that drops a system report of safariBundleID when a tab shows the same title. The cases cover
 * blanks, lengths counted in characters and accents.
 */
#include "core/music/MediaSourceDeduper.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

MediaSource make(std::string id, MediaSourceKind kind, std::string title, std::optional<std::string> bundleID) {
    MediaSource s;
    s.id = std::move(id);
    s.kind = kind;
    s.title = std::move(title);
    s.bundleID = std::move(bundleID);
    return s;
}

// The id is system: plus the bundle id, or system:? when there is none, and the expected id lists
// rely on this.
MediaSource systemSource(std::optional<std::string> bundleID, std::string title = "Som") {
    const std::string id = "system:" + bundleID.value_or("?");
    return make(id, MediaSourceKind::systemNowPlaying, std::move(title), std::move(bundleID));
}

MediaSource tab(std::string title) {
    // Every tab shares one fixed id and the safariBundleID bundle.
    return make("safari:1:1:example.com", MediaSourceKind::safariTab, std::move(title), "com.apple.Safari");
}

std::vector<std::string> ids(const std::vector<MediaSource>& sources) {
    std::vector<std::string> out;
    for (const MediaSource& s : sources) out.push_back(s.id);
    return out;
}

TEST(MediaSourceDeduperTest, TitleKeys) {
    const std::pair<const char*, const char*> cases[] = {
        {"Lo-fi  Beats", "lo-fi beats"},
        {"  Lo-fi\tBEATS \n", "lo-fi beats"},
        {"Canção\u00A0do\u2003Mar", "canção do mar"},  // no-break and em spaces are white space too
        {"Cancao\u0301", "cancaó"},  // composed, so typed accents compare equal
        {" \t\u3000", ""},
        {"", ""},
    };
    // Streaming the title names the failing case.
    for (const auto& [title, key] : cases) EXPECT_EQ(MediaSourceDeduper::titleKey(title), key) << title;
}

TEST(MediaSourceDeduperTest, NativePlayersReportedByTheSystemAreDropped) {
    EXPECT_TRUE(MediaSourceDeduper::isNativePlayer("com.spotify.client"));
    EXPECT_TRUE(MediaSourceDeduper::isNativePlayer("com.apple.Music"));
    EXPECT_FALSE(MediaSourceDeduper::isNativePlayer("com.apple.Safari"));
    EXPECT_FALSE(MediaSourceDeduper::isNativePlayer(std::nullopt));

    MediaSource spotifyApp = make("com.spotify.client", MediaSourceKind::spotify, "Som", std::nullopt);
    spotifyApp.bundleID = "com.spotify.client";  // an app player is never dropped, whatever it carries
    const std::vector<MediaSource> in{spotifyApp, systemSource("com.spotify.client"), systemSource("com.apple.Music"),
                                      systemSource("org.videolan.vlc"), systemSource(std::nullopt)};
    // Both native system reports go; the report with another bundle and the one without a bundle
    // stay, in input order.
    EXPECT_EQ(ids(MediaSourceDeduper::dropNativeDuplicates(in)),
              (std::vector<std::string>{"com.spotify.client", "system:org.videolan.vlc", "system:?"}));
}

TEST(MediaSourceDeduperTest, SafariReportIsDroppedWhenATabShowsTheSameTitle) {
    struct Case {
        const char* tabTitle;
        const char* systemTitle;
        bool dropped;
    };
    // Canção against ÇÃO gives the keys canção and ção: the shorter lies inside the longer but has
    // only 3 graphemes, so nothing is dropped. Música against Mu plus a combining accent composes
    // to the same key.
    const Case cases[] = {
        {"Lo-fi  Beats", "lo-fi beats", true},  // equal keys
        {"abc", "abcd", false},  // the shorter has 3 characters
        {"abcd", "abcde", true},  // 4 inside 5
        {"abcde", "abcd", true},  // either way round
        {"abc", "abc", true},  // equal keys match at any length
        {"Lo-fi Beats - YouTube", "Lo-fi Beats", true},
        {"Notícias", "noticias", false},  // accents matter
        {"Canção", "ÇÃO", false},  // 3 characters, though 5 bytes
        {"Canção", "Cancao\u0301", false},
        {"Música", "Mu\u0301sica", true},
        {"   ", "Qualquer", false},  // a blank tab title gives no key
    };
    // Each case pairs one tab with one system report, so a single output source means the report
    // was dropped.
    for (const Case& c : cases) {
        const std::vector<MediaSource> in{tab(c.tabTitle), systemSource("com.apple.Safari", c.systemTitle)};
        const auto out = MediaSourceDeduper::dropSafariDuplicates(in);
        EXPECT_EQ(out.size(), c.dropped ? 1u : 2u) << c.tabTitle << " / " << c.systemTitle;
    }
}

TEST(MediaSourceDeduperTest, SafariStepTouchesOnlyTheSystemReportOfSafari) {
    const std::vector<MediaSource> in{
        systemSource("com.apple.Safari", "  "),  // blank title: kept
        systemSource(std::nullopt, "Rádio"),  // no bundle: kept
        systemSource("com.google.Chrome", "Rádio"),  // another browser: kept
        tab("Rádio"),
        systemSource("com.apple.Safari", "rádio"),
    };
    // The blank report, the one without a bundle and the other browser's report all stay; only the
    // last, whose key rádio equals the tab's key, is dropped.
    EXPECT_EQ(ids(MediaSourceDeduper::dropSafariDuplicates(in)),
              (std::vector<std::string>{"system:com.apple.Safari", "system:?", "system:com.google.Chrome",
                                        "safari:1:1:example.com"}));
    // Without tabs nothing changes.
    const std::vector<MediaSource> noTabs{systemSource("com.apple.Safari", "Rádio")};
    EXPECT_EQ(MediaSourceDeduper::dropSafariDuplicates(noTabs), noTabs);
    // Both steps in order.
    const std::vector<MediaSource> mixed{systemSource("com.apple.Music"), tab("Rádio"),
                                         systemSource("com.apple.Safari", "Rádio")};
    // The native step removes the musicBundleID report, then the second step removes the report
    // that matches the tab, leaving only the tab.
    EXPECT_EQ(ids(MediaSourceDeduper::apply(mixed)), (std::vector<std::string>{"safari:1:1:example.com"}));
}

}  // namespace
}  // namespace kelo
