// The Music tab's lyrics: the synced lines kept in sight at the default panel
// size, and each lyrics state's body.
#include "Kelo/music/MusicTabView.hpp"

#include "core/lyrics/LRCParser.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/CoverView.hpp"
#include "Kelo/music/LyricLineLabel.hpp"
#include "Kelo/music/LyricLineSwap.hpp"
#include "Kelo/music/MediaSourceRow.hpp"
#include "Kelo/music/MediaSourcesSection.hpp"
#include "Kelo/music/MusicCoverOpenButton.hpp"
#include "Kelo/music/MusicLyricsView.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicNoticeLabel.hpp"
#include "Kelo/music/MusicProgressRow.hpp"
#include "Kelo/music/MusicTextButton.hpp"
#include "Kelo/music/MusicTrackHeader.hpp"
#include "Kelo/music/PlayPauseButton.hpp"
#include "Kelo/music/SafariIndicatorButton.hpp"
#include "Kelo/music/SafariInfoCard.hpp"
#include "Kelo/music/SafariTabViews.hpp"
#include "Kelo/music/testing/MusicTabViewTestSupport.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kelo {
namespace {

// Whether the window, drawn as the pictures are (at twice the scale), shows
// light text where `widget` stands.
bool drawsText(QWidget& window, QWidget* widget) {
    QImage image(window.size() * kTabScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kTabScale);
    image.fill(Qt::black);
    window.render(&image);
    const QRect logical(widget->mapTo(&window, QPoint(0, 0)), widget->size());
    const QRect rect = QRect(logical.topLeft() * kTabScale, logical.size() * kTabScale) & image.rect();
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (qGray(image.pixel(x, y)) > 200) return true;
        }
    }
    return false;
}

// Whether `widget` lies wholly inside the visible part of `area`.
bool inSight(QWidget* widget, QAbstractScrollArea* area) {
    const QRect rect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
    return area->viewport()->rect().contains(rect);
}

// The panel at its default size leaves the tab little height: the scroll
// around it keeps the current and next synced lines in sight until the user
// scrolls by hand, and again from the next song.
TEST_F(MusicTabViewTest, AtTheDefaultPanelSizeTheSyncedLinesStayInSight) {
    spotifyPlays("Canção de Teste");
    model->setArtwork(tabArtwork(600, 600));
    const auto syncedLyrics = [this] {
        env.answerLyrics({LyricsResult::synced(LRCParser::parse("[00:10.00]Primeira linha\n[00:25.00]Segunda linha "
                                                                "que é bem mais longa que a primeira\n[00:40.00]"
                                                                "Terceira\n[00:55.00]Quarta\n")),
                          std::nullopt,
                          {},
                          false,
                          false});
    };
    syncedLyrics();
    env.systemLine(tabSystemLine("mpv", "Filme", false));
    MusicTabView& tab = show(kDefaultTabSize, {}, 0);
    MusicLyricsView& lyrics = *tab.lyricsView();
    lyrics.setClock([this] { return env.now; });
    tab.header()->progressRow()->setClock([this] { return env.now; });
    QAbstractScrollArea* scroll = enclosingScroll(tab);
    ASSERT_NE(scroll, nullptr);
    // Following the lines may take a few frames on a slow machine.
    const auto linesInSight = [&] {
        return testing::processEventsUntil(
            [&] { return inSight(lyrics.currentLine(), scroll) && inSight(lyrics.nextLine(), scroll); });
    };
    testing::processEventsFor(50);
    ASSERT_EQ(tab.sourcesSection()->rows().size(), 1u);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the column is taller than the tab here";
    linesInSight();
    EXPECT_TRUE(inSight(lyrics.currentLine(), scroll));
    EXPECT_TRUE(inSight(lyrics.nextLine(), scroll));
    save("lyrics-default-size-one-source");

    // A second source below the first pushes the lines down: still in sight.
    env.safari->enabled = true;
    env.safari->show({source("safari:1:1:youtube.com", MediaSourceKind::safariTab, MediaPlaybackState::paused,
                             "Aula de violão", "youtube.com")});
    testing::processEventsFor(50);
    ASSERT_EQ(tab.sourcesSection()->rows().size(), 2u);
    linesInSight();
    EXPECT_TRUE(inSight(lyrics.currentLine(), scroll));
    EXPECT_TRUE(inSight(lyrics.nextLine(), scroll));
    // Drawn, too: the scroll never leaves the current line unpainted.
    EXPECT_TRUE(drawsText(*panel, lyrics.currentLine()));
    save("lyrics-default-size-two-sources");

    // The user scrolls up to the header: it stays there while the lines move on.
    scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_FALSE(tab.followsLyrics());
    env.now = addingSeconds(env.now, 12);
    lyrics.tick();
    testing::processEventsFor(50);
    EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(inSight(tab.header()->titleLabel(), scroll));

    // The next song is followed again.
    env.players.post(std::string(SpotifyNotification::name), {{"Name", std::string("Outra")},
                                                              {"Artist", std::string("Banda de Teste")},
                                                              {"Player State", std::string("Playing")},
                                                              {"Duration", 200000.0},
                                                              {"Playback Position", 30.0}});
    syncedLyrics();
    testing::processEventsFor(50);
    EXPECT_TRUE(tab.followsLyrics());
    linesInSight();
    EXPECT_TRUE(inSight(lyrics.currentLine(), scroll));
    EXPECT_TRUE(inSight(lyrics.nextLine(), scroll));
}

