/*
 * Checks that the renderer crops to the centred square at display size, tints from the cover,
 * never enlarges small sources, and caches per source image and pixel size with eight entries
 * kept. It then checks that the island's music state and views give a cover only for the track of
 * the featured source, and otherwise fall back to a placeholder symbol and white animated bars.
 * Fixture tests build their music model through testing::MusicFixture.
 */
#include "Kelo/island/CoverRenderer.hpp"

#include "Kelo/island/IslandMusicViews.hpp"
#include "Kelo/island/IslandMusicVisualState.hpp"
#include "Kelo/island/testing/IslandTestSupport.hpp"

#include <gtest/gtest.h>
#include <QPainter>

namespace kelo {
namespace {

// Red bands left and right of a blue centre square.
QImage bandedCover(int width, int height) {
    // Red everywhere, with a blue square of the shorter side centred, so a wrong crop would leave
    // red at the edges.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    QPainter painter(&image);
    const int side = std::min(width, height);
    painter.fillRect(QRect((width - side) / 2, (height - side) / 2, side, side), QColor(20, 60, 230));
    return image;
}

class CoverRendererTest : public ::testing::Test {
protected:
    // The cache is process-wide, so each test starts it empty.
    void SetUp() override { CoverRenderer::clearCache(); }
};

TEST_F(CoverRendererTest, CutsTheCentredSquareAtDisplaySize) {
    // 18 points at scale 2 is 36 pixels, from a 600×400 source.
    const auto cover = CoverRenderer::render(bandedCover(600, 400), 18, 2);
    ASSERT_TRUE(cover);
    EXPECT_EQ(cover->image.size(), QSize(36, 36));
    EXPECT_EQ(cover->image.deviceIndependentSize(), QSizeF(18, 18));
    // Only the blue square is left: no red at the edges.
    EXPECT_LT(cover->image.pixelColor(0, 18).red(), 40);
    EXPECT_LT(cover->image.pixelColor(35, 18).red(), 40);
    // The bar colour comes from the blue, lifted for contrast over black.
    EXPECT_GT(cover->tint.blue, cover->tint.red);
    // A contrast ratio over black of at least 4.5.
    EXPECT_GE(cover->tint.contrastOverBlack(), 4.5);

    // A small source is never scaled up.
    const auto small = CoverRenderer::render(bandedCover(20, 20), 18, 2);
    ASSERT_TRUE(small);
    // A 20-pixel source stays 20 pixels at a 36-pixel target; with pixel ratio 2 it shows as 10
    // points.
    EXPECT_EQ(small->image.size(), QSize(20, 20));
    EXPECT_EQ(small->image.deviceIndependentSize(), QSizeF(10, 10));

    // A null image gives nothing.
    EXPECT_EQ(CoverRenderer::render(QImage(), 18, 2), nullptr);
}

TEST_F(CoverRendererTest, RendersEachSourceAndSizeOnce) {
    const QImage source = testing::sampleCover(300, 300);
    const auto first = CoverRenderer::render(source, 18, 2);
    // A QImage copy shares its cache key, so the second call is a hit and only one entry exists.
    const QImage sharedCopy = source;  // the same pixels
    const auto again = CoverRenderer::render(sharedCopy, 18, 2);
    EXPECT_EQ(first, again);
    EXPECT_EQ(CoverRenderer::cacheCount(), 1u);

    // Another scale gives another pixel side and therefore a new rendering.
    const auto otherScale = CoverRenderer::render(source, 18, 1);
    EXPECT_NE(otherScale->serial, first->serial);
    // Equal pixels in another image are another source.
    const auto otherImage = CoverRenderer::render(source.copy(), 18, 2);
    EXPECT_NE(otherImage->serial, first->serial);
    EXPECT_GT(otherImage->serial, otherScale->serial);
}

TEST_F(CoverRendererTest, KeepsOnlyTheLastEight) {
    std::vector<QImage> sources;
    // Widths 40 to 49 give ten distinct sources; after ten renderings only eight stay cached.
    for (int i = 0; i < 10; ++i) sources.push_back(testing::sampleCover(40 + i, 40));
    std::vector<std::int64_t> serials;
    for (const QImage& source : sources) serials.push_back(CoverRenderer::render(source, 18, 2)->serial);
    EXPECT_EQ(CoverRenderer::cacheCount(), 8u);
    // The newest is still cached, the oldest was forgotten and renders anew.
    EXPECT_EQ(CoverRenderer::render(sources[9], 18, 2)->serial, serials[9]);
    // The first source was evicted, so rendering it again yields a new serial.
    EXPECT_NE(CoverRenderer::render(sources[0], 18, 2)->serial, serials[0]);
}

TEST(IslandMusicVisualStateTest, CoverOnlyForTheTrackOfThePrimarySource) {
    CoverRenderer::clearCache();
    testing::MusicFixture fixture;
    // With no track the key is a fixed text; after setTrack it is the trimmed, lowercased title
    // joined by '|' with the fixture's other track fields.
    EXPECT_EQ(IslandMusicVisualState::trackKey(fixture.music), "sem-faixa");
    fixture.music.setArtwork(testing::sampleCover(100, 100));
    fixture.setTrack("  Canção ", "com.spotify.client");
    EXPECT_EQ(IslandMusicVisualState::trackKey(fixture.music), "canção|banda|álbum|200");

    // No primary source yet.
    EXPECT_EQ(IslandMusicVisualState::cover(fixture.music, fixture.music.sources(), 18, 2), nullptr);
    // Playing a different bundle leaves no cover; playing the track's own bundle gives one;
    // clearing the artwork removes it again.
    fixture.play("com.apple.Music");
    EXPECT_EQ(IslandMusicVisualState::cover(fixture.music, fixture.music.sources(), 18, 2), nullptr);
    fixture.play("com.spotify.client");
    EXPECT_NE(IslandMusicVisualState::cover(fixture.music, fixture.music.sources(), 18, 2), nullptr);
    fixture.music.setArtwork(QImage());
    EXPECT_EQ(IslandMusicVisualState::cover(fixture.music, fixture.music.sources(), 18, 2), nullptr);
}

// The system reader's source is listed as "system:" and the application; its
// track names the application alone. The cover follows the featured source.
TEST(IslandMusicVisualStateTest, ASystemSourceShowsItsCover) {
    CoverRenderer::clearCache();
    testing::MusicFixture fixture;
    fixture.music.setArtwork(testing::sampleCover(100, 100));
    NowPlayingTrack track;
    track.title = "Filme";
    track.sourceBundleID = "io.mpv";
    // The track's source identifier carries the "system:" prefix, and the list holds that one
    // playing source.
    fixture.music.setTrack(track, std::string("system:io.mpv"));
    fixture.music.sources().setList(
        MediaSourceList{{testing::MusicFixture::source("system:io.mpv", MediaPlaybackState::playing,
                                                       MediaSourceKind::systemNowPlaying)},
                        false});
    EXPECT_NE(IslandMusicVisualState::cover(fixture.music, fixture.music.sources(), 18, 2), nullptr);
    // Playing "io.mpv" features a source other than the track's own, so there is no cover.
    fixture.play("io.mpv");  // a source named like the track, but not the one featured
    EXPECT_EQ(IslandMusicVisualState::cover(fixture.music, fixture.music.sources(), 18, 2), nullptr);
}

TEST(IslandMusicCoverTest, SymbolWithoutACoverAndWhiteBars) {
    testing::MusicFixture fixture;
    fixture.setTrack("Canção", "com.spotify.client");
    fixture.music.setArtwork(testing::sampleCover(100, 100));
    fixture.music.sources().setList(
        MediaSourceList{{testing::MusicFixture::source("safari:1:2:example.com", MediaPlaybackState::playing,
                                                       MediaSourceKind::safariTab)},
                        false});
    // With a Safari tab featured there is no cover: the placeholder is "safari" and the bars are
    // white and animated.
    IslandMusicCover cover(fixture.music);
    IslandMusicEqualizer bars(fixture.music);
    EXPECT_EQ(cover.cover(), nullptr);
    EXPECT_EQ(cover.placeholderSymbol(), "safari");
    EXPECT_EQ(bars.tint(), CoverRGB::white);
    EXPECT_TRUE(bars.animated());

    // Once the track's own source is featured, even paused, the cover appears with a crossfade and
    // the bars take its tint and stop animating.
    fixture.play("com.spotify.client", MediaPlaybackState::paused);
    ASSERT_NE(cover.cover(), nullptr);
    EXPECT_TRUE(cover.isCrossfading());
    EXPECT_EQ(bars.tint(), cover.cover()->tint);
    EXPECT_FALSE(bars.animated());

    // With no sources at all, the placeholder is "music.note".
    fixture.music.sources().setList({});
    EXPECT_EQ(cover.placeholderSymbol(), "music.note");
}

}  // namespace
}  // namespace kelo
