// The Home tab offscreen: its tiles for each module on/off pair, the player,
// lyrics and clipboard states, the shortcuts, presses and Reduce Motion; the
// main states are saved as pictures under build/artifacts/home/.
#include "Kelo/home/HomeTabView.hpp"

#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/home/HomeTabPresentation.hpp"
#include "core/home/KeloHomeBento.hpp"
#include "core/home/KeloUserShortcuts.hpp"
#include "core/lyrics/LRCParser.hpp"
#include "core/modules/ModuleDescriptor.hpp"
#include "core/music/MusicProgressPresentation.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "core/settings/DataStoring.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/home/HomeBentoTile.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/home/HomePlayerControls.hpp"
#include "Kelo/home/HomeProgressHover.hpp"
#include "Kelo/home/HomeShortcutButton.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/music/CoverView.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicProgressBar.hpp"
#include "Kelo/music/MusicProgressRow.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/platform/ColorPicking.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/FakePlainTextPaster.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace kelo {
namespace {

// The tab's fixed size for every picture. show() adds 24 and 20 to it because the host's margins
// are 12 left plus 12 right, and 8 top plus 12 bottom.
constexpr int kTabWidth = 516;
constexpr int kTabHeight = 232;

// A 300×300 checkerboard of 30-pixel squares. A square gets `top` when (x/30 + y/30) is odd, so
// (0,0) is `bottom` and (30,0) is `top`. Two colour pairs give the artwork different pixels.
QImage cover(QColor top, QColor bottom) {
    QImage image(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 300; ++x) { image.setPixelColor(x, y, ((x / 30 + y / 30) % 2) ? top : bottom); }
    }
    return image;
}

// A colour picker that only counts the picks.
class CountingColorPicker final : public ColorPicking {
public:
    // The Done callback is dropped, so no colour ever comes back. Tests only read how many picks
    // were asked for.
    void pick(Done) override { ++picks; }
    int picks = 0;
};

class HomeTabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Symbol images are drawn without theme icons for the whole test. TearDown turns theme
        // icons back on.
        SymbolImage::setUseThemeIcons(false);
        surface_ = host_.surface();
        layout_ = host_.column();

        music_ = std::make_unique<MusicModel>(musicEnv_.environment());
        ClipboardModel::Environment env;
        env.scheduler = &scheduler_;
        env.main = &main_;
        env.pasteboard = &pasteboard_;
        // The clipboard reads the music environment's clock. musicEnv_.advance(1) between two
        // copies therefore gives them different times, and the later copy is the newer row.
        env.now = [this] { return musicEnv_.now; };
        env.directory = std::filesystem::path(home_.path().toStdString()) / "Clipboard";
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.frontmostApplication = [] { return ClipboardSource{"org.gnome.TextEditor", "Editor de Texto"}; };
        env.mayPostKeys = [] { return true; };
        env.paster = &paster_;
        env.timeZoneID = "UTC";
        env.capture.home = home_.path().toStdString();
        env.capture.desktopFolder = home_.path().toStdString();
        // The same counting picker is shared with the clipboard, so the eyedropper test can read
        // picker_->picks after a click.
        env.colorPicker = picker_;
        // Recording is on and not paused before the model is built, so copy() captures an entry
        // straight away.
        clipboardDefaults_.set(ClipboardSettings::recordingKey, true);
        clipboardDefaults_.set(ClipboardSettings::pausedKey, false);
        clipboard_ = std::make_unique<ClipboardModel>(clipboardDefaults_, std::move(env));
        clipboard_->activate();

        // Only the music and clipboard descriptors are registered. Their ids are the ones
        // setEnabled toggles in the tests.
        registry_ = std::make_unique<ModuleRegistry>(ModuleSettingsStore(registryDefaults_));
        for (const auto& d : {ModuleDescriptors::music(), ModuleDescriptors::clipboard()}) {
            registry_->registerModule(std::make_shared<FakeModule>(d));
        }
        shortcuts_ = std::make_unique<KeloShortcutStore>(shortcutDefaults_);
        // The tint runs each job inline on the caller's stack. That lets the tint test read the
        // refresh count right after setTrack or setArtwork returns.
        tint_ = std::make_unique<HomePlayerTint>([](std::function<void()> job) { job(); }, musicEnv_.main);
    }
    void TearDown() override {
        // The tab is deleted first, while the module and the models it observes still exist.
        delete tab_;
        SymbolImage::setUseThemeIcons(true);
    }

    // Builds Home the way its module does and takes the module's tab view. withCard adds a factory
    // for a dark 64-pixel card.
    HomeTabView& make(bool withCard = false) {
        // In order: the shortcut store, the tint, no card factory, a link opener that records URLs
        // into opened_, and a clock that reads musicEnv_.now.
        HomeServices services{*shortcuts_, *tint_, nullptr, [this](const std::string& url) { opened_.push_back(url); },
                              [this] { return musicEnv_.now; }};
        if (withCard) {
            services.makeAccessibilityCard = [](QWidget* parent) {
                auto* card = new QWidget(parent);
                card->setFixedHeight(64);
                card->setAutoFillBackground(true);
                QPalette palette = card->palette();
                palette.setColor(QPalette::Window, QColor(60, 50, 20));
                card->setPalette(palette);
                return card;
            };
        }
        module_ = std::make_unique<HomeModule>(*music_, *clipboard_, *registry_, std::move(services));
        // Tab switches and add requests are only recorded, so tests can assert on them.
        module_->onSelectTab = [this](const ModuleID& id) { tabsOpened_.push_back(id); };
        module_->onAddShortcut = [this] { ++addRequests_; };
        // The cast relies on the module's tab view being a HomeTabView.
        tab_ = static_cast<HomeTabView*>(module_->makeTabView(surface_));
        layout_->addWidget(tab_);
        return *tab_;
    }

    // extraHeight makes room for content above the tiles. The card test passes 76 for its 64-pixel
    // card.
    void show(int extraHeight = 0) {
        host_.resize(kTabWidth + 24, kTabHeight + 20 + extraHeight);
        host_.show();
        // Geometry and visibility are only meaningful once the window is exposed. The ASSERT
        // returns from show() alone, not from the test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host_));
        QApplication::processEvents();
    }

    void copy(const std::string& text) {
        // The fake pasteboard changes, runDue lets the clipboard's scheduled work take the copy,
        // and the event pass lets the view re-render.
        pasteboard_.copyFromOtherProgram(text);
        scheduler_.runDue();
        QApplication::processEvents();
    }

    // A 200 s track whose reference is now. With the default elapsed of 12, its position now reads
    // 12 s.
    NowPlayingTrack track(std::string title, std::string artist, bool playing, double elapsed = 12) {
        NowPlayingTrack t;
        t.title = std::move(title);
        t.artist = std::move(artist);
        t.album = "Álbum";
        t.duration = 200;
        t.isPlaying = playing;
        t.elapsedAtReference = elapsed;
        t.referenceDate = musicEnv_.now;
        t.sourceBundleID = "com.spotify.client";
        return t;
    }

    // Pictures go to KELO_HOME_ARTIFACTS_DIR, a compile-time define. A failed save is reported but
    // does not stop the test.
    void savePNG(const QString& name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_HOME_ARTIFACTS_DIR);
        QDir().mkpath(dir);
        const QString path = dir + "/" + name + ".png";
        EXPECT_TRUE(host_.grab().save(path)) << path.toStdString();
    }

    // Press and release can be at different points, so a test can move the pointer between them.
    void click(QWidget* widget, QPoint at, QPoint releaseAt) {
        QTest::mousePress(widget, Qt::LeftButton, {}, at);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, releaseAt);
    }

    QTemporaryDir home_;
    testing::MusicTestEnvironment musicEnv_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    FakePasteboard pasteboard_;
    FakePlainTextPaster paster_;
    MemoryDefaults clipboardDefaults_;
    MemoryDefaults registryDefaults_;
    MemoryDefaults shortcutDefaults_;
    std::shared_ptr<CountingColorPicker> picker_ = std::make_shared<CountingColorPicker>();
    std::unique_ptr<MusicModel> music_;
    std::unique_ptr<ClipboardModel> clipboard_;
    std::unique_ptr<ModuleRegistry> registry_;
    std::unique_ptr<KeloShortcutStore> shortcuts_;
    std::unique_ptr<HomePlayerTint> tint_;
    std::unique_ptr<HomeModule> module_;
    std::vector<std::string> opened_;
    std::vector<ModuleID> tabsOpened_;
    int addRequests_ = 0;
    // The host's margins: 12 left, 8 top, 12 right, 12 bottom.
    testing::PanelStandIn host_{QMargins(12, 8, 12, 12)};
    KeloSurface* surface_ = nullptr;
    QVBoxLayout* layout_ = nullptr;
    HomeTabView* tab_ = nullptr;
};

