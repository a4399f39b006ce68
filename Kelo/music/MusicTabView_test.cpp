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

using testing::MusicTestEnvironment;
using Outcome = AppleScriptRunner::Outcome;

// A piece of a player's text as the views show it: isolated.
std::string iso(const std::string& text) {
    return "\u2068" + text + "\u2069";
}

constexpr const char* kSpotifyBundle = "com.spotify.client";
constexpr const char* kMusicBundle = "com.apple.Music";
constexpr double kTabScale = 2;
// What the shell gives a tab in the panel at its default size (520 × 320), as
// measured in the program on a 1920 × 1080 screen.
const QSize kDefaultTabSize{498, 226};

// The open panel's dark surface with the tab inside, as the shell pads it.
class TabPanel final : public QWidget {
public:
    TabPanel(QWidget* tab, QSize size, int margin = 16) {
        resize(size);
        KeloEnvironment::setReduceMotion(this, true);  // every state shows at once
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(margin, margin, margin, margin);
        // As the shell holds a tab: the visible height at least, scrolling past it.
        column->addWidget(new KeloOverflowScroll(tab, this));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(40, 36, 44));
        gradient.setColorAt(1, QColor(24, 22, 28));
        painter.fillRect(rect(), gradient);
    }
};

QImage tabArtwork(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(60, 140, 220));
    gradient.setColorAt(1, QColor(120, 30, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 230, 180));
    painter.setPen(Qt::NoPen);
    const int r = std::min(width, height) / 4;
    painter.drawEllipse(QPoint(width / 2, height / 2), r, r);
    return image;
}

std::string spotifyReply(const std::string& title, const std::string& state = "playing",
                         const std::string& position = "30") {
    return MusicScriptParser::compose({state, title, "Banda de Teste", "Disco", "200000", position, "", ""});
}

std::string tabSystemLine(const std::string& bundleID, const std::string& title, bool playing) {
    return R"({"payload":{"bundleIdentifier":")" + bundleID + R"(","title":")" + title +
           R"(","artist":"Artista","playing":)" + (playing ? "true" : "false") +
           R"(,"duration":180,"elapsedTime":20},"diff":false})";
}

MediaSource source(const std::string& id, MediaSourceKind kind, MediaPlaybackState state, const std::string& title,
                   const std::string& origin, std::string subtitle = {}) {
    MediaSource s;
    s.id = id;
    s.kind = kind;
    s.state = state;
    s.title = title;
    s.originName = origin;
    s.subtitle = std::move(subtitle);
    s.capabilities = {MediaCapability::play, MediaCapability::pause};
    return s;
}

QAbstractScrollArea* enclosingScroll(QWidget& widget) {
    for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) return area;
    }
    return nullptr;
}

class MusicTabViewTest : public ::testing::Test {
protected:
    void SetUp() override { SymbolImage::setUseThemeIcons(false); }
    void TearDown() override {
        panel.reset();
        SymbolImage::setUseThemeIcons(true);
    }

    // `margin` 0 puts the tab's scroll exactly at `size`, as the shell does.
    MusicTabView& show(QSize size = {460, 560}, MusicTabSafariViews safari = {}, int margin = 16) {
        MusicTabView::Callbacks callbacks;
        callbacks.onOpenMusicSettings = [this] { ++settingsOpened; };
        callbacks.onOpenSource = [this](const MusicOpenAction& action) { opened.push_back(action); };
        auto* tab = new MusicTabView(*model, std::move(callbacks), std::move(safari));
        panel = std::make_unique<TabPanel>(tab, size, margin);
        panel->show();
        testing::processEventsFor(60);
        return *tab;
    }

