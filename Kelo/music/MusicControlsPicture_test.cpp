// Draws the player controls offscreen in their main states and writes each to
// build/artifacts/music/ for a visual check; the checks here only make sure
// each picture shows what it should.
#include "core/artwork/CoverLayout.hpp"
#include "core/music/MusicProgressPresentation.hpp"
#include "core/music/PlaybackClock.hpp"
#include "core/music/SeekMath.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/CoverTile.hpp"
#include "Kelo/music/CoverView.hpp"
#include "Kelo/music/MusicCoverOpenButton.hpp"
#include "Kelo/music/MusicProgressBar.hpp"
#include "Kelo/music/MusicProgressRow.hpp"
#include "Kelo/music/PlayPauseButton.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

namespace kelo {
namespace {

// Pictures are rendered at twice the point size: a 420 by 132 panel becomes an 840 by 264 image,
// and pixel scales points the same way.
constexpr double kScale = 2;

// The open panel's dark surface, for the controls to sit on.
class Panel final : public QWidget {
public:
    explicit Panel(QSize size) {
        resize(size);
        KeloEnvironment::setReduceMotion(this, true);  // every state shows at once
        // The layout is parented to the panel, so it becomes layout(); column relies on the
        // constructor always installing this QVBoxLayout when it casts back.
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(20, 20, 20, 20);
        column->setSpacing(16);
    }
    QVBoxLayout* column() { return static_cast<QVBoxLayout*>(layout()); }

protected:
    // A dark vertical gradient behind the controls, so pixel checks can tell the panel from a
    // control.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, QColor(40, 36, 44));
        gradient.setColorAt(1, QColor(24, 22, 28));
        painter.fillRect(rect(), gradient);
    }
};

class PictureTest : public ::testing::Test {
protected:
    // Theme icons are off while these pictures are drawn and switched back on afterwards, so later
    // tests keep the default.
    void SetUp() override { SymbolImage::setUseThemeIcons(false); }
    void TearDown() override { SymbolImage::setUseThemeIcons(true); }
};

QImage grab(QWidget& scene) {
    // Sized in device pixels with a matching ratio, so render draws in points at double density;
    // the transparent fill covers anything left unpainted.
    QImage image(scene.size() * kScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kScale);
    image.fill(Qt::transparent);
    scene.render(&image);
    return image;
}

void save(const QImage& image, const QString& name) {
    const QString dir = KELO_MUSIC_ARTIFACTS_DIR;
    // ASSERT in a helper ends only the helper, so a failed save does not stop the calling test's
    // later checks.
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(image.save(dir + "/" + name));
}

void settle(QWidget& scene) {
    scene.show();
    // 260 ms outlasts the longest duration in MusicControlsStyle, the 0.18 s cover swap, so
    // layouts and fades have settled before a picture is taken.
    testing::processEventsFor(260);
}

// A cover with some structure: a warm gradient with a pale disc.
QImage artwork(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(230, 120, 60));
    gradient.setColorAt(1, QColor(120, 30, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 230, 180));
    painter.setPen(Qt::NoPen);
    // The disc's radius is a quarter of the shorter side, e.g. 150 on a 600 by 600 image, centred
    // on the middle.
    const int r = std::min(width, height) / 4;
    painter.drawEllipse(QPoint(width / 2, height / 2), r, r);
    return image;
}

QColor pixel(const QImage& image, QPointF point) {
    // Converts a point in panel coordinates to image pixels: (36, 56) becomes (72, 112).
    return image.pixelColor((point * kScale).toPoint());
}

void hover(QWidget& widget) {
    const QPointF centre = QRectF(widget.rect()).center();
    // A synthetic enter at the widget's centre; the real cursor never moves, so no leave follows
    // by itself.
    QEnterEvent event(centre, centre, widget.mapToGlobal(centre));
    QCoreApplication::sendEvent(&widget, &event);
}

TEST_F(PictureTest, CoversSquareWideAndNone) {
    Panel panel(QSize(420, 132));
    auto* row = new QHBoxLayout();
    row->setSpacing(24);
    auto* tile = new CoverTile("Song"
                               "Band",
                               72);
    auto* square = new CoverView("Song"
                                 "Band",
                                 72);
    square->setImage(artwork(600, 600));
    auto* wide = new CoverView("Song"
                               "Band",
                               72);
    wide->setCoverLayout(CoverLayout::size(1600, 900, 72, 0, 12, 120));
    wide->setImage(artwork(1600, 900));
    auto* none = new CoverView("Outra"
                               "Banda",
                               72);
    none->setCoverLayout(CoverLayout::size(1600, 900, 72, 0, 12, 120));  // without an image: still a square
    for (QWidget* w : {static_cast<QWidget*>(tile), static_cast<QWidget*>(square), static_cast<QWidget*>(wide),
                       static_cast<QWidget*>(none)}) {
        row->addWidget(w, 0, Qt::AlignTop);
    }
    row->addStretch(1);
    panel.column()->addLayout(row);
    panel.column()->addStretch(1);
    settle(panel);
    const QImage image = grab(panel);
    save(image, "covers.png");

    // A 16:9 cover at height 72 is 128 wide, since 72 × 16 / 9 = 128; the one without an image
    // stays square.
    EXPECT_EQ(wide->size(), QSize(128, 72));
    EXPECT_EQ(none->size(), QSize(72, 72));
    // The tile's middle holds the white note; the square cover's middle the pale disc.
    const QColor note = pixel(image, tile->geometry().center());
    EXPECT_GT(note.lightness(), 150);
    const QColor disc = pixel(image, square->geometry().center());
    EXPECT_GT(disc.red(), 230);
    // The corner is rounded: the panel shows there, not the cover.
    EXPECT_LT(pixel(image, square->geometry().topLeft() + QPointF(1, 1)).red(), 90);
    // A shadow darkens the panel just below the cover.
    const QPointF below = QPointF(square->geometry().center().x(), square->geometry().bottom() + 3);
    const QPointF clear = QPointF(square->geometry().center().x(), square->geometry().bottom() + 18);
    EXPECT_LT(pixel(image, below).lightness(), pixel(image, clear).lightness());
}