// Checks Home's descriptor, the diagnostic line with two user shortcuts, and that Home has no
// compact state and no compact leading view.
TEST_F(HomeTabTest, TheModuleDescribesHomeAndCountsOnlyTheBuiltIns) {
    make();
    EXPECT_EQ(module_->descriptor().id, "home");
    EXPECT_EQ(module_->descriptor().title, "Início");
    shortcuts_->setUser(
        {*KeloUserShortcuts::make("A", "a.example", "user-a"), *KeloUserShortcuts::make("B", "b.example", "user-b")});
    EXPECT_EQ(module_->diagnosticSummary(), "Home: 2 atalho(s) ativo(s)");
    EXPECT_FALSE(module_->compactState());
    EXPECT_EQ(module_->makeCompactLeadingView(nullptr), nullptr);
}

// Walks all four on/off pairs in one shown tab, checking tiles, backdrop, shortcut rows and the
// player's press in each state.
TEST_F(HomeTabTest, TilesFollowTheMusicAndClipboardSwitches) {
    struct Case {
        bool music;
        bool clipboard;
        const char* picture;
    };
    const Case cases[] = {
        {true, true, "both-on"},
        {true, false, "clipboard-off"},
        {false, true, "music-off"},
        {false, false, "both-off"},
    };
    make();
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        registry_->setEnabled(c.music, "musica");
        registry_->setEnabled(c.clipboard, "clipboard");
        QApplication::processEvents();
        EXPECT_EQ(tab_->lyricsTile()->isVisible(), c.music);
        EXPECT_EQ(tab_->clipboardTile()->isVisible(), c.clipboard);
        EXPECT_TRUE(tab_->playerTile()->isVisible());
        EXPECT_EQ(tab_->playerTile()->hasBackdrop(), c.music) << "no backdrop behind the disabled state";
        // The shortcuts take two rows beside the clipboard tile, and one bottom row alone when the
        // clipboard is off.
        EXPECT_EQ(tab_->shortcutArea().layout.rows.size(), c.clipboard ? 2u : 1u);
        if (!c.music) {
            ASSERT_TRUE(tab_->playerContent().disabled);
            EXPECT_EQ(tab_->playerContent().disabled->text, "Música desativada");
        }
        // The shortcut area fills what the clipboard tile leaves.
        const int right = tab_->shortcutsArea()->geometry().right();
        // geometry().right() is x + width − 1, so an area flush with the tab's right edge ends at
        // width − 1. The tolerance is one pixel.
        EXPECT_NEAR(right, tab_->width() - 1, 1);
        savePNG(QString::fromUtf8(c.picture));
        // The player tile still opens Música.
        tabsOpened_.clear();
        // Press and release at the same point, so the pointer never moves.
        click(tab_->playerTile(), {20, 20}, {20, 20});
        EXPECT_EQ(tabsOpened_, std::vector<ModuleID>{"musica"});
    }
}

