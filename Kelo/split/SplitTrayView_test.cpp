/*
 * Checks the split tray's pure helpers (card drawing, looks, opacity floors, bands, frames,
 * stagger) against worked numbers, then drives a SplitTrayModel and watches a SplitTrayView follow
 * it. The animated tests change the model's open, hover and Reduce Motion state and spin the event
 * loop until the view's scale, opacity, card appearance and highlight reach their targets. The
 * picture tests put the view over a test wallpaper at the tray's real width, wait for every card
 * to settle, render the scene, save the image to the artifacts directory and sample each card's
 * middle for the accent orange.
 */
#include "Kelo/split/SplitTrayView.hpp"

#include "core/split/KeloSplitTray.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/split/SplitTrayModel.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/TestWallpaper.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <QDir>
#include <QImage>
#include <QPainter>

namespace kelo {
namespace {

// NaN and infinities stand for a broken preference or anchor height; the helpers must fall back
// for them rather than pass them on.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Worked: a half in the 138-wide inner size takes (138 - 6) / 2 = 66, so the right half starts at
// 6 + 66 + 6 = 78; centered is 0.6 of the 82 height (49.2), centred vertically at 6 + (82 - 49.2)
// / 2 = 22.4.
TEST(SplitThumbnailTest, LayoutDrawingsInTheCard) {
    struct Case {
        KeloSplitLayout layout;
        QRectF expected;
    };
    // The 150 × 94 card: inner 138 × 82, inset 6; the halves stand 6 apart.
    const Case cases[] = {
        {KeloSplitLayout::leftHalf, {6, 6, 66, 82}},
        {KeloSplitLayout::rightHalf, {78, 6, 66, 82}},
        {KeloSplitLayout::maximize, {6, 6, 138, 82}},
        {KeloSplitLayout::centered, {43.5, 22.4, 66, 49.2}},
    };
    for (const Case& c : cases) {
        const QRectF r = SplitThumbnail::layoutRect(c.layout, QSizeF(138, 82), 6);
        // The layout's name is streamed so a failing row says which case broke.
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9) << toString(c.layout);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9) << toString(c.layout);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9) << toString(c.layout);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9) << toString(c.layout);
    }
    // An inner width smaller than the gap gives no width, never a negative one.
    EXPECT_EQ(SplitThumbnail::layoutRect(KeloSplitLayout::leftHalf, QSizeF(4, 10), 6).width(), 0);
    // An empty inner size with inset 6 would give (0 - 6) / 2 = -3; the width is clamped to 0.
    EXPECT_EQ(SplitThumbnail::layoutRect(KeloSplitLayout::rightHalf, QSizeF(0, 0), 6).width(), 0);
}

// Material and liquid glass share one look; solid has denser fills and no title shadow. The accent
// is compared in float RGB, so its components must match these values.
TEST(SplitThumbnailTest, SolidAndGlassLooks) {
    EXPECT_EQ(SplitThumbnail::look(SurfaceRendering::solid), (SplitThumbnail::Look{0.18, 0.85, 0}));
    EXPECT_EQ(SplitThumbnail::look(SurfaceRendering::material), (SplitThumbnail::Look{0.15, 0.62, 0.45}));
    EXPECT_EQ(SplitThumbnail::look(SurfaceRendering::liquidGlass), (SplitThumbnail::Look{0.15, 0.62, 0.45}));
    EXPECT_EQ(SplitPalette::accent(), QColor::fromRgbF(1.0f, 0.584f, 0.0f, 1.0f));
}

