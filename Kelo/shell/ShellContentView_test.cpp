/*
 * Tests for ShellContentView, driving it only through the shared ScreenContentState, ShellUIState
 * and ModuleRegistry that it observes, then reading back its layers, tab views, opacities and
 * outline. The fixture owns those three objects, and makeView() sets the state before building a
 * view, so each view starts from a given style and size. Several tests wait on real time through
 * the event loop, because the springs advance on the frame tick, and they accept that a loaded
 * machine may skip frames.
 */
#include "Kelo/shell/ShellContentView.hpp"

#include "core/settings/Defaults.hpp"
#include "Kelo/island/MusicCoverTintLayers.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/TabChip.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/shell/ScreenContentState.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/shell/TabBarView.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <iostream>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>

#include <gtest/gtest.h>

namespace kelo {
namespace {

class ShellContentViewTest : public ::testing::Test {
protected:
    // defaults_ is declared before registry_, so it already exists when the settings store is
    // built from it here.
    ShellContentViewTest() : registry_(ModuleSettingsStore(defaults_)) {}

    void registerModules(std::initializer_list<ModuleDescriptor> descriptors) {
        for (const auto& d : descriptors) registry_.registerModule(std::make_shared<FakeModule>(d));
    }
    // The style and the sizes are written before the view is constructed, so its first layout
    // already uses them. The notch's closed width (185) differs from the pill's (200).
    std::unique_ptr<ShellContentView> makeView(ShellStyle style, Size expanded = {540, 340}) {
        state_.setStyle(style);
        state_.setExpandedSize(expanded);
        state_.setCollapsedSize(style == ShellStyle::notch ? Size{185, 32} : Size{200, 32});
        auto view = std::make_unique<ShellContentView>(state_, ui_, registry_);
        view->resize(static_cast<int>(expanded.width), static_cast<int>(expanded.height));
        return view;
    }
    // Mirrors an opening: mount the content, hide the compact views, expand, then show the
    // content. Tests that need an open panel call this after makeView().
    void open() {
        state_.setContentMounted(true);
        state_.setCompactVisible(false);
        state_.setExpanded(true);
        state_.setContentVisible(true);
    }

