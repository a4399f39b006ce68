// Renders the closed island offscreen in its main states, the way the shell
// content view stacks it, and writes each to PNG for a visual check.
#include "core/island/IslandGeometry.hpp"
#include "core/island/KeloFelpoPlanner.hpp"
#include "core/shell/PanelGeometry.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/island/IslandCompactState.hpp"
#include "Kelo/island/IslandCompactView.hpp"
#include "Kelo/island/IslandMusicViews.hpp"
#include "Kelo/island/IslandWaves.hpp"
#include "Kelo/island/KeloFelpoView.hpp"
#include "Kelo/island/testing/IslandTestSupport.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/kit/NotchShapes.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPainter>

namespace kelo {
namespace {

// The scene is 360 × 60 points, grabbed at twice that scale, so every saved image is 720 × 120
// pixels.
constexpr double kSceneWidth = 360;
constexpr double kSceneHeight = 60;
// The same 32 points shrink the screen's visible frame and set the height of the light strip the
// scene paints, so the island sits over the band the geometry reads as the menu bar.
constexpr double kMenuBar = 32;
constexpr double kScale = 2;

// A 1512 × 982 screen whose menu bar is 32 points high, as the shell sees it.
ScreenMetrics screen() {
    ScreenMetrics s;
    s.frame = Rect(0, 0, 1512, 982);
    // The visible frame is the full frame less the menu bar, 982 − 32 = 950 points tall.
    s.visibleFrame = Rect(0, 0, 1512, 982 - kMenuBar);
    return s;
}

// The top of a desktop: wallpaper and a light menu bar, for the island to sit in.
class Scene final : public QWidget {
public:
    // The size is fixed, so that grab's image and the centring sums in notch and pill,
    // (kSceneWidth − width) / 2, agree with the widget.
    Scene() { resize(static_cast<int>(kSceneWidth), static_cast<int>(kSceneHeight)); }

protected:
    // Order matters: the gradient first, then the menu bar strip, whose alpha of 215 lets the
    // wallpaper tint it, then the text.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient wallpaper(0, 0, width(), height());
        wallpaper.setColorAt(0, QColor(86, 120, 170));
        wallpaper.setColorAt(1, QColor(150, 110, 160));
        painter.fillRect(rect(), wallpaper);
        painter.fillRect(QRectF(0, 0, width(), kMenuBar), QColor(236, 236, 240, 215));
        painter.setPen(QColor(40, 40, 46));
        painter.drawText(QRectF(10, 0, 80, kMenuBar), Qt::AlignVCenter, "Arquivo");
    }
};

// Spins the event loop in slices of at most 10 ms, so that timers and fades advance before a grab.
// This is wall-clock time and does not move the equalisers' test clock.
void settle(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// With a device pixel ratio of 2, render paints the scene in points onto the 720 × 120 pixel
// image. The transparent fill shows only where the scene draws nothing.
QImage grab(QWidget& scene) {
    QImage image(QSize(static_cast<int>(kSceneWidth * kScale), static_cast<int>(kSceneHeight * kScale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::transparent);
    scene.render(&image);
    return image;
}

// ASSERT_TRUE in this void helper returns from save only, so a failed write is reported but the
// calling test carries on to its EXPECTs.
void save(const QImage& image, const QString& name) {
    const QString dir = KELO_ISLAND_ARTIFACTS_DIR;
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(image.save(dir + "/" + name));
}

// Converts points to pixels and truncates: the point (180, 16) reads the pixel (360, 32).
QColor pixelAt(const QImage& image, QPointF point) {
    return image.pixelColor(static_cast<int>(point.x() * kScale), static_cast<int>(point.y() * kScale));
}

class IslandPictureTest : public ::testing::Test {
protected:
    // Turned off here and back on in TearDown, so every test draws symbols the same way.
    void SetUp() override {
        SymbolImage::setUseThemeIcons(false);
        // The bars stand at a fixed moment, a second after they started rising.
        IslandWaves::setClockForTesting([this] { return now_; });
    }
    void TearDown() override {
        // An empty clock makes equalisers built after this read referenceNow again.
        IslandWaves::setClockForTesting(nullptr);
        SymbolImage::setUseThemeIcons(true);
    }

    using CompactViewFactory = std::function<QWidget*(QWidget* parent)>;

    // What the shell hands a notch face: the views beside the housing.
    struct NotchFace {
        CompactViewFactory compactLeading;
        CompactViewFactory compactTrailing;
        bool compactVisible = true;
    };

    // What the shell hands a pill face: its size and the compact state.
    struct PillFace {
        Size collapsedSize;
        IslandCompactState compact;
        bool compactVisible = true;
        const KeloFelpoLayout& felpo() const { return compact.felpo(); }
    };

    // The notch face: the outline with the compact views beside the housing.
    QWidget* notch(Scene& scene, Size size, NotchFace& state) {
        const NotchShape shape{6, 14};
        auto* surface = new KeloSurface([shape](const QRectF& r) { return shape.path(r); }, &scene);
        surface->setGeometry(static_cast<int>((kSceneWidth - size.width) / 2), 0, static_cast<int>(size.width),
                             static_cast<int>(size.height));
        // The 6-point side margins put the leading frame 6 points in from the surface's left edge,
        // which the cover test counts on.
        auto* row = new QHBoxLayout(surface);
        row->setContentsMargins(6, 0, 6, 0);
        row->setSpacing(0);
        if (state.compactLeading) row->addWidget(state.compactLeading(surface));
        row->addStretch(1);
        if (state.compactTrailing) row->addWidget(state.compactTrailing(surface));
        // The compact views read this flag from the surface; IslandWaves runs its timeline only
        // while it is true.
        KeloEnvironment::setIslandCompactVisible(surface, state.compactVisible);
        return surface;
    }

    // The pill face: the capsule with the compact view, and the paws below it.
    QWidget* pill(Scene& scene, PillFace& state) {
        const Size size = state.collapsedSize;
        // For the 64-point mascot pill, x = (360 − 64) / 2 = 148.
        const int x = static_cast<int>((kSceneWidth - size.width) / 2);
        const int top = static_cast<int>(IslandGeometry::topOffset(screen(), size.height));
        const AdaptiveCapsuleShape shape{IslandGeometry::expandedCornerRadius};
        auto* surface = new KeloSurface([shape](const QRectF& r) { return shape.path(r); }, &scene);
        surface->setGeometry(x, top, qCeil(size.width), qCeil(size.height));
        auto* compact = new IslandCompactView(state.compact, surface);
        compact->setGeometry(surface->rect());
        KeloEnvironment::setIslandCompactVisible(surface, state.compactVisible);
        // The paws are the scene's child, not the surface's, so they are not clipped to the
        // capsule's bounds. They are placed at the same top-left.
        if (state.felpo().hasPawOverhang()) {
            auto* paws = new KeloFelpoPawsView(state.felpo(), size, &scene);
            paws->move(x, top);
        }
        return surface;
    }

    // Pill state from the rules the coordinator applies.
    void applyPill(PillFace& state, const IslandActivity& activity, bool felpo) {
        // The same segments feed the frames, the compact state and the mascot layout, so the
        // collapsed size matches what the pill draws.
        const auto segments = IslandGeometry::visibleSegments(activity, felpo);
        const IslandFrames frames = IslandGeometry::frames(screen(), {520, 320}, segments, felpo);
        const Size size{frames.collapsed.width(), frames.collapsed.height()};
        state.collapsedSize = size;
        state.compact.setSegments(segments);
        state.compact.setFelpo(KeloFelpoPlanner::layout(KeloFelpoPlanner::mode(felpo, segments), segments, size));
    }

    // The equalisers' clock starts at 1000; each test adds 1 before grabbing, so the bars are
    // drawn a second after their views were made.
    double now_ = 1000;
    testing::MusicFixture fixture_;
};

TEST_F(IslandPictureTest, NotchWithNothingPlaying) {
    Scene scene;
    NotchFace state;
    // With nothing beside the housing, both compact widths are 0.
    const PanelFrames frames = PanelGeometry::frames(ShellStyle::notch, screen(), {520, 320}, {90, 24}, 0, 0);
    notch(scene, {frames.collapsed.width(), frames.collapsed.height()}, state);
    scene.show();
    settle(100);
    const QImage image = grab(scene);
    save(image, "notch-idle.png");
    EXPECT_EQ(pixelAt(image, {kSceneWidth / 2, 16}), QColor(Qt::black));
}

TEST_F(IslandPictureTest, NotchWithCoverAndEqualizer) {
    fixture_.setTrack("Canção");
    fixture_.music.setArtwork(testing::sampleCover(600, 600));
    fixture_.play();

    Scene scene;
    NotchFace state;
    // The factories capture this and build the music views only when notch lays out its row.
    state.compactLeading = [this](QWidget* parent) { return IslandMusicCompactViews::leading(fixture_.music, parent); };
    state.compactTrailing = [this](QWidget* parent) {
        return IslandMusicCompactViews::trailing(fixture_.music, parent);
    };
    // 34 on each side is IslandMusicCompactViews::frameWidth, reserved for the cover and the
    // equaliser.
    const PanelFrames frames = PanelGeometry::frames(ShellStyle::notch, screen(), {520, 320}, {90, 24}, 34, 34);
    notch(scene, {frames.collapsed.width(), frames.collapsed.height()}, state);
    scene.show();
    settle(500);
    now_ += 1;  // the bars have risen
    const QImage image = grab(scene);
    save(image, "notch-playing.png");
    // The cover's warm colours on the left of the housing.
    const QColor cover = pixelAt(image, {(kSceneWidth - frames.collapsed.width()) / 2 + 6 + 17, 16});
    EXPECT_GT(cover.red(), 150);
}

TEST_F(IslandPictureTest, PillWithTheMascot) {
    Scene scene;
    PillFace state;
    IslandActivityModel island(fixture_.music, nullptr, nullptr, nullptr, fixture_.registry);
    state.compact.setIsland(&island);
    applyPill(state, {}, true);
    // The mascot with no activity makes a 64 × 24 pill.
    ASSERT_EQ(state.collapsedSize, (Size{64, 24}));
    pill(scene, state);
    scene.show();
    settle(900);  // the mascot has risen
    const QImage image = grab(scene);
    save(image, "pill-mascot.png");
    // The pig's pink face in the middle of the pill.
    const QColor face = pixelAt(image, {kSceneWidth / 2, 4 + 12});
    EXPECT_GT(face.red(), 200);
    EXPECT_GT(face.red(), face.green());
}

TEST_F(IslandPictureTest, PillWhilePlaying) {
    fixture_.setTrack("Canção");
    fixture_.music.setArtwork(testing::sampleCover(600, 400));
    fixture_.play();
    IslandActivityModel island(fixture_.music, nullptr, nullptr, nullptr, fixture_.registry);
    // Refresh before reading activity(), so musicPlaying reflects the track just started.
    island.refresh();
    ASSERT_TRUE(island.activity().musicPlaying);

    // Each pass builds a new scene and new views on the shared island model; now_ keeps rising, so
    // each equaliser is still grabbed one second after it was made.
    for (bool felpo : {true, false}) {
        Scene scene;
        PillFace state;
        state.compact.setIsland(&island);
        applyPill(state, island.activity(), felpo);
        pill(scene, state);
        scene.show();
        settle(900);
        now_ += 1;
        const QImage image = grab(scene);
        save(image, felpo ? "pill-playing-mascot.png" : "pill-playing.png");
    }
}

}  // namespace
}  // namespace kelo