// Worked: 0.3 rises to 0.5 on a pill and 0.6 on a notch; 0.55 stands on a pill but rises on a
// notch; 1.4 is capped at 1; any NaN or infinite value gives 1 whatever the style.
TEST(SplitTrayViewTest, SurfaceOpacityFloorsAndTopBand) {
    struct Case {
        double opacity;
        ShellStyle style;
        double expected;
    };
    const Case cases[] = {
        {0.3, ShellStyle::pill, 0.5},   {0.3, ShellStyle::notch, 0.6}, {0.55, ShellStyle::pill, 0.55},
        {0.55, ShellStyle::notch, 0.6}, {1.4, ShellStyle::pill, 1},    {1.4, ShellStyle::notch, 1},
        {nan, ShellStyle::notch, 1},    {inf, ShellStyle::pill, 1},    {-inf, ShellStyle::notch, 1},
        {0.8, ShellStyle::notch, 0.8},
    };
    for (const Case& c : cases) {
        SplitTrayAppearance a;
        a.style = c.style;
        a.opacity = c.opacity;
        EXPECT_DOUBLE_EQ(SplitTrayView::surfaceOpacity(a), c.expected) << c.opacity << " " << toString(c.style);
    }
    // Worked: a notch with anchor 32 gets 32 + 16 = 48; an anchor of 0, below 0, NaN or infinite
    // gives no band, and a pill never has one.
    const std::tuple<ShellStyle, double, double> bands[] = {
        {ShellStyle::notch, 32, 48}, {ShellStyle::notch, 24, 40}, {ShellStyle::notch, 0, 0},
        {ShellStyle::notch, nan, 0}, {ShellStyle::notch, -3, 0},  {ShellStyle::notch, inf, 0},
        {ShellStyle::pill, 32, 0},
    };
    for (const auto& [style, anchor, expected] : bands) {
        EXPECT_EQ(SplitTrayView::topBand(style, anchor), expected) << toString(style) << " " << anchor;
    }
}

TEST(SplitTrayViewTest, CardsHangUnderTheIslandStrip) {
    // The 740-wide tray: the 660-wide row leaves 40 on each side, as the hit test's frames.
    const auto frames = SplitTrayView::cardFrames(740, 32);
    // Card i starts 170 = 150 card + 20 gap further right; the top 42 is the anchor height 32 plus
    // 10.
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], QRectF(40 + 170.0 * static_cast<double>(i), 42, 150, 94)) << i;
    }
    // With no anchor height, or a NaN one, the row sits 10 from the top.
    EXPECT_EQ(SplitTrayView::cardFrames(740, 0)[0].top(), 10);
    EXPECT_EQ(SplitTrayView::cardFrames(740, nan)[0].top(), 10);
    // The same places as the geometry's hit frames, flipped into the view.
    const Rect tray = KeloSplitTray::frame(Rect{590, 1048, 200, 32});
    // The hit frames come from the geometry's own coordinates; the comparison flips y, so a hit's
    // minY measured from the tray's maxY must equal the view card's bottom, and x is taken
    // relative to the tray's left.
    const auto hits = KeloSplitTray::thumbnailFrames(tray, 32);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].left(), hits[i].minX() - tray.minX());
        EXPECT_EQ(frames[i].bottom(), tray.maxY() - hits[i].minY());
    }
}

TEST(SplitStaggerTest, EntranceAndExitByIndexAndReduceMotion) {
    struct Case {
        int index;
        bool open;
        bool reduceMotion;
        SplitStagger::Animation expected;
    };
    // Opening uses the spring with a 0.035 delay per index, so card 3 waits 0.105; Reduce Motion
    // gives a 0.15 ease-out with no delay, and closing a 0.22 ease-out with no delay whatever the
    // index.
    const MotionCurve spring = MotionCurve::spring(0.4, 0.8);
    const Case cases[] = {
        {0, true, false, {spring, 0}},
        {1, true, false, {spring, 0.035}},
        {2, true, false, {spring, 0.07}},
        {3, true, false, {spring, 0.105}},
        {3, true, true, {MotionCurve::easeOut(0.15), 0}},
        {3, false, false, {MotionCurve::easeOut(0.22), 0}},
        {0, false, true, {MotionCurve::easeOut(0.15), 0}},
    };
    for (const Case& c : cases) {
        const auto a = SplitStagger::animation(c.index, c.open, c.reduceMotion);
        EXPECT_EQ(a.curve.kind, c.expected.curve.kind) << c.index << c.open << c.reduceMotion;
        EXPECT_DOUBLE_EQ(a.curve.duration, c.expected.curve.duration);
        EXPECT_DOUBLE_EQ(a.curve.response, c.expected.curve.response);
        EXPECT_DOUBLE_EQ(a.curve.damping, c.expected.curve.damping);
        // The delay is index times a step, so it is compared with a tolerance rather than exactly.
        EXPECT_NEAR(a.delay, c.expected.delay, 1e-12) << c.index;
    }
    // A closed card rests 6 above its place (y down), open at 0; under Reduce Motion it never
    // moves.
    EXPECT_EQ(SplitStagger::offset(true, false), 0);
    EXPECT_EQ(SplitStagger::offset(false, false), -6);
    EXPECT_EQ(SplitStagger::offset(false, true), 0);
}