    void save(const QString& name) {
        testing::processEventsFor(320);  // the cover's and the lyric line's fades end
        QImage image(panel->size() * kTabScale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(kTabScale);
        image.fill(Qt::transparent);
        panel->render(&image);
        const QString dir = KELO_MUSIC_ARTIFACTS_DIR;
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(image.save(dir + "/tab-" + name + ".png"));
    }

    // Spotify runs with Automation allowed and plays `title`.
    void spotifyPlays(const std::string& title, const std::string& state = "playing") {
        env.players.running.insert(kSpotifyBundle);
        model->start();
        env.appleEvents.answerPermission(kSpotifyBundle, 0);
        env.appleEvents.answerScript(PlayerQueryScripts::query(kSpotifyBundle), Outcome::success(spotifyReply(title, state)));
    }

    MusicTestEnvironment env;
    std::unique_ptr<MusicModel> model = std::make_unique<MusicModel>(env.environment());
    std::unique_ptr<TabPanel> panel;
    int settingsOpened = 0;
    std::vector<MusicOpenAction> opened;
};

TEST_F(MusicTabViewTest, NothingPlayingSaysWhyForEachReason) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string symbol;
        std::string title;
        std::optional<std::string> button;
    };
    const std::vector<Case> cases = {
        {"no-player", [] {}, "music.note", "Nada tocando", std::nullopt},
        {"player-idle",
         [this] {
             env.players.running.insert(kSpotifyBundle);
             model->start();
             env.appleEvents.answerPermission(kSpotifyBundle, 0);
             env.appleEvents.answerScript(
                 PlayerQueryScripts::query(kSpotifyBundle),
                 Outcome::success(MusicScriptParser::compose({"stopped", "", "", "", "", "", "", ""})));
         },
         "pause.circle", "Nada tocando", std::nullopt},
        {"needs-permission",
         [this] {
             env.players.running.insert(kSpotifyBundle);
             model->scheduleAutomation(kSpotifyBundle, AutomationConsentIntent::silentPoll);
         },
         "lock.shield", "Spotify aberto, sem resposta ainda", "Ler Spotify de novo"},
    };
    for (const Case& c : cases) {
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
        EXPECT_EQ(button != nullptr && button->isVisible(), c.button.has_value()) << c.name;
        if (button && c.button) { EXPECT_EQ(button->text().toStdString(), *c.button) << c.name; }
        EXPECT_FALSE(tab.permissionBlock()->isVisible()) << c.name << ": the empty state asks by itself";
        save(QString("empty-") + c.name);
        panel.reset();
    }
}

TEST_F(MusicTabViewTest, ThePermissionButtonOfTheEmptyStateAsksThePlayer) {
    env.players.running.insert(kSpotifyBundle);
    model->scheduleAutomation(kSpotifyBundle, AutomationConsentIntent::silentPoll);
    const std::size_t before = env.appleEvents.pendingPermissions(kSpotifyBundle).size();
    MusicTabView& tab = show();
    ASSERT_NE(tab.emptyState()->actionButton(), nullptr);
    tab.emptyState()->actionButton()->click();
    EXPECT_GE(env.appleEvents.pendingPermissions(kSpotifyBundle).size(), before);
    EXPECT_TRUE(env.panes.empty());
}

TEST_F(MusicTabViewTest, ARefusalSendsToTheSystemSettingsOnlyWhereTheyOpen) {
    for (const bool panes : {true, false}) {
        MusicEnvironment environment = env.environment();
        if (!panes) environment.openPrivacyPane = nullptr;
        model = std::make_unique<MusicModel>(std::move(environment));
        env.players.running = {kMusicBundle};
        model->scheduleAutomation(kMusicBundle, AutomationConsentIntent::silentPoll);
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
            EXPECT_EQ(env.panes, std::vector<std::string>{"Privacy_Automation"});
            save("empty-denied");
        } else {
            EXPECT_TRUE(button == nullptr || !button->isVisible()) << "a button that could open nothing";
        }
        panel.reset();
    }
}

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
    EXPECT_EQ(lyrics.lines()->lines.current, "Segunda linha que é bem mais longa que a primeira");
    EXPECT_EQ(lyrics.lines()->lines.previous, "Primeira linha");
    save("spotify-synced");

    // Time passes: the next line comes up without a word from the model.
    env.now = addingSeconds(env.now, 12);
    lyrics.tick();
    EXPECT_EQ(lyrics.lines()->lines.current, "Terceira");

    // The controls go to the player; the cover to the module's opener.
    tab.header()->playPauseButton()->click();
    EXPECT_EQ(env.appleEvents.pendingScripts("tell application id \"com.spotify.client\" to playpause").size(), 1u);
    tab.header()->coverButton()->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], MusicOpenAction::activateApp(kSpotifyBundle));

    // Hidden, the lyrics timer stops.
    panel->hide();
    EXPECT_FALSE(lyrics.isTicking());
}

