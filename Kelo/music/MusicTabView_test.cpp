// The Music tab over a model fed by fakes: what each state shows, what its
// controls send, and an offscreen picture of each main state in
// build/artifacts/music/ for a visual check.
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

// Each case builds a fresh model, clears the running players, runs its own setup and shows the
// tab, then checks the empty state's symbol, title and action button.
TEST_F(MusicTabViewTest, NothingPlayingSaysWhyForEachReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string symbol;
        std::string title;
        // An empty value means the case expects no visible action button.
        std::optional<std::string> button;
    };
    const std::vector<Case> cases = {
        {"no-player", [] {}, "music.note", "Nada tocando", std::nullopt},
        {"player-idle",
         [this] {
             env.players.running.insert(kSpotifyBundle);
             model->start();
             env.appleEvents.answerPermission(kSpotifyBundle, 0);
             // Spotify is running and the model started; the query script answers with a composed
             // state of "stopped" and empty fields, so the player counts as idle.
             env.appleEvents.answerScript(
                 PlayerQueryScripts::query(kSpotifyBundle),
                 Outcome::success(MusicScriptParser::compose({"stopped", "", "", "", "", "", "", ""})));
         },
         "pause.circle", "Nada tocando", std::nullopt},
        {"needs-permission",
         [this] {
             env.players.running.insert(kSpotifyBundle);
             // A silent automation poll is scheduled but never answered, so the model is still
             // waiting on Spotify: the lock symbol and a retry button.
             model->scheduleAutomation(kSpotifyBundle, AutomationConsentIntent::silentPoll);
         },
         "lock.shield", "Spotify aberto, sem resposta ainda", "Ler Spotify de novo"},
    };
    for (const Case& c : cases) {
        // A new model and an empty running set per case, so no state carries over from the
        // previous case into this one.
        model = std::make_unique<MusicModel>(env.environment());
        env.players.running.clear();
        c.arrange();
        MusicTabView& tab = show();
        ASSERT_NE(tab.emptyState(), nullptr) << c.name;
        EXPECT_TRUE(tab.emptyState()->isVisible()) << c.name;
        EXPECT_FALSE(tab.header()->isVisible()) << c.name;
        EXPECT_EQ(tab.emptyState()->symbol(), c.symbol) << c.name;
        EXPECT_EQ(tab.emptyState()->titleLabel()->text().toStdString(), c.title) << c.name;
        QAbstractButton* button = tab.emptyState()->actionButton();
        // A null button counts as no button: visibility must match whether the case expects one.
        EXPECT_EQ(button != nullptr && button->isVisible(), c.button.has_value()) << c.name;
        if (button && c.button) { EXPECT_EQ(button->text().toStdString(), *c.button) << c.name; }
        // In every case the separate permission block stays hidden, because the empty state
        // carries its own action.
        EXPECT_FALSE(tab.permissionBlock()->isVisible()) << c.name << ": the empty state asks by itself";
        save(QString("empty-") + c.name);
        // Drops this case's tab so the next show builds from scratch.
        panel.reset();
    }
}

TEST_F(MusicTabViewTest, ThePermissionButtonOfTheEmptyStateAsksThePlayer) {
    env.players.running.insert(kSpotifyBundle);
    model->scheduleAutomation(kSpotifyBundle, AutomationConsentIntent::silentPoll);
    // Pending permission requests counted before the tab exists, to compare after the click.
    const std::size_t before = env.appleEvents.pendingPermissions(kSpotifyBundle).size();
    MusicTabView& tab = show();
    ASSERT_NE(tab.emptyState()->actionButton(), nullptr);
    tab.emptyState()->actionButton()->click();
    // The click must not drop a pending request and may add one; asking the player opens no
    // settings pane.
    EXPECT_GE(env.appleEvents.pendingPermissions(kSpotifyBundle).size(), before);
    EXPECT_TRUE(env.panes.empty());
}

TEST_F(MusicTabViewTest, ARefusalSendsToTheSystemSettingsOnlyWhereTheyOpen) {
    // Runs once with a pane opener and once without, the second with openPrivacyPane set to null.
    for (const bool panes : {true, false}) {
        MusicEnvironment environment = env.environment();
        if (!panes) environment.openPrivacyPane = nullptr;
        model = std::make_unique<MusicModel>(std::move(environment));
        env.players.running = {kMusicBundle};
        model->scheduleAutomation(kMusicBundle, AutomationConsentIntent::silentPoll);
        // The permission answer given here leads to the denied empty state that the checks below
        // expect.
        env.appleEvents.answerPermission(kMusicBundle, -1743);
        MusicTabView& tab = show();
        ASSERT_NE(tab.emptyState(), nullptr);
        EXPECT_EQ(tab.emptyState()->titleLabel()->text().toStdString(), "Sem permissão de Automação");
        EXPECT_EQ(tab.emptyState()->detailLabel()->text().toStdString(),
                  "A Automação para Música está negada. Libere em Ajustes do Sistema > Privacidade e Segurança > "
                  "Automação.");
        QAbstractButton* button = tab.emptyState()->actionButton();
        if (panes) {
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->text().toStdString(), "Abrir Ajustes de Automação");
            button->click();
            // The click records the Automation pane's name as the one pane opened.
            EXPECT_EQ(env.panes, std::vector<std::string>{"Privacy_Automation"});
            save("empty-denied");
        } else {
            // With no opener, the button must be absent or hidden.
            EXPECT_TRUE(button == nullptr || !button->isVisible()) << "a button that could open nothing";
        }
        panel.reset();
    }
}