TEST(SplitTrayViewTest, ClosedTrayIsSmallerAndHiddenUnlessReduceMotion) {
    SplitTrayModel model;
    SplitTrayView view(model);
    view.resize(740, 182);
    // A new view starts closed: scaled down to 0.9 and fully transparent, with every card hidden.
    EXPECT_DOUBLE_EQ(view.trayScale(), 0.9);
    EXPECT_DOUBLE_EQ(view.trayOpacity(), 0);
    EXPECT_EQ(view.cardAppearance(0), 0);
    // Reduce Motion takes effect on the scale at once, without opening and without any event being
    // processed.
    model.setReduceMotion(true);
    EXPECT_DOUBLE_EQ(view.trayScale(), 1) << "under Reduce Motion nothing scales";

    // Opened without animation, as the first order-in does: at rest at once.
    model.setReduceMotion(false);
    model.setOpen(true);
    // Read straight after the call, before the event loop runs, so these values prove no animation
    // was started.
    EXPECT_DOUBLE_EQ(view.trayScale(), 1);
    EXPECT_DOUBLE_EQ(view.trayOpacity(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(view.cardAppearance(i), 1);

    // The hovered card alone lights up; under Reduce Motion it still does.
    model.setReduceMotion(true);
    model.setHovered(KeloSplitLayout::rightHalf);
    // The highlight still animates under Reduce Motion, so the loop spins until the right-half
    // card (index 1) reaches 1; the others must stay 0.
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.cardHighlight(1) == 1; }));
    EXPECT_EQ(view.cardHighlight(0), 0);
    EXPECT_EQ(view.cardHighlight(2), 0);

    // Closed with the ease-out: the tray and its cards settle hidden.
    model.setOpen(false, MotionCurve::easeOut(0.22));
    // Tray and cards animate separately, so both are polled until each has settled hidden.
    ASSERT_TRUE(testing::processEventsUntil([&] { return view.trayOpacity() == 0 && view.cardAppearance(3) == 0; }));
    // Opened on the spring: every card comes in, the last one too.
    model.setReduceMotion(false);
    model.setOpen(true, MotionCurve::spring(0.4, 0.8));
    // Card 3 has the longest stagger delay, so its arrival shows the whole entrance ran; a
    // tolerance is used because the spring's end value is compared in floating point.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return view.trayOpacity() == 1 && std::fabs(view.cardAppearance(3) - 1) < 1e-9; }));
}