// Checks the idle state: placeholder title, hidden progress, disabled controls and the fallback
// cover. Then pausing the clipboard swaps the empty text.
TEST_F(HomeTabTest, NothingPlayingAndAnEmptyClipboard) {
    make();
    show();
    EXPECT_EQ(tab_->playerContent().title, "Nada tocando");
    EXPECT_FALSE(tab_->progress()->isVisible());
    EXPECT_FALSE(tab_->playerControls()->isEnabled());
    ASSERT_NE(tab_->fallbackCover(), nullptr);
    EXPECT_TRUE(tab_->fallbackCover()->isVisible()) << "the cover seeded \"kelo\"";
    EXPECT_EQ(tab_->lyricsBody().empty->text, "Sem letra agora");
    ASSERT_TRUE(tab_->clipboardEmptyState());
    EXPECT_EQ(tab_->clipboardEmptyState()->text, "Nada copiado ainda");
    // Two built-ins and the add tile: two over one.
    ASSERT_EQ(tab_->shortcutButtons().size(), 2u);
    EXPECT_NE(tab_->addShortcutButton(), nullptr);
    savePNG("nothing-playing");

    // The empty clipboard's message follows the paused setting.
    clipboard_->setPaused(true);
    QApplication::processEvents();
    EXPECT_EQ(tab_->clipboardEmptyState()->text, "Clipboard pausado");
    savePNG("clipboard-paused");
}

TEST_F(HomeTabTest, PlayingWithArtSyncedLyricsAndTwoClipboardRows) {
    make();
    // Track and artwork come first, then two copies one second apart. The padded "  ff8000 " is
    // newer, so it is row 0, trimmed to "ff8000" and given the hex "#FF8000".
    music_->setTrack(track("Garota de Ipanema", "Tom Jobim", true));
    music_->setArtwork(cover(QColor(30, 120, 200), QColor(240, 180, 40)));
    copy("primeira linha copiada");
    musicEnv_.advance(1);
    copy("  ff8000 ");
    show();
    EXPECT_TRUE(tab_->playerControls()->isEnabled());
    EXPECT_TRUE(tab_->progress()->isVisible());
    EXPECT_FALSE(tab_->fallbackCover()->isVisible()) << "the art is the backdrop";
    ASSERT_EQ(tab_->clipboardRows().size(), 2u);
    EXPECT_EQ(tab_->clipboardRows()[0].hex, "#FF8000");
    EXPECT_EQ(tab_->clipboardRows()[0].text, "ff8000");
    EXPECT_EQ(tab_->clipboardRows()[1].text, "primeira linha copiada");
    // control(1) is the play/pause control. A playing track shows pause.
    EXPECT_EQ(tab_->playerControls()->control(1)->symbol(), "pause.fill");
    EXPECT_EQ(tab_->playerControls()->control(1)->toolTip(), "Pausar");
    savePNG("playing-plain");
}

// Rows of `image` that carry any ink (alpha above zero).
int inkRows(const QImage& image) {
    // Counts rows of pixels with any alpha above zero. A glyph band spanning 11 rows gives 11.
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x) ink = qAlpha(image.pixel(x, y)) > 0;
        rows += ink ? 1 : 0;
    }
    return rows;
}