TEST_F(PictureTest, TheCoverButtonWhileHovered) {
    Panel panel(QSize(160, 132));
    auto* button = new MusicCoverOpenButton(new CoverView("Song"
                                                          "Band",
                                                          72));
    static_cast<CoverView*>(button->content())->setImage(artwork(600, 600));
    button->setLabel("Abrir Spotify");
    panel.column()->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
    panel.column()->addStretch(1);
    // Motion is switched back on here so the hover brightening animates as in use.
    KeloEnvironment::setReduceMotion(&panel, false);
    settle(panel);
    // A point inside the cover, sampled before and after the hover to compare lightness.
    const QColor before = pixel(grab(panel), button->geometry().topLeft() + QPointF(20, 36));
    hover(*button);
    // 250 ms outlasts the 0.15 s hover animation.
    testing::processEventsFor(250);
    const QImage image = grab(panel);
    save(image, "cover-button-hover.png");
    const QColor after = pixel(image, button->geometry().topLeft() + QPointF(20, 36));
    EXPECT_GT(after.lightness(), before.lightness());
    // The leave pops the hand cursor the hover pushed, so it does not outlast the test.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
}

// A paused track at 83 of 215 seconds, so the labels read 1:23 and 3:35 and stay still while
// pictures are taken.
NowPlayingTrack playing() {
    NowPlayingTrack track;
    track.title = "Song";
    track.artist = "Band";
    track.duration = 215;
    track.elapsedAtReference = 83;
    track.referenceDate = currentDate();
    track.isPlaying = false;
    return track;
}

// Each state gets a fresh scene, so a hover or scrub from one cannot show in the next.
struct RowScene {
    Panel panel{QSize(360, 90)};
    MusicProgressRow* row;
    explicit RowScene(bool timesBelow = false) {
        row = new MusicProgressRow(timesBelow);
        row->setTrack(playing());
        row->setCanControl(true);
        panel.column()->addWidget(row);
        panel.column()->addStretch(1);
        settle(panel);
    }
};

TEST_F(PictureTest, ProgressRowStates) {
    {
        RowScene scene;
        const QImage image = grab(scene.panel);
        save(image, "progress-idle.png");
        EXPECT_EQ(scene.row->elapsedLabel()->text(), "1:23");
        EXPECT_EQ(scene.row->totalLabel()->text(), "3:35");
        EXPECT_FALSE(scene.row->bar()->isExpanded());
    }
    {
        RowScene scene;
        hover(*scene.row->bar());
        EXPECT_TRUE(scene.row->bar()->isExpanded());
        save(grab(scene.panel), "progress-hover.png");
    }
    {
        RowScene scene;
        MusicProgressBar& bar = *scene.row->bar();
        // A press at 70 % of the width starts a scrub; the pixel is truncated to an integer, so
        // the fraction is only near 0.7.
        QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(static_cast<int>(bar.width() * 0.7), 8));
        testing::processEventsFor(50);
        const double scrub = bar.scrubFraction().value_or(0);
        EXPECT_NEAR(scrub, 0.7, 0.01);
        // While scrubbing, the elapsed label shows the scrub position converted to seconds of the
        // 215.
        EXPECT_EQ(scene.row->elapsedLabel()->text().toStdString(),
                  PlaybackClock::text(SeekMath::seconds(scrub, 215.0)));
        save(grab(scene.panel), "progress-scrubbing.png");
        // Releasing ends the scrub before the scene is destroyed.
        QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(static_cast<int>(bar.width() * 0.7), 8));
    }
    {
        RowScene scene(true);
        save(grab(scene.panel), "progress-times-below.png");
        // The total label starts at or below the bar's last row, so the times sit under it.
        EXPECT_GT(scene.row->totalLabel()->geometry().top(), scene.row->bar()->geometry().bottom() - 1);
    }
    {
        RowScene scene;
        scene.row->setSeekNotice("Spotify não está aberto.");
        testing::processEventsFor(50);
        EXPECT_TRUE(scene.row->noticeLabel()->isVisible());
        save(grab(scene.panel), "progress-notice.png");
        // The notice's whole text fits.
        EXPECT_GE(scene.row->noticeLabel()->width(),
                  scene.row->noticeLabel()->fontMetrics().horizontalAdvance(scene.row->noticeLabel()->text()));
    }
}

TEST_F(PictureTest, PlayPause) {
    Panel panel(QSize(200, 84));
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    auto* paused = new PlayPauseButton(34);
    auto* play = new PlayPauseButton(34);
    play->setPlaying(true);
    auto* hovered = new PlayPauseButton(34);
    auto* dimmed = new PlayPauseButton(34);
    dimmed->setEnabled(false);
    for (QWidget* w : {paused, play, hovered, dimmed}) row->addWidget(w);
    row->addStretch(1);
    panel.column()->addLayout(row);
    panel.column()->addStretch(1);
    settle(panel);
    hover(*hovered);
    testing::processEventsFor(250);
    const QImage image = grab(panel);
    save(image, "play-pause.png");
    // A white circle with a dark glyph in its middle.
    EXPECT_GT(pixel(image, paused->geometry().center() + QPointF(-12, 0)).lightness(), 220);
    EXPECT_LT(pixel(image, play->geometry().center() + QPointF(-3, 0)).lightness(), 80);
}

}  // namespace
}  // namespace kelo
