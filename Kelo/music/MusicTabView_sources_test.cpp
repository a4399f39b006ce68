// The Music tab with other sources: a system source beside pinned ones, a
// Safari primary in the header's place, and the Safari cards.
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

// With Spotify running, a system line playing and two Safari tabs listed, the header follows the
// system source, and a control sent to a player outside the running set surfaces as the status
// line.
TEST_F(MusicTabViewTest, ASystemSourceWithOtherSourcesPinnedAndANotice) {
    env.players.running.insert(kSpotifyBundle);
    model->start();
    // The title carries markup on purpose: the header must show it as literal text, which the
    // plain-text format check below confirms.
    env.systemLine(tabSystemLine("mpv", "Filme <i>em</i> cartaz", true));
    model->setArtwork(tabArtwork(300, 300));
    env.safari->show(
        {source("safari:1", MediaSourceKind::safariTab, MediaPlaybackState::paused, "Vídeo", "youtube.com", "Canal"),
         source("safari:2", MediaSourceKind::safariTab, MediaPlaybackState::unknown, "Aula", "vimeo.com")});
    // Only Spotify is in the running set, so this control goes to a player that is not open, and
    // that is what makes the status label appear with its message.
    model->control("playpause", kMusicBundle);  // not running: the status line says so
    MusicTabView& tab = show({460, 640});

    ASSERT_TRUE(tab.header()->isVisible());
    EXPECT_EQ(tab.header()->titleLabel()->text().toStdString(), iso("Filme <i>em</i> cartaz"));
    EXPECT_EQ(tab.header()->titleLabel()->textFormat(), Qt::PlainText);
    // Even with Spotify in the running set, the header's transport follows the system source.
    EXPECT_EQ(tab.header()->transport().kind, MusicTabPresentation::TransportKind::system);
    EXPECT_TRUE(tab.statusLabel()->isVisible());
    EXPECT_EQ(tab.statusLabel()->text().toStdString(), "Música não está aberto.");
    save("system-source");

    // Pinning one of the others puts "Soltar fixação" in the header.
    MediaSourcesSection& section = *tab.sourcesSection();
    ASSERT_FALSE(section.rows().empty());
    // Clicking the first source row pins that source, which sets the list's pinned flag and brings
    // up the unpin button in the section.
    section.rows().front()->rowButton()->click();
    EXPECT_TRUE(model->sources().list().isPinned);
    ASSERT_TRUE(section.unpinButton()->isVisible());
    save("pinned");
    // Unpinning through the section's own button clears the flag again.
    section.unpinButton()->click();
    EXPECT_FALSE(model->sources().list().isPinned);
}