TEST_F(MusicTabViewTest, NarrowWidthsMoveTheControlsThenTheTitleBelow) {
    spotifyPlays("Um título bem comprido para uma faixa que não cabe");
    model->setArtwork(tabArtwork(1600, 900));
    for (const int width : {460, 330, 250}) {
        MusicTabView& tab = show({width, 420});
        const MusicHeaderPlan plan = tab.header()->plan();
        const MusicHeaderPlan expected = MusicHeaderLayout::plan(1600, 900, tab.header()->width());
        EXPECT_EQ(plan, expected) << width;
        EXPECT_GE(tab.header()->height(), tab.header()->heightForWidth(tab.header()->width())) << width;
        EXPECT_TRUE(tab.header()->rect().contains(tab.header()->controls()->geometry())) << width;
        const QRect title = tab.header()->titleLabel()->parentWidget()->geometry();
        const QRect controls = tab.header()->controls()->geometry();
        const QRect cover = tab.header()->coverButton()->geometry();
        EXPECT_LE(title.right(), tab.header()->width()) << width;
        if (plan.controls == MusicControlsPlacement::below) {
            EXPECT_GT(controls.top(), tab.header()->progressRow()->geometry().top()) << width;
        } else {
            EXPECT_GT(controls.left(), title.right()) << width;
        }
        if (plan.title == MusicTitlePlacement::belowCover) { EXPECT_GT(title.top(), cover.bottom()) << width; }
        EXPECT_TRUE(tab.header()->titleLabel()->isElided()) << width;
        save(QString("narrow-%1").arg(width));
        panel.reset();
    }
}