// Pictures of the tray at its real size over a busy backdrop.
class SplitTrayPictureTest : public ::testing::Test {
protected:
    // The view is a child of the wallpaper, placed 80 in from the left and sized to the tray's
    // width and its height rounded up; 50 ms of events let the first show happen before polling.
    QImage picture(SplitTrayModel& model, bool reduceTransparency = false) {
        testing::TestWallpaper scene;
        scene.resize(900, 240);
        auto* view = new SplitTrayView(model, &scene);
        const double height = KeloSplitTray::height(model.anchorSize().height);
        view->setGeometry(80, 0, static_cast<int>(KeloSplitTray::width), static_cast<int>(std::ceil(height)));
        KeloEnvironment::setReduceTransparency(view, reduceTransparency);
        scene.show();
        testing::processEventsFor(50);
        // Let every animation settle before the picture is taken.
        testing::processEventsUntil([&] {
            for (int i = 0; i < 4; ++i) {
                // Settled means only the hovered layout's card is lit and every card has fully
                // come in.
                const double target = model.hovered() == allSplitLayouts[static_cast<std::size_t>(i)] ? 1 : 0;
                if (std::fabs(view->cardHighlight(i) - target) > 1e-6) return false;
                if (std::fabs(view->cardAppearance(i) - 1) > 1e-6) return false;
            }
            return true;
        });
        QImage image(scene.size(), QImage::Format_ARGB32_Premultiplied);
        // A transparent fill first, so areas the scene leaves undrawn don't keep garbage pixels.
        image.fill(Qt::transparent);
        scene.render(&image);
        return image;
    }
    void save(const QImage& image, const QString& name) {
        // The directory is given by the build; mkpath creates it when absent, and both steps must
        // succeed or the test stops.
        const QString dir = KELO_SPLIT_ARTIFACTS_DIR;
        ASSERT_TRUE(QDir().mkpath(dir));
        ASSERT_TRUE(image.save(dir + "/" + name));
    }
    static SplitTrayAppearance appearance(ShellStyle style, SurfaceStylePreference surface) {
        SplitTrayAppearance a;
        a.style = style;
        a.surface = surface;
        // 0.85 is above both floors, so the user's opacity is used as it stands.
        a.opacity = 0.85;
        return a;
    }
};

TEST_F(SplitTrayPictureTest, MainStates) {
    struct Shot {
        const char* file;
        ShellStyle style;
        SurfaceStylePreference surface;
        std::optional<KeloSplitLayout> hovered;
        bool reduceMotion;
        bool reduceTransparency;
    };
    const Shot shots[] = {
        {"tray-notch.png", ShellStyle::notch, SurfaceStylePreference::automatic, std::nullopt, false, false},
        {"tray-pill.png", ShellStyle::pill, SurfaceStylePreference::automatic, std::nullopt, false, false},
        {"tray-hover-right.png", ShellStyle::notch, SurfaceStylePreference::automatic, KeloSplitLayout::rightHalf,
         false, false},
        {"tray-reduce-motion.png", ShellStyle::notch, SurfaceStylePreference::automatic, KeloSplitLayout::rightHalf,
         true, false},
        {"tray-solid.png", ShellStyle::notch, SurfaceStylePreference::solid, KeloSplitLayout::maximize, false, false},
        {"tray-material.png", ShellStyle::pill, SurfaceStylePreference::material, KeloSplitLayout::centered, false,
         false},
    };
    for (const Shot& s : shots) {
        SplitTrayModel model;
        // Each shot starts from a fresh model with a 200 × 32 anchor, opened without animation
        // before the hover is set.
        model.setAnchorSize({200, 32});
        model.setAppearance(appearance(s.style, s.surface));
        model.setReduceMotion(s.reduceMotion);
        model.setOpen(true);
        model.setHovered(s.hovered);
        const QImage image = picture(model, s.reduceTransparency);
        save(image, s.file);
        // The hovered card is filled with the accent; the others are not.
        const auto frames = SplitTrayView::cardFrames(KeloSplitTray::width, 32);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const QRectF drawing = SplitThumbnail::layoutRect(allSplitLayouts[i], QSizeF(138, 82), 6);
            // The sample point is the card's top-left plus the middle of its layout drawing, moved
            // 80 right for the view's place in the scene.
            const QPointF middle = frames[i].topLeft() + drawing.center() + QPointF(80, 0);
            const QColor c = image.pixelColor(middle.toPoint());
            // Loose thresholds around the accent's orange, so glass blending over the wallpaper
            // still counts as the accent.
            const bool accent = c.red() > 200 && c.green() > 110 && c.green() < 190 && c.blue() < 60;
            EXPECT_EQ(accent, s.hovered == allSplitLayouts[i]) << s.file << " card " << i;
        }
    }
}

}  // namespace
}  // namespace kelo