    MemoryDefaults defaults_;
    ModuleRegistry registry_;
    ShellUIState ui_;
    ScreenContentState state_;
};

// Each case builds a fresh view at the default 540×340. The narrow view checks that the space left
// for tabs follows the view's width.
TEST_F(ShellContentViewTest, InsetsFollowTheStyleAndTheTab) {
    struct Case {
        ShellStyle style;
        const char* tab;
        ShellContentView::Insets expected;
    };
    const Case cases[] = {
        {ShellStyle::notch, "home", {31, 12, 24, 26, 456}},
        {ShellStyle::notch, "notas", {26, 8, 24, 26, 456}},
        {ShellStyle::pill, "home", {12, 12, 15, 17, 474}},
        {ShellStyle::pill, "notas", {17, 8, 15, 17, 474}},
    };
    for (const auto& c : cases) {
        auto view = makeView(c.style);
        EXPECT_EQ(view->insets(ModuleID(c.tab)), c.expected) << c.tab;
    }
    auto narrow = makeView(ShellStyle::notch, {100, 300});
    EXPECT_EQ(narrow->insets(ModuleID("notas")).tabsAvailable, 60);
}

TEST_F(ShellContentViewTest, MountedContentShowsTheSelectedTabOrTheEmptyState) {
    auto view = makeView(ShellStyle::notch);
    EXPECT_EQ(view->expandedLayer(), nullptr);
    // Expanding alone builds nothing; only mounting the content creates the open layer.
    state_.setExpanded(true);  // not mounted: no open layer even when expanded
    EXPECT_EQ(view->expandedLayer(), nullptr);
    state_.setContentMounted(true);
    ASSERT_NE(view->expandedLayer(), nullptr);
    auto* empty = qobject_cast<EmptyStateView*>(view->currentContent());
    // With no module registered, the mounted content falls back to the empty-state view.
    ASSERT_NE(empty, nullptr);  // no module registered
    EXPECT_EQ(empty->titleLabel()->text(), "Nenhum módulo ligado");

    // Registering while mounted already updates the shown tab, which starts on the first
    // registered module.
    registerModules({ModuleDescriptors::home(), ModuleDescriptors::notes()});
    EXPECT_EQ(view->shownTab(), ModuleID("home"));
    ui_.setSelectedTab(ModuleID("notas"));
    EXPECT_EQ(view->shownTab(), ModuleID("notas"));
    registry_.setEnabled(false, "notas");
    // Disabling the selected module moves the shown tab to the first remaining one, while the
    // stored selection keeps its old value.
    EXPECT_EQ(view->shownTab(), ModuleID("home"));  // falls back to the first tab
    EXPECT_EQ(ui_.selectedTab(), ModuleID("notas"));  // without writing it back
    state_.setContentMounted(false);
    EXPECT_EQ(view->expandedLayer(), nullptr);
}

TEST_F(ShellContentViewTest, TabBarEntriesAndSelection) {
    registerModules({ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                     ModuleDescriptors::notes(), ModuleDescriptors::calculator()});
    auto view = makeView(ShellStyle::notch);
    open();
    // Each registered module gets one tab entry. Clicking a chip writes the selection back to the
    // UI state, and the bar follows it.
    const auto& tabs = view->tabBar()->tabs();
    ASSERT_EQ(tabs.size(), 5u);
    EXPECT_EQ(tabs[0].shortcutHint, "Atalho Ctrl+1");
    EXPECT_EQ(tabs[4].title, "Calculadora");
    view->tabBar()->chip("notas")->click();
    EXPECT_EQ(ui_.selectedTab(), ModuleID("notas"));
    EXPECT_EQ(view->tabBar()->selected(), ModuleID("notas"));
}

TEST_F(ShellContentViewTest, OutlineGrowsFromTheIslandToThePanel) {
    auto view = makeView(ShellStyle::pill, {520, 320});
    view->resize(520, 320);
    // Closed, the pill outline is centred at the top: (520 − 200) / 2 = 160 from the left, 200×32.
    EXPECT_EQ(view->outlineRect(), QRectF(160, 0, 200, 32));
    open();
    // After 600 ms of events the spring is expected to have settled, so the outline fills the view
    // and the opacities reach their ends.
    testing::processEventsFor(600);  // the open spring settles
    EXPECT_EQ(view->outlineRect(), QRectF(0, 0, 520, 320));
    EXPECT_NEAR(view->contentOpacity(), 1, 1e-9);
    EXPECT_NEAR(view->compactOpacity(), 0, 1e-9);
}

// While the panel opens, its content fades in on the growing outline and
// nothing of it shows beyond (with a compositor nothing else would cut it);
// once open, the content paints itself again, through no effect.
TEST_F(ShellContentViewTest, TheOpeningContentShowsOnlyOnTheGrowingOutline) {
    registerModules({ModuleDescriptors::notes()});
    auto view = makeView(ShellStyle::notch);
    view->show();
    open();
    ui_.setSelectedTab(ModuleID("notas"));
    QWidget* content = view->currentContent();
    ASSERT_NE(content, nullptr);
    // An opaque green background makes every pixel the content paints detectable by alpha.
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, Qt::green);
    content->setPalette(palette);

    int framesSeen = 0;
    testing::processEventsUntil(
        [&] {
            const int outlineBottom = static_cast<int>(view->outlineRect().bottom());
            const int contentBottom = content->mapTo(view.get(), QPoint(0, content->height())).y();
            // Frames where the content is still almost invisible, or where the outline already
            // reaches within 4 px of the content's bottom, are not checked. The loop ends once the
            // content is fully opaque.
            if (view->contentOpacity() < 0.1 || outlineBottom >= contentBottom - 4) return view->contentOpacity() >= 1;
            ++framesSeen;
            QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            view->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            int beyond = 0;
            // Counts any pixel with non-zero alpha starting 2 px below the outline's bottom,
            // leaving a small margin for antialiasing.
            for (int y = outlineBottom + 2; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) beyond += qAlpha(image.pixel(x, y)) > 0;
            }
            EXPECT_EQ(beyond, 0) << "below the outline's bottom at " << outlineBottom;
            return false;
        },
        3000);
    // Frames land on the wall clock: a loaded machine may skip the whole window.
    if (framesSeen == 0) std::cout << "no frame with the content fading in on a short outline\n";