// The label's text as it shows on screen, and the same text drawn with room
// to spare: a line cut by the label's height has fewer rows of ink.
std::pair<int, int> shownAndWholeInkRows(const QLabel& label) {
    // The label is rendered 20 pixels down into a canvas 40 taller. Ink outside the label's own
    // rect is clipped, so only what shows on screen counts. Without DrawWindowBackground only the
    // text adds ink.
    QImage shown(label.width(), label.height() + 40, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    // render() is not const, hence the cast.
    const_cast<QLabel&>(label).render(&shown, QPoint(0, 20), QRegion(), QWidget::DrawChildren);
    // Three line heights and 40 extra pixels of width leave the centred text uncut. The result is
    // the reference count.
    QImage whole(label.width() + 40, label.fontMetrics().height() * 3, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    QPainter painter(&whole);
    painter.setFont(label.font());
    painter.setPen(Qt::white);
    painter.drawText(whole.rect(), Qt::AlignCenter, label.text());
    painter.end();
    return {inkRows(shown), inkRows(whole)};
}

// Checks that the progress row's bar and both times fit the fixed stacked height, with the times
// under the bar. Hovering must not grow the row.
TEST_F(HomeTabTest, TheProgressRowFitsItsTwentyTwoPointsWithTheTimesUnderTheBar) {
    make();
    music_->setTrack(track("Garota de Ipanema", "Tom Jobim", true, 83));
    music_->setArtwork(cover(QColor(30, 120, 200), QColor(240, 180, 40)));
    show();
    HomeProgressHover* progress = tab_->progress();
    ASSERT_TRUE(progress->isVisible());
    MusicProgressRow* row = progress->row();
    MusicProgressBar* bar = row->bar();
    const QRect box = progress->rect();
    // Maps a part's rect into the progress widget's coordinates so it can be compared with box.
    const auto inBox = [&](const QWidget* part) { return QRect(part->mapTo(progress, QPoint(0, 0)), part->size()); };

    EXPECT_EQ(progress->height(), static_cast<int>(KeloHomeBento::playerProgressStackedHeight));
    EXPECT_TRUE(box.contains(inBox(row))) << "the row is cut by the Home's frame";
    // The knob of a hovered bar fits the bar's own area.
    EXPECT_GE(bar->height(), static_cast<int>(MusicProgressPresentation::knobSide));
    EXPECT_TRUE(box.contains(inBox(bar)));
    for (QLabel* time : {row->elapsedLabel(), row->totalLabel()}) {
        SCOPED_TRACE(time->text().toStdString());
        EXPECT_TRUE(box.contains(inBox(time)));
        // bottom() is inclusive, hence the −1: the result is the number of empty pixels between
        // the bar and the times.
        EXPECT_GE(inBox(time).top() - inBox(bar).bottom() - 1, static_cast<int>(KeloHomeBento::playerBarToTimesSpacing))
            << "the times sit under the bar";
        const auto [shown, whole] = shownAndWholeInkRows(*time);
        EXPECT_GT(whole, 0);
        // Equal counts mean no row of the digits is cut by the label's height.
        EXPECT_EQ(shown, whole) << "the digits are cut";
    }
    EXPECT_LE(inBox(row->elapsedLabel()).right(), inBox(row->totalLabel()).left()) << "elapsed left, total right";
    savePNG("player-progress");

    // The enter event is sent straight to the bar to expand it. The height check that follows
    // proves hovering keeps the row's size.
    QEnterEvent enter(QPointF(20, 5), QPointF(20, 5), QPointF(20, 5));
    QApplication::sendEvent(bar, &enter);
    ASSERT_TRUE(bar->isExpanded());
    EXPECT_EQ(progress->height(), static_cast<int>(KeloHomeBento::playerProgressStackedHeight));
    savePNG("player-progress-hovered");
}

// A track without artwork shows the fallback cover. An empty artist leaves no artist line. The
// play symbol flips to pause as soon as the track plays.
TEST_F(HomeTabTest, WithoutArtworkTheFallbackCoverShows) {
    make();
    music_->setTrack(track("Sem capa", "", false));
    show();
    EXPECT_TRUE(tab_->fallbackCover()->isVisible());
    EXPECT_FALSE(tab_->playerContent().artist) << "an empty artist shows the title only";
    EXPECT_EQ(tab_->playerControls()->control(1)->symbol(), "play.fill");
    EXPECT_EQ(tab_->playerControls()->control(1)->toolTip(), "Tocar");
    savePNG("no-artwork");

    music_->setTrack(track("Sem capa", "", true));
    EXPECT_EQ(tab_->playerControls()->control(1)->symbol(), "pause.fill") << "as soon as it plays";
}

// Tint count steps: +1 for a new track, +0 for the same song paused, +1 for artwork, +1 for a copy
// with equal pixels. The identity follows the image object, not its pixels.
TEST_F(HomeTabTest, TintIsAskedOnlyWhenTheTrackOrItsArtworkObjectChanges) {
    make();
    show();
    const int first = tab_->tintRefreshCount();
    music_->setTrack(track("A", "B", true));
    const int afterTrack = tab_->tintRefreshCount();
    EXPECT_EQ(afterTrack, first + 1);
    music_->setTrack(track("A", "B", false));  // same song, paused
    EXPECT_EQ(tab_->tintRefreshCount(), afterTrack);
    const QImage art = cover(Qt::red, Qt::blue);
    music_->setArtwork(art);
    EXPECT_EQ(tab_->tintRefreshCount(), afterTrack + 1);
    const std::string identity = tab_->tintIdentity();
    music_->setArtwork(art.copy());  // a new object, the same pixels
    EXPECT_NE(tab_->tintIdentity(), identity);
    EXPECT_EQ(tab_->tintRefreshCount(), afterTrack + 2);
}

// (7,0) and (0,−7) open the tab; (8,0) does not. (6,6) is under 8 on each axis but about 8.49 in a
// straight line, and it also fails.
TEST_F(HomeTabTest, APressRunsTheTileOnlyWhenThePointerStaysWithinEightPoints) {
    make();
    show();
    struct Case {
        int dx;
        int dy;
        bool opens;
    };
    for (const Case& c : {Case{7, 0, true}, Case{8, 0, false}, Case{0, -7, true}, Case{6, 6, false}}) {
        tabsOpened_.clear();
        const QPoint at(40, 40);
        // Each case presses at (40,40) and releases at the offset point on the clipboard tile.
        click(tab_->clipboardTile(), at, at + QPoint(c.dx, c.dy));
        EXPECT_EQ(!tabsOpened_.empty(), c.opens) << c.dx << "," << c.dy;
        if (c.opens) { EXPECT_EQ(tabsOpened_.front(), "clipboard"); }
    }
}

// Clicking play inside the player tile sends only "playpause". The tile itself never opens Música.
TEST_F(HomeTabTest, AControlInsideThePlayerRunsOnlyItself) {
    make();
    music_->setTrack(track("A", "B", false));
    show();
    std::vector<std::string> commands;
    tab_->playerControls()->onCommand = [&](const std::string& command) { commands.push_back(command); };
    HomeControlIcon* play = tab_->playerControls()->control(1);
    QTest::mouseClick(play, Qt::LeftButton, {}, play->rect().center());
    EXPECT_EQ(commands, std::vector<std::string>{"playpause"});
    EXPECT_TRUE(tabsOpened_.empty());
}

// The eyedropper is 22 wide. A click asks the panel to collapse at once, the pick is asked for
// after the scheduler moves 0.4 s, and no tab opens.
TEST_F(HomeTabTest, TheEyedropperInTheClipboardTilePicksWithoutOpeningTheTab) {
    make();
    show();
    QAbstractButton* eyedropper = tab_->colorPickerButton();
    ASSERT_NE(eyedropper, nullptr);
    EXPECT_EQ(eyedropper->width(), 22);
    int collapses = 0;
    clipboard_->requestCollapse = [&](const std::string&) { ++collapses; };
    QTest::mouseClick(eyedropper, Qt::LeftButton, {}, eyedropper->rect().center());
    EXPECT_EQ(collapses, 1) << "the panel closes first";
    scheduler_.advance(0.4);
    EXPECT_EQ(picker_->picks, 1);
    EXPECT_TRUE(tabsOpened_.empty());
}

TEST_F(HomeTabTest, ReduceMotionKeepsPressedTilesFullSize) {
    make();
    show();
    for (const bool reduce : {true, false}) {
        KeloEnvironment::setReduceMotion(&host_, reduce);
        HomeBentoTile* tile = tab_->lyricsTile();
        QTest::mousePress(tile, Qt::LeftButton, {}, {30, 30});
        QTest::qWait(200);
        EXPECT_TRUE(tile->isPressed());
        if (reduce) {
            EXPECT_DOUBLE_EQ(tile->pressScale(), 1.0);
        } else {
            EXPECT_NEAR(tile->pressScale(), 0.98, 1e-6);
        }
        QTest::mouseRelease(tile, Qt::LeftButton, {}, {30, 30});
        QTest::qWait(200);
        EXPECT_DOUBLE_EQ(tile->pressScale(), 1.0);
    }
}

TEST_F(HomeTabTest, SyncedLyricsFollowThePositionAndTickOnlyWhileShown) {
    make();
    show();
    // Spotify plays "Garota de Ipanema" 10 s in; the lookup answers with timed lines.
    const std::string spotify = "com.spotify.client";
    // Lyrics on and the player reported running before start(), so the model's query finds it and
    // answers with the song 10 s in.
    music_->setLyricsEnabled(true);
    musicEnv_.players.running.insert(spotify);
    music_->start();
    musicEnv_.appleEvents.answerPermission(spotify, 0);
    musicEnv_.appleEvents.answerScript(
        PlayerQueryScripts::query(spotify),
        AppleScriptRunner::Outcome::success(MusicScriptParser::compose(
            {"playing", "Garota de Ipanema", "Tom Jobim", "Getz/Gilberto", "200000", "10", "", ""})));
    music_->setArtwork(cover(QColor(30, 120, 200), QColor(240, 180, 40)));
    // Exactly one lyrics lookup is waiting. Until it is answered no timed lines exist, so the
    // timeline stays off.
    ASSERT_EQ(musicEnv_.pendingLyrics(), 1u);
    EXPECT_FALSE(tab_->isLyricsTimelineRunning()) << "nothing timed on screen yet";
    // Lines at 5, 9, 14 and 18 s. At 10 s plus the one-second advance below, the position is 11 s:
    // current is the 9 s line, previous the 5 s line, next the 14 s line.
    musicEnv_.answerLyrics({LyricsResult::synced(LRCParser::parse("[00:05.00]Olha que coisa mais linda\n"
                                                                  "[00:09.00]Mais cheia de graça\n"
                                                                  "[00:14.00]É ela, menina\n"
                                                                  "[00:18.00]Que vem e que passa\n")),
                            std::nullopt,
                            {},
                            false,
                            false});
    // Two copies one second apart, so the clipboard tile swaps its rows while the lyrics play.
    copy("  ff8000 ");
    musicEnv_.advance(1);
    copy("Num doce balanço, caminho do mar");
    QApplication::processEvents();
    EXPECT_TRUE(tab_->isLyricsTimelineRunning());
    // The rows of the earlier copy are gone from the screen at once, not drawn under the new ones.
    int shownCodes = 0;
    // Only visible widgets named "ff8000" count. Exactly one means the rows built earlier are
    // hidden at once.
    for (const QWidget* w : tab_->clipboardTile()->findChildren<QWidget*>()) {
        shownCodes += w->isVisible() && w->accessibleName() == "ff8000" ? 1 : 0;
    }
    EXPECT_EQ(shownCodes, 1);
    ASSERT_TRUE(tab_->lyricSnippet());
    EXPECT_EQ(tab_->lyricSnippet()->current, "Mais cheia de graça");
    EXPECT_EQ(tab_->lyricSnippet()->previous, "Olha que coisa mais linda");
    EXPECT_EQ(tab_->lyricSnippet()->next, "É ela, menina");
    savePNG("playing-synced");

    // The timeline reads the clock: 4 s on, the next line.
    musicEnv_.now = addingSeconds(musicEnv_.now, 4);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tab_->lyricSnippet() && tab_->lyricSnippet()->current == "É ela, menina"; }, 10000));
    EXPECT_EQ(tab_->lyricSnippet()->current, "É ela, menina");

    // An offset beyond 10 s counts as 10 s.
    music_->setLyricsOffset(15000);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return tab_->lyricSnippet() && tab_->lyricSnippet()->current == "Que vem e que passa"; }, 10000));
    EXPECT_EQ(tab_->lyricSnippet()->current, "Que vem e que passa");

    // Hiding stops the timer and showing restarts it. Switching Música off hides the lyrics tile,
    // which stops it too.
    tab_->hide();
    EXPECT_FALSE(tab_->isLyricsTimelineRunning()) << "no ticks while Home is hidden";
    tab_->show();
    EXPECT_TRUE(tab_->isLyricsTimelineRunning());
    registry_->setEnabled(false, "musica");
    EXPECT_FALSE(tab_->isLyricsTimelineRunning()) << "nor without the lyrics tile";
}