TEST_F(MusicTabViewTest, ANewPlanMovesTheHeaderWithASpringUnlessReduceMotion) {
    spotifyPlays("Faixa");
    for (const bool reduce : {false, true}) {
        QWidget host;
        KeloEnvironment::setReduceMotion(&host, reduce);
        auto* header = new MusicTrackHeader(*model, &host);
        host.resize(460, 300);
        header->setGeometry(0, 0, 460, header->heightForWidth(460));
        host.show();
        testing::processEventsFor(50);
        ASSERT_EQ(header->plan().controls, MusicControlsPlacement::beside);
        const QRect beside = header->controls()->geometry();
        header->setGeometry(0, 0, 250, header->heightForWidth(250));
        ASSERT_EQ(header->plan().controls, MusicControlsPlacement::below);
        const QRect right = header->controls()->geometry();
        testing::processEventsFor(900);
        const QRect settled = header->controls()->geometry();
        EXPECT_GT(settled.top(), beside.top()) << "under the progress row";
        if (reduce) {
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
    EXPECT_FALSE(tab.columnSlots().safariRow) << "nothing to report: no Safari row";
    EXPECT_EQ(tab.header()->stateAccessory(), nullptr);
    indicator = SafariIndicatorState::info;
    spotifyPlays("Faixa");
    testing::processEventsFor(60);
    ASSERT_NE(tab.header()->stateAccessory(), nullptr);
    EXPECT_TRUE(tab.header()->stateAccessory()->isVisible());
    static_cast<QAbstractButton*>(tab.header()->stateAccessory())->click();
    EXPECT_EQ(toggles, 1);
    EXPECT_TRUE(tab.safariCardRequested());
}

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
    testing::processEventsFor(50);
    ASSERT_EQ(tab.sourcesSection()->rows().size(), 1u);
    ASSERT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the column is taller than the tab here";
    EXPECT_TRUE(inSight(lyrics.currentLine(), scroll));
    EXPECT_TRUE(inSight(lyrics.nextLine(), scroll));
    save("lyrics-default-size-one-source");

    // A second source below the first pushes the lines down: still in sight.
    env.safari->enabled = true;
    env.safari->show({source("safari:1:1:youtube.com", MediaSourceKind::safariTab, MediaPlaybackState::paused,
                             "Aula de violão", "youtube.com")});
    testing::processEventsFor(50);
    ASSERT_EQ(tab.sourcesSection()->rows().size(), 2u);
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

TEST_F(MusicTabViewTest, ASystemSourceWithOtherSourcesPinnedAndANotice) {
    env.players.running.insert(kSpotifyBundle);
    model->start();
    env.systemLine(tabSystemLine("mpv", "Filme <i>em</i> cartaz", true));
    model->setArtwork(tabArtwork(300, 300));
    env.safari->show(
        {source("safari:1", MediaSourceKind::safariTab, MediaPlaybackState::paused, "Vídeo", "youtube.com", "Canal"),
         source("safari:2", MediaSourceKind::safariTab, MediaPlaybackState::unknown, "Aula", "vimeo.com")});
    model->control("playpause", kMusicBundle);  // not running: the status line says so
    MusicTabView& tab = show({460, 640});

    ASSERT_TRUE(tab.header()->isVisible());
    EXPECT_EQ(tab.header()->titleLabel()->text().toStdString(), iso("Filme <i>em</i> cartaz"));
    EXPECT_EQ(tab.header()->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(tab.header()->transport().kind, MusicTabPresentation::TransportKind::system);
    EXPECT_TRUE(tab.statusLabel()->isVisible());
    EXPECT_EQ(tab.statusLabel()->text().toStdString(), "Música não está aberto.");
    save("system-source");

    // Pinning one of the others puts "Soltar fixação" in the header.
    MediaSourcesSection& section = *tab.sourcesSection();
    ASSERT_FALSE(section.rows().empty());
    section.rows().front()->rowButton()->click();
    EXPECT_TRUE(model->sources().list().isPinned);
    ASSERT_TRUE(section.unpinButton()->isVisible());
    save("pinned");
    section.unpinButton()->click();
    EXPECT_FALSE(model->sources().list().isPinned);
}

TEST_F(MusicTabViewTest, ASafariPrimaryTakesTheHeadersPlace) {
    MusicTabSafariViews safari;
    int cards = 0;
    safari.primaryCard = [&](const MediaSource& primary, const MusicTabSafariContext&, QWidget* parent) {
        ++cards;
        auto* card = new QLabel(QString::fromStdString("Cartão: " + primary.title), parent);
        card->setMinimumHeight(90);
        card->setStyleSheet("background: rgba(255,255,255,0.08); color: white; border-radius: 12px;");
        card->setAlignment(Qt::AlignCenter);
        return card;
    };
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
    EXPECT_EQ(cards, 1);
    // The system reader's notice still shows; its link to the Safari reading not while the reading is on.
    EXPECT_TRUE(tab.systemNoticeBlock()->isVisible());
    EXPECT_FALSE(tab.safariSettingsLink()->isVisible());
    save("safari-primary");

    // The help card shows while asked for and the indicator has something to say.
    panel.reset();
    SafariIndicatorState indicator = SafariIndicatorState::attention;
    MusicTabSafariViews withHelp;
    withHelp.indicator = [&](MusicModel&) { return indicator; };
    std::function<void()> close;
    withHelp.helpCard = [&](const MusicTabSafariContext& context, QWidget* parent) {
        close = context.closeHelpCard;
        return new QLabel("Ajuda do Safari", parent);
    };
    MusicTabView& helped = show({460, 420}, std::move(withHelp));
    EXPECT_EQ(helped.safariHelpCard(), nullptr);
    helped.setSafariCardRequested(true);
    ASSERT_NE(helped.safariHelpCard(), nullptr);
    EXPECT_TRUE(helped.safariHelpCard()->isVisible());
    close();
    EXPECT_EQ(helped.safariHelpCard(), nullptr);
    EXPECT_FALSE(helped.safariCardRequested());
    helped.setSafariCardRequested(true);
    indicator = SafariIndicatorState::hidden;
    helped.refresh();
    EXPECT_EQ(helped.safariHelpCard(), nullptr) << "the indicator went: so does the card";
    indicator = SafariIndicatorState::info;
    helped.refresh();
    EXPECT_NE(helped.safariHelpCard(), nullptr) << "the request stood";

    // Without the hook there is no card, and nothing breaks.
    panel.reset();
    MusicTabView& bare = show({460, 420});
    EXPECT_EQ(bare.safariPrimaryCard(), nullptr);
    EXPECT_FALSE(bare.lyricsView()->isVisible());
}

TEST_F(MusicTabViewTest, TheSafariCardsOpenAndCloseTheTabsHelpCard) {
    // Safari reading switched on while Safari is closed: the user has something to do.
    SafariDiagnosis closed;
    closed.optInEnabled = true;
    closed.safariRunning = false;
    closed.automation = AutomationState::appNotRunning();
    env.safari->enabled = true;
    env.safari->ownDiagnosis = closed;
    env.safari->publish();

    MusicTabView& tab = show({460, 520}, safariTabViews());
    auto* indicator = tab.findChild<SafariIndicatorButton*>();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->state(), SafariIndicatorState::attention);
    EXPECT_EQ(tab.safariHelpCard(), nullptr);

    indicator->click();
    testing::processEventsFor(60);
    EXPECT_TRUE(tab.safariCardRequested());
    auto* help = qobject_cast<SafariInfoCard*>(tab.safariHelpCard());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->hasContent());
    save("safari-help");

    emit help->closeRequested();
    testing::processEventsFor(60);
    EXPECT_FALSE(tab.safariCardRequested());
    EXPECT_EQ(tab.safariHelpCard(), nullptr);

    // Safari reading switched off: nothing of Safari is left in the tab.
    env.safari->enabled = false;
    SafariDiagnosis off = closed;
    off.optInEnabled = false;
    env.safari->ownDiagnosis = off;
    env.safari->publish();
    testing::processEventsFor(60);
    for (auto* button : tab.findChildren<SafariIndicatorButton*>()) EXPECT_FALSE(button->isVisible());
}

}  // namespace
}  // namespace kelo