    // Waits for the full 540×340 outline, then 50 ms more so that any effect used during the fade
    // has time to be removed.
    ASSERT_TRUE(testing::processEventsUntil([&] { return view->outlineRect() == QRectF(0, 0, 540, 340); }, 3000));
    testing::processEventsFor(50);
    // Walks from the content up to the view, so a graphics effect on any intermediate parent also
    // fails the check.
    for (QWidget* up = content; up && up != view.get(); up = up->parentWidget()) {
        EXPECT_EQ(up->graphicsEffect(), nullptr) << "at rest the content paints itself";
    }
}

// Paints the panel's faces to PNG files for a person to look at.
TEST_F(ShellContentViewTest, PaintsItsFacesToPng) {
    registerModules({ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                     ModuleDescriptors::notes(), ModuleDescriptors::calculator()});
    // The output folder comes from a build-time macro and is created if missing.
    const QString dir = QString(KELO_PANEL_ARTIFACTS);
    QDir().mkpath(dir);
    auto render = [&](ShellContentView& view, const QString& name) {
        // Renders at device pixel ratio 2 over a gradient, so the panel's translucent parts show
        // against a background.
        QImage image(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        QPainter p(&image);
        QLinearGradient wallpaper(0, 0, view.width(), view.height());
        wallpaper.setColorAt(0, QColor(70, 110, 160));
        wallpaper.setColorAt(1, QColor(150, 100, 160));
        p.fillRect(QRect(QPoint(0, 0), view.size()), wallpaper);
        p.end();
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        ASSERT_TRUE(image.save(dir + "/" + name));
    };
    for (ShellStyle style : {ShellStyle::notch, ShellStyle::pill}) {
        ScreenContentState fresh;
        // state_ is shared by both styles, so it is returned to the closed state before the next
        // view is built.
        state_.setContentMounted(false);
        state_.setContentVisible(false);
        state_.setExpanded(false);
        state_.setCompactVisible(true);
        auto view = makeView(style, {540, 340});
        // Resized beyond the expanded size, so the render includes space around the panel.
        view->resize(560, 360);
        view->show();
        testing::processEventsFor(50);
        const QString prefix = style == ShellStyle::notch ? "notch" : "pill";
        render(*view, prefix + "-closed.png");
        open();
        ui_.setSelectedTab(ModuleID("notas"));
        testing::processEventsFor(700);
        render(*view, prefix + "-open.png");
    }
}

}  // namespace
}  // namespace kelo

