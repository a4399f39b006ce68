/*
 * Checks how a source list splits into its primary entry and the rest, the capability helpers, and
 * the case-name round trip of the enums.
 */
#include "core/music/MediaSource.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

MediaSource source(std::string id, MediaPlaybackState state) {
    MediaSource s;
    s.id = std::move(id);
    s.state = state;
    return s;
}

TEST(MediaSourceListTest, PrimaryIsTheFirstAndCompactTheRest) {
    EXPECT_EQ(MediaSourceList{}.primary(), std::nullopt);
    EXPECT_TRUE(MediaSourceList{}.compact().empty());

    const MediaSourceList one{{source("com.spotify.client", MediaPlaybackState::playing)}, false};
    EXPECT_EQ(one.primary()->id, "com.spotify.client");
    EXPECT_TRUE(one.compact().empty());

    // primary takes the first entry even when a later one plays, because the list does not
    // reorder.
    const MediaSourceList two{{source("a", MediaPlaybackState::paused), source("b", MediaPlaybackState::playing)},
                              false};
    EXPECT_EQ(two.primary()->id, "a");
    ASSERT_EQ(two.compact().size(), 1u);
    EXPECT_EQ(two.compact()[0].id, "b");

    MediaSourceList pinned = two;
    pinned.isPinned = true;
    // isPinned takes part in equality.
    EXPECT_NE(pinned, two);
}

TEST(MediaSourceTest, CapabilitiesAndKinds) {
    MediaSource s = source("safari:1:2:example.com", MediaPlaybackState::playing);
    s.kind = MediaSourceKind::safariTab;
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.isAppPlayer());
    // An empty capability set cannot toggle playback; pause alone is enough, while play stays
    // absent.
    EXPECT_FALSE(s.canTogglePlayback());
    s.capabilities = {MediaCapability::pause};
    EXPECT_TRUE(s.canTogglePlayback());
    EXPECT_FALSE(s.can(MediaCapability::play));
}

TEST(MediaSourceTest, EnumsReadAndWriteTheirCaseNames) {
    // Every kind survives toString and back. Reading is case-sensitive, and an empty text reads as
    // nothing.
    for (MediaSourceKind kind : kAllMediaSourceKinds) { EXPECT_EQ(mediaSourceKindFromString(toString(kind)), kind); }
    EXPECT_EQ(toString(MediaSourceKind::systemNowPlaying), "systemNowPlaying");
    EXPECT_EQ(mediaSourceKindFromString("Spotify"), std::nullopt);
    EXPECT_EQ(mediaPlaybackStateFromString("paused"), MediaPlaybackState::paused);
    EXPECT_EQ(mediaCapabilityFromString("previous"), MediaCapability::previous);
    EXPECT_EQ(mediaCapabilityFromString(""), std::nullopt);
}

}  // namespace
}  // namespace kelo