TEST_F(MusicTabViewTest, EachLyricsStateHasItsBody) {
    spotifyPlays("Faixa");
    env.answerLyrics({LyricsResult::plain(std::string(40, 'x') + "\n<b>não é negrito</b>\n" +
                                          [] {
                                              std::string many;
                                              for (int i = 0; i < 40; ++i) many += "linha " + std::to_string(i) + "\n";
                                              return many;
                                          }()),
                      std::nullopt,
                      {},
                      false,
                      false});
    MusicTabView& tab = show();
    MusicLyricsView& lyrics = *tab.lyricsView();
    ASSERT_NE(lyrics.plainText(), nullptr);
    EXPECT_EQ(lyrics.plainText()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(lyrics.plainText()->text().contains("<b>"));
    EXPECT_FALSE(lyrics.isTicking());
    // Long lyrics scroll with the tab: one scroll bar, never a second one inside.
    EXPECT_TRUE(tab.findChildren<QAbstractScrollArea*>().isEmpty());
    QAbstractScrollArea* outer = enclosingScroll(tab);
    ASSERT_NE(outer, nullptr);
    EXPECT_GT(outer->verticalScrollBar()->maximum(), 0) << "long lyrics scroll";
    EXPECT_FALSE(lyrics.plainText()->autoFillBackground()) << "the panel shows behind the text";
    save("lyrics-plain");

    // A failed lookup offers a retry that ignores the caches.
    model->retryLyrics();
    env.answerLyrics({std::nullopt, LyricsFailure::timeout(), {}, false, false});
    testing::processEventsFor(60);
    ASSERT_NE(lyrics.retryButton(), nullptr);
    EXPECT_TRUE(lyrics.retryButton()->isVisible());
    const std::size_t asked = env.lyrics.size();
    lyrics.retryButton()->click();
    ASSERT_EQ(env.lyrics.size(), asked + 1);
    EXPECT_TRUE(env.lyrics.back().ignoreCache);
    env.answerLyrics({std::nullopt, LyricsFailure::timeout(), {}, false, false});
    save("lyrics-failed");

    model->setLyricsEnabled(false);
    EXPECT_EQ(lyrics.plan().body, MusicTabPresentation::LyricsBody::nothing);
    EXPECT_TRUE(lyrics.isVisible()) << "off keeps the area";
}

}  // namespace
}  // namespace kelo