TEST_F(HomeTabTest, ShortcutButtonsOpenOnlyWebLinksAndGreyTheRest) {
    // The picture cache is cleared first, so the count of 2 below is only the two built-ins built
    // here.
    HomeShortcutButton::clearPictureCacheForTesting();
    struct Case {
        const char* url;
        bool opens;
    };
    // An upper-case scheme still opens, a lower-case http link opens, and no link at all leaves
    // the button disabled and unclickable.
    for (const Case& c : {Case{"HTTPS://Site.example/a", true}, Case{"http://x.example", true}, Case{nullptr, false}}) {
        KeloShortcut shortcut{"user-x", "X", "link", std::nullopt, std::nullopt};
        // value() expects both URLs to parse.
        if (c.url) shortcut.url = URL::parse(c.url).value();
        std::vector<std::string> opened;
        HomeShortcutButton button(shortcut, [&](const std::string& url) { opened.push_back(url); });
        button.resize(60, 40);
        EXPECT_EQ(button.isEnabled(), c.opens);
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << (c.url ? c.url : "no url");
        EXPECT_TRUE(button.picture().isNull()) << "a user shortcut draws its symbol";
    }
    // The built-ins' pictures come from the "Felpo" folder of the resources.
    for (const KeloShortcut& builtIn : KeloShortcuts::defaults()) {
        HomeShortcutButton button(builtIn, nullptr);
        EXPECT_FALSE(button.picture().isNull()) << builtIn.id;
    }
    EXPECT_EQ(HomeShortcutButton::cachedPictureCount(), 2u);
    // Without a link the picture is drawn grey.
    KeloShortcut dead = KeloShortcuts::defaults()[0];
    dead.url.reset();
    HomeShortcutButton button(dead, nullptr);
    const QImage grey = button.picture();
    ASSERT_FALSE(grey.isNull());
    bool allGrey = true;
    // Every fourth pixel in each direction is sampled. Grey means red, green and blue are equal.
    for (int y = 0; y < grey.height(); y += 4) {
        for (int x = 0; x < grey.width(); x += 4) {
            const QColor c = grey.pixelColor(x, y);
            allGrey = allGrey && c.red() == c.green() && c.green() == c.blue();
        }
    }
    EXPECT_TRUE(allGrey);
    EXPECT_FALSE(button.isEnabled());
}