namespace kelo {
namespace {

// A tab change moves the old view out and the new one in (4 points and opacity
// on the tab spring); a surface preference change cross-fades over 0.18 s.
TEST_F(ShellContentViewTest, TabChangeAndSurfaceChangeAnimate) {
    registerModules({ModuleDescriptors::home(), ModuleDescriptors::notes()});
    auto view = makeView(ShellStyle::notch);
    view->show();
    open();
    ui_.setSelectedTab(ModuleID("home"));
    QWidget* first = view->currentContent();
    ASSERT_NE(first, nullptr);
    // The first view after opening has nothing to replace, so no outgoing view is kept.
    EXPECT_EQ(view->outgoingContent(), nullptr) << "the opening's first view just appears";

    // Switching tabs keeps the old view as the outgoing one, and the entrance restarts near 0.
    ui_.setSelectedTab(ModuleID("notas"));
    EXPECT_EQ(view->outgoingContent(), first);
    EXPECT_LT(view->tabEntrance(), 0.01);
    // The entrance moves on the frame tick; how far it gets in a while depends on the machine's load.
    EXPECT_TRUE(testing::processEventsUntil([&] { return view->tabEntrance() > 0.05; }, 2000));
    // The outgoing view is dropped once its exit finishes, and by then the entrance has reached
    // exactly 1.
    EXPECT_TRUE(testing::processEventsUntil([&] { return view->outgoingContent() == nullptr; }, 2000));
    EXPECT_DOUBLE_EQ(view->tabEntrance(), 1.0);

    auto* surface = view->findChild<KeloSurface*>();
    ASSERT_NE(surface, nullptr);
    // The transition curve is set before the style changes, so the cross-fade uses 0.18 s.
    state_.setSurfaceTransition(MotionCurve::easeInOut(0.18));
    state_.setSurfaceStyle(SurfaceStylePreference::solid);
    // Two changes in a row still leave a cross-fade running, not yet halfway.
    state_.setSurfaceStyle(SurfaceStylePreference::material);
    EXPECT_LT(surface->crossfadeProgress(), 0.5);
    EXPECT_TRUE(testing::processEventsUntil([&] { return surface->crossfadeProgress() >= 1.0; }, 1000));
}

TEST_F(ShellContentViewTest, CoverTintLayersFollowTheMusicTabAndThePrimarySource) {
    registerModules({ModuleDescriptors::music(), ModuleDescriptors::notes()});
    auto view = makeView(ShellStyle::pill);
    const CoverRGB tint{0.85, 0.17, 0.17};
    CoverTintInputs inputs;
    inputs.tint = tint;
    inputs.primaryPlaying = true;
    state_.setCoverTint(inputs);

    // Closed: the pill's layer lies under the closed content, the whole island's size, and lets clicks through.
    MusicCoverTintPillLayer* pill = view->pillTintLayer();
    ASSERT_NE(pill, nullptr);
    // The pill tint layer is a child of the closed layer, matches its size and ignores the mouse,
    // so clicks go through to the closed content.
    EXPECT_EQ(pill->parentWidget(), view->closedLayer());
    EXPECT_EQ(pill->size(), view->closedLayer()->size());
    EXPECT_TRUE(pill->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(pill->shownTint(), tint);

    ui_.setSelectedTab(ModuleDescriptors::music().id);
    open();
    MusicCoverTintPanelLayer* panel = view->panelTintLayer();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parentWidget(), view->expandedLayer());
    EXPECT_EQ(panel->shownTint(), tint);
    // The key matches 0.85 and 0.17 scaled to 255 and rounded: 217, 43 and 43.
    EXPECT_EQ(panel->key(), "217-43-43");
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Under everything the open panel shows.
    const QObjectList& stack = view->expandedLayer()->children();
    // A lower index among siblings paints first, so the panel tint lies beneath the tab bar.
    EXPECT_LT(stack.indexOf(panel), stack.indexOf(view->tabBar()));

    ui_.setSelectedTab(ModuleID("notas"));
    // The panel tint shows only while the music tab is selected.
    EXPECT_EQ(panel->shownTint(), std::nullopt);
    ui_.setSelectedTab(ModuleDescriptors::music().id);
    EXPECT_EQ(panel->shownTint(), tint);

    // The primary source pauses: the pill's tint goes, the panel's stays.
    inputs.primaryPlaying = false;
    // When the primary source stops playing, only the closed pill loses its tint.
    state_.setCoverTint(inputs);
    EXPECT_EQ(pill->shownTint(), std::nullopt);
    EXPECT_EQ(panel->shownTint(), tint);

    // The solid surface shows neither.
    inputs.primaryPlaying = true;
    state_.setCoverTint(inputs);
    // The solid surface hides both tints, even while the source is playing.
    state_.setSurfaceStyle(SurfaceStylePreference::solid);
    EXPECT_EQ(pill->shownTint(), std::nullopt);
    EXPECT_EQ(panel->shownTint(), std::nullopt);
}

}  // namespace
}  // namespace kelo