// A playing Safari tab becomes the primary source: the primary-card hook builds a card that
// replaces the header and the lyrics.
TEST_F(MusicTabViewTest, ASafariPrimaryTakesTheHeadersPlace) {
    MusicTabSafariViews safari;
    // Counts the hook's calls, so the test can check that a single show builds the card once.
    int cards = 0;
    safari.primaryCard = [&](const MediaSource& primary, const MusicTabSafariContext&, QWidget* parent) {
        ++cards;
        auto* card = new QLabel(QString::fromStdString("Cartão: " + primary.title), parent);
        card->setMinimumHeight(90);
        card->setStyleSheet("background: rgba(255,255,255,0.08); color: white; border-radius: 12px;");
        card->setAlignment(Qt::AlignCenter);
        return card;
    };
    // Safari reading is switched on before the model starts, so the one playing tab published next
    // is taken as the primary.
    env.safari->enabled = true;
    model->start();
    env.safari->show(
        {source("safari:1", MediaSourceKind::safariTab, MediaPlaybackState::playing, "Vídeo", "youtube.com")});
    MusicTabView& tab = show({460, 420}, std::move(safari));
    EXPECT_EQ(tab.columnSlots().featured, MusicTabPresentation::Featured::safariCard);
    ASSERT_NE(tab.safariPrimaryCard(), nullptr);
    EXPECT_TRUE(tab.safariPrimaryCard()->isVisible());
    EXPECT_FALSE(tab.header()->isVisible());
    EXPECT_FALSE(tab.lyricsView()->isVisible());
    // The hook ran exactly once for this show.
    EXPECT_EQ(cards, 1);
    // The system reader's notice still shows; its link to the Safari reading not while the reading is on.
    EXPECT_TRUE(tab.systemNoticeBlock()->isVisible());
    EXPECT_FALSE(tab.safariSettingsLink()->isVisible());
    save("safari-primary");

    // The help card shows while asked for and the indicator has something to say.
    panel.reset();
    SafariIndicatorState indicator = SafariIndicatorState::attention;
    MusicTabSafariViews withHelp;
    // Captures `indicator` by reference, so each later assignment changes what the hook reports at
    // the next refresh.
    withHelp.indicator = [&](MusicModel&) { return indicator; };
    std::function<void()> close;
    withHelp.helpCard = [&](const MusicTabSafariContext& context, QWidget* parent) {
        // Keeps the context's close action, so the test can call it as the card's own close
        // control would.
        close = context.closeHelpCard;
        return new QLabel("Ajuda do Safari", parent);
    };
    MusicTabView& helped = show({460, 420}, std::move(withHelp));
    // With the indicator at attention but no request yet, no help card is built.
    EXPECT_EQ(helped.safariHelpCard(), nullptr);
    helped.setSafariCardRequested(true);
    ASSERT_NE(helped.safariHelpCard(), nullptr);
    EXPECT_TRUE(helped.safariHelpCard()->isVisible());
    // Closing drops the card and also clears the request.
    close();
    EXPECT_EQ(helped.safariHelpCard(), nullptr);
    EXPECT_FALSE(helped.safariCardRequested());
    helped.setSafariCardRequested(true);
    indicator = SafariIndicatorState::hidden;
    // The request is set again, but a hidden indicator keeps the card away.
    helped.refresh();
    EXPECT_EQ(helped.safariHelpCard(), nullptr) << "the indicator went: so does the card";
    indicator = SafariIndicatorState::info;
    helped.refresh();
    // The hidden state did not clear the request: once the indicator has something to say again,
    // the card returns without a new request.
    EXPECT_NE(helped.safariHelpCard(), nullptr) << "the request stood";

    // Without the hook there is no card, and nothing breaks.
    panel.reset();
    // With no Safari hooks, the Safari tab shown earlier is still the primary, so the lyrics stay
    // hidden even though no card is built.
    MusicTabView& bare = show({460, 420});
    EXPECT_EQ(bare.safariPrimaryCard(), nullptr);
    EXPECT_FALSE(bare.lyricsView()->isVisible());
}

TEST_F(MusicTabViewTest, TheSafariCardsOpenAndCloseTheTabsHelpCard) {
    // Safari reading switched on while Safari is closed: the user has something to do.
    SafariDiagnosis closed;
    // Opt-in on, Safari not running and automation waiting for the app: this diagnosis puts the
    // indicator in the attention state once it is published.
    closed.optInEnabled = true;
    closed.safariRunning = false;
    closed.automation = AutomationState::appNotRunning();
    env.safari->enabled = true;
    env.safari->ownDiagnosis = closed;
    env.safari->publish();

    // Uses the real Safari hooks, so the help card is an actual SafariInfoCard.
    MusicTabView& tab = show({460, 520}, safariTabViews());
    auto* indicator = tab.findChild<SafariIndicatorButton*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->state(), SafariIndicatorState::attention);
    EXPECT_EQ(tab.safariHelpCard(), nullptr);

    indicator->click();
    // Lets queued events run so the click's effect on the request and the card has settled before
    // the checks.
    testing::processEventsFor(60);
    EXPECT_TRUE(tab.safariCardRequested());
    auto* help = qobject_cast<SafariInfoCard*>(tab.safariHelpCard());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->hasContent());
    save("safari-help");

    // Emits the card's close signal directly, as its close control would.
    emit help->closeRequested();
    testing::processEventsFor(60);
    EXPECT_FALSE(tab.safariCardRequested());
    EXPECT_EQ(tab.safariHelpCard(), nullptr);

    // Safari reading switched off: nothing of Safari is left in the tab.
    env.safari->enabled = false;
    SafariDiagnosis off = closed;
    off.optInEnabled = false;
    env.safari->ownDiagnosis = off;
    // Opt-in is now off and republished, so every Safari indicator should go; if none is found,
    // the loop checks nothing, which still means nothing of Safari is shown.
    env.safari->publish();
    testing::processEventsFor(60);
    for (auto* button : tab.findChildren<SafariIndicatorButton*>()) EXPECT_FALSE(button->isVisible());
}

}  // namespace
}  // namespace kelo