TEST_F(HomeTabTest, TheAddTileAsksTheOwnerAndMoreThanThreeShortcutsShowTheFirstThree) {
    make();
    show();
    QTest::mouseClick(tab_->addShortcutButton(), Qt::LeftButton, {}, tab_->addShortcutButton()->rect().center());
    EXPECT_EQ(addRequests_, 1);
    shortcuts_->setUser({*KeloUserShortcuts::make("Um", "um.example", "user-1"),
                         *KeloUserShortcuts::make("Dois", "dois.example", "user-2")});
    QApplication::processEvents();
    const auto buttons = tab_->shortcutButtons();
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(buttons[2]->shortcut().title, "Um");
    QTest::mouseClick(buttons[2], Qt::LeftButton, {}, buttons[2]->rect().center());
    EXPECT_EQ(opened_, std::vector<std::string>{"https://um.example"});
    savePNG("three-shortcuts");
}

// The card's bottom must lie above the player tile's top in tab coordinates. show(76) gives the
// 64-pixel card room.
TEST_F(HomeTabTest, TheAccessibilityCardSitsAboveTheTiles) {
    make(true);
    show(76);
    ASSERT_NE(tab_->accessibilityCard(), nullptr);
    EXPECT_LT(tab_->accessibilityCard()->geometry().bottom(), tab_->playerTile()->mapTo(tab_, QPoint(0, 0)).y());
    savePNG("accessibility-card");
}

TEST_F(HomeTabTest, AHoveredTileLightsUp) {
    make();
    show();
    // The move puts the pointer over the tile, and the enter event is sent directly so the tile
    // records the hover.
    QTest::mouseMove(tab_->lyricsTile(), {30, 30});
    QEnterEvent enter(QPointF(30, 30), QPointF(30, 30), QPointF(30, 30));
    QApplication::sendEvent(tab_->lyricsTile(), &enter);
    EXPECT_TRUE(tab_->lyricsTile()->isHovering());
    savePNG("hovered-tile");
}

}  // namespace
}  // namespace kelo