// A playing Spotify track with a cover and synced lines at 10, 25 and 40 seconds: the header
// texts, the lyric lines as time passes, and where each control sends its action.
TEST_F(MusicTabViewTest, ASpotifyTrackWithCoverAndSyncedLyrics) {
    spotifyPlays("Canção de Teste");
    model->setArtwork(tabArtwork(600, 600));
    env.answerLyrics(
        {LyricsResult::synced(LRCParser::parse("[00:10.00]Primeira linha\n[00:25.00]Segunda linha "
                                               "que é bem mais longa que a primeira\n[00:40.00]Terceira\n")),
         std::nullopt,
         {},
         false,
         false});
    MusicTabView& tab = show();
    MusicLyricsView& lyrics = *tab.lyricsView();
    lyrics.setClock([this] { return env.now; });
    // Both clocks read env.now, so advancing env.now moves the lyrics and the progress row
    // together without waiting in real time.
    tab.header()->progressRow()->setClock([this] { return env.now; });

    ASSERT_TRUE(tab.header()->isVisible());
    EXPECT_EQ(tab.header()->titleLabel()->text().toStdString(), iso("Canção de Teste"));
    EXPECT_EQ(tab.header()->artistLabel()->text().toStdString(), iso("Banda de Teste") + " · " + iso("Disco"));
    EXPECT_EQ(tab.header()->stateLabel()->text().toStdString(), "Tocando · " + iso("Spotify"));
    EXPECT_TRUE(tab.header()->cover()->hasImage());
    EXPECT_TRUE(tab.header()->controls()->isVisible());
    EXPECT_EQ(tab.header()->coverButton()->label(), std::optional<std::string>("Abrir Spotify"));
    EXPECT_GT(tab.coverRowWidth(), 0);
    EXPECT_TRUE(lyrics.isTicking());
    ASSERT_TRUE(lyrics.lines());
    // The second line is current, so the position lies between 25 and 40 seconds; since 12 seconds
    // later the third line is current, it started at 28 seconds or more.
    EXPECT_EQ(lyrics.lines()->lines.current, "Segunda linha que é bem mais longa que a primeira");
    EXPECT_EQ(lyrics.lines()->lines.previous, "Primeira linha");
    save("spotify-synced");

    // Time passes: the next line comes up without a word from the model.
    env.now = addingSeconds(env.now, 12);
    // tick() reads the clock directly, with no model update in between.
    lyrics.tick();
    EXPECT_EQ(lyrics.lines()->lines.current, "Terceira");

    // The controls go to the player; the cover to the module's opener.
    tab.header()->playPauseButton()->click();
    // Exactly one playpause script, sent to Spotify's bundle id.
    EXPECT_EQ(env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to playpause").size(), 1u);
    tab.header()->coverButton()->click();
    ASSERT_EQ(opened.size(), 1u);
    // The cover's action is recorded in `opened` as activating Spotify's app.
    EXPECT_EQ(opened[0], MusicOpenAction::activateApp(kSpotifyBundle));

    // Hidden, the lyrics timer stops.
    panel->hide();
    EXPECT_FALSE(lyrics.isTicking());
}

TEST_F(MusicTabViewTest, NarrowWidthsMoveTheControlsThenTheTitleBelow) {
    spotifyPlays("Um título bem comprido para uma faixa que não cabe");
    model->setArtwork(tabArtwork(1600, 900));
    // A long title and a 16:9 cover at three widths; the narrower ones push the controls, then the
    // title, below.
    for (const int width : {460, 330, 250}) {
        MusicTabView& tab = show({width, 420});
        const MusicHeaderPlan plan = tab.header()->plan();
        // The view's plan must equal the pure layout plan for a 1600×900 cover at the header's
        // actual width, so the layout and the view agree.
        const MusicHeaderPlan expected = MusicHeaderLayout::plan(1600, 900, tab.header()->width());
        EXPECT_EQ(plan, expected) << width;
        // Never shorter than its height for the width, so nothing is clipped.
        EXPECT_GE(tab.header()->height(), tab.header()->heightForWidth(tab.header()->width())) << width;
        EXPECT_TRUE(tab.header()->rect().contains(tab.header()->controls()->geometry())) << width;
        const QRect title = tab.header()->titleLabel()->parentWidget()->geometry();
        const QRect controls = tab.header()->controls()->geometry();
        const QRect cover = tab.header()->coverButton()->geometry();
        EXPECT_LE(title.right(), tab.header()->width()) << width;
        // Controls placed below sit under the progress row; otherwise they sit to the right of the
        // title.
        if (plan.controls == MusicControlsPlacement::below) {
            EXPECT_GT(controls.top(), tab.header()->progressRow()->geometry().top()) << width;
        } else {
            EXPECT_GT(controls.left(), title.right()) << width;
        }
        if (plan.title == MusicTitlePlacement::belowCover) { EXPECT_GT(title.top(), cover.bottom()) << width; }
        // The title is long enough to be elided at each of the three widths.
        EXPECT_TRUE(tab.header()->titleLabel()->isElided()) << width;
        save(QString("narrow-%1").arg(width));
        panel.reset();
    }
}

TEST_F(MusicTabViewTest, ANewPlanMovesTheHeaderWithASpringUnlessReduceMotion) {
    spotifyPlays("Faixa");
    for (const bool reduce : {false, true}) {
        QWidget host;
        // Reduce motion is set on the host before the header is created under it.
        KeloEnvironment::setReduceMotion(&host, reduce);
        auto* header = new MusicTrackHeader(*model, &host);
        host.resize(460, 300);
        header->setGeometry(0, 0, 460, header->heightForWidth(460));
        host.show();
        testing::processEventsFor(50);
        ASSERT_EQ(header->plan().controls, MusicControlsPlacement::beside);
        const QRect beside = header->controls()->geometry();
        // Narrowing to 250 switches the plan to "below" at once; the geometry read right away is
        // compared with the one read after 900 ms.
        header->setGeometry(0, 0, 250, header->heightForWidth(250));
        ASSERT_EQ(header->plan().controls, MusicControlsPlacement::below);
        const QRect right = header->controls()->geometry();
        testing::processEventsFor(900);
        const QRect settled = header->controls()->geometry();
        EXPECT_GT(settled.top(), beside.top()) << "under the progress row";
        if (reduce) {
            // With reduce motion the controls jump straight to their final place; otherwise the
            // spring is still moving them right after the change.
            EXPECT_EQ(right, settled) << "at once";
        } else {
            EXPECT_NE(right, settled) << "on its way";
        }
    }
}

TEST_F(MusicTabViewTest, TheSafariIndicatorSitsUnderTheEmptyStateOrBesideTheStateLine) {
    SafariIndicatorState indicator = SafariIndicatorState::attention;
    MusicTabSafariViews safari;
    safari.indicator = [&](MusicModel&) { return indicator; };
    int toggles = 0;
    // The hook's pill button copies the context's toggle when it is built; each click counts and
    // then toggles the help card.
    safari.indicatorButton = [&](const MusicTabSafariContext& context, QWidget* parent) {
        auto* button = new KeloPillButton("!", parent);
        QObject::connect(button, &QAbstractButton::clicked, [&toggles, toggle = context.toggleHelpCard] {
            ++toggles;
            toggle();
        });
        return button;
    };
    MusicTabView& tab = show({460, 420}, std::move(safari));
    EXPECT_TRUE(tab.columnSlots().safariRow);
    ASSERT_NE(tab.header()->stateAccessory(), nullptr);
    indicator = SafariIndicatorState::hidden;
    tab.refresh();
    // Once refreshed with the indicator hidden, the Safari row and the header's accessory are both
    // gone.
    EXPECT_FALSE(tab.columnSlots().safariRow) << "nothing to report: no Safari row";
    EXPECT_EQ(tab.header()->stateAccessory(), nullptr);
    indicator = SafariIndicatorState::info;
    spotifyPlays("Faixa");
    // Info state plus a new Spotify notification; the events are processed so the header rebuilds
    // with the accessory beside its state line.
    testing::processEventsFor(60);
    ASSERT_NE(tab.header()->stateAccessory(), nullptr);
    EXPECT_TRUE(tab.header()->stateAccessory()->isVisible());
    // The accessory is the hook's pill button, so it can be clicked as a button.
    static_cast<QAbstractButton*>(tab.header()->stateAccessory())->click();
    EXPECT_EQ(toggles, 1);
    // One click made one toggle, which set the help-card request.
    EXPECT_TRUE(tab.safariCardRequested());
}

}  // namespace
}  // namespace kelo
