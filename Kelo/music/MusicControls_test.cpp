// The player controls' decisions and gestures, offscreen.
#include "core/music/MusicProgressPresentation.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/CoverTile.hpp"
#include "Kelo/music/CoverView.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"
#include "Kelo/music/MusicCoverOpenButton.hpp"
#include "Kelo/music/MusicProgressBar.hpp"
#include "Kelo/music/MusicProgressRow.hpp"
#include "Kelo/music/PictureEffect.hpp"
#include "Kelo/music/PlayPauseButton.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <vector>

namespace kelo {
namespace {

namespace Style = MusicControlsStyle;

// Sends a synthetic enter at the centre, or a bare leave; no real pointer moves, so each test
// pairs them itself where it matters.
void hover(QWidget& widget, bool inside) {
    if (inside) {
        const QPointF centre = QRectF(widget.rect()).center();
        QEnterEvent event(centre, centre, widget.mapToGlobal(centre));
        QCoreApplication::sendEvent(&widget, &event);
    } else {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(&widget, &event);
    }
}

QPoint at(const QWidget& widget, double fraction) {
    // x is the fraction of the width truncated to a pixel, y the middle: 0.2 of a 200 by 16 bar
    // gives (40, 8).
    return {static_cast<int>(widget.width() * fraction), widget.height() / 2};
}

// A bar 200 points wide, shown, that records its seeks.
struct BarFixture {
    MusicProgressBar bar;
    std::vector<double> seeks;
    int scrubChanges = 0;

    // The live position is 0.1, so a finished scrub visibly returns there; the callbacks only
    // record and never move the bar.
    explicit BarFixture(bool interactive = true) {
        bar.resize(200, 16);
        bar.setInteractive(interactive);
        bar.setFraction(0.1);
        bar.onSeek = [this](double f) { seeks.push_back(f); };
        bar.onScrubChanged = [this] { ++scrubChanges; };
        // Shown, since hiding it is one of the ways a scrub ends.
        bar.show();
    }
};

TEST(MusicControlsStyleTest, ColourChoices) {
    const QColor label(10, 20, 30);
    EXPECT_EQ(Style::elapsedColor(true, label), KeloColor::primary());
    EXPECT_EQ(Style::elapsedColor(false, label), label);
    EXPECT_EQ(Style::elapsedColor(false, std::nullopt), KeloColor::secondary());
    EXPECT_EQ(Style::totalColor(std::nullopt), KeloColor::secondary());
    EXPECT_EQ(Style::totalColor(label), label);
    EXPECT_EQ(Style::barTint(std::nullopt), KeloColor::primary());
    EXPECT_EQ(Style::barTint(QColor(Qt::red)), QColor(Qt::red));
    EXPECT_EQ(Style::noticeColor(), KeloColor::orange());

    // At rest the fill keeps 0.92 of white's alpha; fully hovered it keeps all of it.
    EXPECT_NEAR(Style::playFill(Qt::white, 0).alphaF(), 0.92, 0.005);
    EXPECT_NEAR(Style::playFill(Qt::white, 1).alphaF(), 1.0, 0.005);
    EXPECT_DOUBLE_EQ(Style::playScale(1), 1.06);
    EXPECT_DOUBLE_EQ(Style::coverHoverScale(1, false), 1.03);
    EXPECT_DOUBLE_EQ(Style::coverHoverScale(1, true), 1);  // Reduce Motion: brighter, not bigger
    EXPECT_DOUBLE_EQ(Style::coverHoverBrightness(1), 0.07);
    // A NaN hover goes through the clamp to 0, giving no brightening.
    EXPECT_DOUBLE_EQ(Style::coverHoverBrightness(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(MusicControlsStyleTest, ToolTipsShowMarkupAsText) {
    EXPECT_EQ(Style::plainToolTip("Abrir Spotify"), "Abrir Spotify");
    const QString escaped = Style::plainToolTip("Abrir <b>Evil</b>");
    EXPECT_FALSE(escaped.contains("<b>"));
    // The markup arrives escaped, so the tooltip shows the tags as text.
    EXPECT_TRUE(escaped.contains("&lt;b&gt;Evil&lt;/b&gt;"));
}

TEST(CoverViewTest, FrameDecisions) {
    const CoverLayoutSize wide{128, 72, CoverAspect::wide16x9};
    EXPECT_EQ(CoverView::frameSize(true, 72, wide), QSizeF(128, 72));
    EXPECT_EQ(CoverView::frameSize(false, 72, wide), QSizeF(72, 72));  // the tile is always square
    EXPECT_EQ(CoverView::frameSize(true, 72, std::nullopt), QSizeF(72, 72));
    // A NaN side gives an empty frame; a negative width becomes 0 and an enormous height is capped
    // at 4096.
    EXPECT_EQ(CoverView::frameSize(false, std::numeric_limits<double>::quiet_NaN(), std::nullopt), QSizeF(0, 0));
    EXPECT_EQ(CoverView::frameSize(true, 72, CoverLayoutSize{-5, 1e300, CoverAspect::wide16x9}), QSizeF(0, 4096));

    CoverView view("Song"
                   "Band",
                   72);
    EXPECT_EQ(view.size(), QSize(72, 72));
    view.setCoverLayout(wide);
    // The wide layout alone does not widen the view; it takes effect only once an image is set,
    // and clearing the image squares it again.
    EXPECT_EQ(view.size(), QSize(72, 72));
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    view.setImage(image);
    EXPECT_EQ(view.size(), QSize(128, 72));
    view.setImage(QImage());
    EXPECT_EQ(view.size(), QSize(72, 72));
    // Pins the tile hue for one input, as a fraction of a turn written as degrees over 360.
    EXPECT_EQ(CoverTile::hue("abc"), 331.0 / 360);
}

TEST(CoverViewTest, OnlyAShownCoverFadesBetweenImageAndTile) {
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    CoverView hidden("a", 72);
    hidden.setImage(image);
    EXPECT_EQ(hidden.imageProgress(), 1) << "built before it shows: no fade";
    CoverView shown("a", 72);
    shown.show();
    shown.setImage(image);
    // Once shown, setting an image starts a fade, so progress is still below 1 right after.
    EXPECT_LT(shown.imageProgress(), 1);
}

TEST(MusicProgressBarTest, ADragSeeksOnceOnRelease) {
    BarFixture f;
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.2));
    // The press alone starts a scrub, expands the bar and shows the pressed point.
    EXPECT_TRUE(f.bar.isScrubbing());
    EXPECT_TRUE(f.bar.isExpanded());
    EXPECT_DOUBLE_EQ(f.bar.shownFraction(), 0.2);
    for (double x : {0.3, 0.5, 0.7}) {
        QTest::mouseMove(&f.bar, at(f.bar, x));
        // Each move updates only the scrub fraction; onSeek stays silent until release.
        EXPECT_DOUBLE_EQ(*f.bar.scrubFraction(), x);
    }
    EXPECT_TRUE(f.seeks.empty());  // nothing reaches the player while dragging
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.75));
    ASSERT_EQ(f.seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(f.seeks[0], 0.75);
    EXPECT_FALSE(f.bar.isScrubbing());
    EXPECT_DOUBLE_EQ(f.bar.shownFraction(), 0.1);  // back to the live position
    // Five scrub changes: the press, three moves and the release, each reported once through
    // onScrubChanged.
    EXPECT_EQ(f.scrubChanges, 5);
}

TEST(MusicProgressBarTest, AClickWithoutMovingSeeksToThatPoint) {
    BarFixture f;
    // Press and release at the same point make exactly one seek, to 0.4.
    QTest::mouseClick(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.4));
    ASSERT_EQ(f.seeks.size(), 1u);
    EXPECT_DOUBLE_EQ(f.seeks[0], 0.4);
}

TEST(MusicProgressBarTest, ADragPastTheEndsClamps) {
    BarFixture f;
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.5));
    // A point left of the bar clamps to 0, and x 500 on a 200-point bar clamps to 1.
    QTest::mouseMove(&f.bar, QPoint(-40, 8));
    EXPECT_EQ(*f.bar.scrubFraction(), 0);
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, QPoint(500, 8));
    ASSERT_EQ(f.seeks.size(), 1u);
    EXPECT_EQ(f.seeks[0], 1);
}

TEST(MusicProgressBarTest, ANonInteractiveBarIgnoresGesturesAndNeverGrows) {
    // A non-interactive bar neither grows on hover nor scrubs, seeks or reports changes.
    BarFixture f(false);
    hover(f.bar, true);
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.5));
    QTest::mouseMove(&f.bar, at(f.bar, 0.8));
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.8));
    EXPECT_TRUE(f.seeks.empty());
    EXPECT_FALSE(f.bar.isScrubbing());
    EXPECT_FALSE(f.bar.isExpanded());
    EXPECT_EQ(f.scrubChanges, 0);
}

TEST(MusicProgressBarTest, HoverGrowsAnInteractiveBar) {
    BarFixture f;
    KeloEnvironment::setReduceMotion(&f.bar, true);  // no animation: the size changes at once
    hover(f.bar, true);
    EXPECT_TRUE(f.bar.isExpanded());
    // Without animation the expansion jumps straight to 1 on enter and to 0 on leave.
    EXPECT_EQ(f.bar.expandProgress(), 1);
    hover(f.bar, false);
    EXPECT_EQ(f.bar.expandProgress(), 0);
}

TEST(MusicProgressBarTest, LosingTheBarOrItsSeekingMidDragSeeksNowhere) {
    BarFixture f;
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.5));
    // Hiding mid-drag ends the scrub with no seek; the second drag is cancelled by turning
    // interaction off before release.
    f.bar.hide();
    EXPECT_FALSE(f.bar.isScrubbing());
    f.bar.show();
    QTest::mousePress(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.5));
    f.bar.setInteractive(false);
    QTest::mouseRelease(&f.bar, Qt::LeftButton, {}, at(f.bar, 0.6));
    EXPECT_TRUE(f.seeks.empty());
}

TEST(MusicProgressBarTest, AccessibilityReadsPerCentAndStepsFivePercent) {
    BarFixture f(false);  // offered whether or not the bar is interactive
    // 0.429 reads as 42 per cent, cut rather than rounded. Each action seeks 0.05 from the bar's
    // fraction, which stays 0.429 because onSeek only records: up gives 0.479, down 0.379.
    f.bar.setFraction(0.429);
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(&f.bar);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::Slider);
    EXPECT_EQ(element->text(QAccessible::Name), "Posição da faixa");
    EXPECT_EQ(element->text(QAccessible::Value), "42 por cento");
    EXPECT_EQ(element->childCount(), 0);
    QAccessibleActionInterface* actions = element->actionInterface();
    ASSERT_NE(actions, nullptr);
    actions->doAction(QAccessibleActionInterface::increaseAction());
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    ASSERT_EQ(f.seeks.size(), 2u);
    EXPECT_NEAR(f.seeks[0], 0.479, 1e-9);
    EXPECT_NEAR(f.seeks[1], 0.379, 1e-9);
}

// Builds a track whose elapsed time counts from the given reference date.
NowPlayingTrack track(double duration, double elapsed, bool playing, Date reference) {
    NowPlayingTrack t;
    t.title = "Song";
    t.artist = "Band";
    t.duration = duration;
    t.elapsedAtReference = elapsed;
    t.referenceDate = reference;
    t.isPlaying = playing;
    return t;
}

TEST(MusicProgressRowTest, TimesFollowTheClockAndTheScrub) {
    // The row reads time from this variable, so the test moves the clock by hand.
    Date now = dateFromSecondsSince1970(1'700'000'000).value();
    const Date start = now;
    MusicProgressRow row;
    row.setClock([&now] { return now; });
    row.resize(300, 40);
    row.setTrack(track(200, 50, true, start));
    row.setCanControl(true);
    // 50 of 200 seconds reads 0:50 and the total 3:20.
    EXPECT_EQ(row.elapsedLabel()->text(), "0:50");
    EXPECT_EQ(row.totalLabel()->text(), "3:20");
    EXPECT_EQ(row.elapsedLabel()->textFormat(), Qt::PlainText);
    now = addingSeconds(start, 10);
    row.refresh();
    // Ten seconds later, still playing, the elapsed time is 60: 1:00 and a fraction of 60 / 200 =
    // 0.3.
    EXPECT_EQ(row.elapsedLabel()->text(), "1:00");
    EXPECT_DOUBLE_EQ(row.bar()->fraction(), 0.3);
    EXPECT_TRUE(row.bar()->isInteractive());
    // A seekable player leaves the bar without an explanatory tooltip.
    EXPECT_EQ(row.bar()->toolTip(), "");

    std::vector<double> seconds;
    row.onSeek = [&seconds](double s) { seconds.push_back(s); };
    row.show();
    MusicProgressBar& bar = *row.bar();
    QTest::mousePress(&bar, Qt::LeftButton, {}, at(bar, 0.5));
    // Pressing at half the bar shows 100 of 200 seconds, 1:40, in the primary colour used while
    // scrubbing.
    EXPECT_EQ(row.elapsedLabel()->text(), "1:40");
    EXPECT_EQ(row.elapsedLabel()->palette().color(QPalette::WindowText), KeloColor::primary());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, at(bar, 0.5));
    ASSERT_EQ(seconds.size(), 1u);
    // The seek arrives in seconds, the fraction times the duration, within one pixel's worth: 200
    // seconds divided by the bar's width.
    EXPECT_NEAR(seconds[0], 0.5 * 200, 200.0 / bar.width());
    // After release the label returns to the live 1:00 and the secondary colour, since no label
    // colour is set.
    EXPECT_EQ(row.elapsedLabel()->text(), "1:00");
    EXPECT_EQ(row.elapsedLabel()->palette().color(QPalette::WindowText), KeloColor::secondary());
}

TEST(MusicProgressRowTest, APlayerThatCannotSeekAndNotices) {
    MusicProgressRow row;
    row.setTrack(track(0, 12, false, currentDate()));
    row.setCanControl(true);
    // A zero duration shows --:-- and leaves the bar non-interactive even though control is
    // allowed, with a tooltip saying why.
    EXPECT_EQ(row.totalLabel()->text(), "--:--");
    EXPECT_FALSE(row.bar()->isInteractive());
    EXPECT_EQ(row.bar()->toolTip(), "Avançar indisponível neste player");

    row.show();
    row.setSeekNotice("Avançar indisponível neste player");
    // A notice equal to that tooltip text stays hidden; a different one is shown.
    EXPECT_FALSE(row.noticeLabel()->isVisible());
    row.setSeekNotice("<b>Spotify</b> não está aberto.");
    EXPECT_TRUE(row.noticeLabel()->isVisible());
    // The notice is plain text, so its markup shows as typed, in orange.
    EXPECT_EQ(row.noticeLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(row.noticeLabel()->palette().color(QPalette::WindowText), KeloColor::orange());
    row.setSeekNotice(std::nullopt);
    EXPECT_FALSE(row.noticeLabel()->isVisible());
}

TEST(MusicProgressRowTest, TheTimerRunsOnlyWhileVisibleAndPlaying) {
    QWidget window;
    auto* row = new MusicProgressRow(false, &window);
    row->setTrack(track(200, 0, true, currentDate()));
    // The timer needs both a visible row and a playing track; hiding the window or pausing the
    // track stops it.
    EXPECT_FALSE(row->isTicking());  // not shown yet
    window.show();
    EXPECT_TRUE(row->isTicking());
    window.hide();
    EXPECT_FALSE(row->isTicking());
    window.show();
    EXPECT_TRUE(row->isTicking());
    row->setTrack(track(200, 0, false, currentDate()));
    EXPECT_FALSE(row->isTicking());  // a paused track's times stand still
}

TEST(MusicProgressRowTest, TimesBelowAndColours) {
    MusicProgressRow row(true);
    row.setTrack(track(100, 5, false, currentDate()));
    row.setLabelColor(QColor(200, 10, 10));
    row.setTint(QColor(10, 200, 10));
    EXPECT_TRUE(row.timesBelow());
    EXPECT_EQ(row.totalLabel()->palette().color(QPalette::WindowText), QColor(200, 10, 10));
    // The label colour reaches the total label and the tint reaches the bar.
    EXPECT_EQ(row.bar()->tint(), QColor(10, 200, 10));
    row.setTimesBelow(false);
    // Back beside the bar, the elapsed label keeps timeMinWidth, 38 points, as its minimum.
    EXPECT_EQ(row.elapsedLabel()->minimumWidth(), 38);
    EXPECT_EQ(row.elapsedLabel()->text(), "0:05");
}

TEST(MusicProgressRowTest, AGivenHeightHoldsTheBarAndTheTimesUnderIt) {
    MusicProgressRow row(true);
    row.setTrack(track(100, 5, false, currentDate()));
    const int natural = row.sizeHint().height();
    // A fixed height of 22, below the natural one, becomes the size hint and shrinks the bar to
    // the knob's side.
    row.setTimesBelowHeight(22);
    EXPECT_EQ(row.sizeHint().height(), 22);
    EXPECT_LT(22, natural);
    EXPECT_EQ(row.bar()->height(), static_cast<int>(MusicProgressPresentation::knobSide));
    // The times beside the bar take their natural sizes back, and the bar its area.
    row.setTimesBelow(false);
    // Beside the bar, the bar takes its full area height and the elapsed label loses its height
    // cap.
    EXPECT_EQ(row.bar()->height(), static_cast<int>(MusicProgressPresentation::areaHeight));
    EXPECT_EQ(row.elapsedLabel()->maximumHeight(), QWIDGETSIZE_MAX);
    row.setTimesBelow(true);
    // The given height survives the round trip; nullopt brings back the natural height.
    EXPECT_EQ(row.sizeHint().height(), 22);
    row.setTimesBelowHeight(std::nullopt);
    EXPECT_EQ(row.sizeHint().height(), natural);
}

TEST(MusicCoverOpenButtonTest, WithoutALabelItIsTheContentAlone) {
    QWidget window;
    window.resize(200, 200);
    auto* button = new MusicCoverOpenButton(new CoverTile("x", 72), &window);
    int actions = 0;
    button->action = [&actions] { ++actions; };
    window.show();
    // With no label the button lets mouse events through to what lies beneath, shows no tooltip,
    // pushes no cursor and ignores click.
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_EQ(button->toolTip(), "");
    hover(*button, true);
    EXPECT_FALSE(button->isCursorPushed());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    button->click();
    EXPECT_EQ(actions, 0);
    // A label of spaces only counts as no label.
    button->setLabel("   ");
    EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(MusicCoverOpenButtonTest, TheHandIsPushedOnceAndAlwaysComesBack) {
    QWidget window;
    window.resize(200, 200);
    auto* tile = new CoverTile("x", 72);
    auto* button = new MusicCoverOpenButton(tile, &window);
    button->setLabel("Abrir Spotify");
    int actions = 0;
    button->action = [&actions] { ++actions; };
    window.show();
    EXPECT_EQ(button->toolTip(), "Abrir Spotify");
    EXPECT_EQ(button->accessibleName(), "Abrir Spotify");
    // The button casts the tile's shadow so it grows with it.
    EXPECT_FALSE(static_cast<PictureEffect*>(tile->graphicsEffect())->hasShadow());

    hover(*button, true);
    // A second enter without a leave must not push the cursor again, or one leave would leave it
    // stuck.
    hover(*button, true);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
    hover(*button, false);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // one push, one pop

    hover(*button, true);
    // Hiding, dropping the label and deleting the button each pop the cursor pushed by a hover.
    button->hide();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(button->isHovering());

    button->show();
    hover(*button, true);
    button->setLabel(std::nullopt);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    button->setLabel("Abrir Spotify");
    hover(*button, true);
    delete button;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(MusicCoverOpenButtonTest, HoverBrightensAndGrowsUnlessReduceMotion) {
    QWidget window;
    auto* button = new MusicCoverOpenButton(new CoverTile("x", 72), &window);
    button->setLabel("Abrir Spotify");
    int actions = 0;
    button->action = [&actions] { ++actions; };
    KeloEnvironment::setReduceMotion(&window, true);
    window.show();
    hover(*button, true);
    auto* effect = static_cast<PictureEffect*>(button->graphicsEffect());
    // With Reduce Motion the hover brightens by 0.07 but keeps the scale at 1.
    EXPECT_DOUBLE_EQ(effect->brightness(), 0.07);
    EXPECT_DOUBLE_EQ(effect->scale(), 1);
    // Turning Reduce Motion off while still hovered updates the scale to 1.03 at once.
    KeloEnvironment::setReduceMotion(&window, false);
    EXPECT_DOUBLE_EQ(effect->scale(), 1.03);
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // A click on a labelled button runs its action once.
    EXPECT_EQ(actions, 1);
    // The leave pops the hover's cursor before the window goes.
    hover(*button, false);
}

TEST(PlayPauseButtonTest, DecisionsAndClicks) {
    EXPECT_EQ(PlayPauseButton::symbolName(true), "pause.fill");
    EXPECT_EQ(PlayPauseButton::symbolName(false), "play.fill");
    EXPECT_EQ(PlayPauseButton::accessibleText(true), "Pausar");
    EXPECT_EQ(PlayPauseButton::opacity(false), 0.35);
    EXPECT_EQ(PlayPauseButton::opacity(true), 1);

    PlayPauseButton button(34);
    // Side 34 gives a 37-point widget, more than the 34 × 1.06 ≈ 36.04 the hovered circle needs.
    EXPECT_EQ(button.size(), QSize(37, 37));  // room for the hovered circle
    int clicks = 0;
    QObject::connect(&button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    button.show();
    button.setPlaying(true);
    EXPECT_EQ(button.accessibleName(), "Pausar");
    // Changing state on a shown button starts a glyph swap; the loop then waits up to a second for
    // it to finish.
    EXPECT_LT(button.swapProgress(), 1);
    EXPECT_TRUE(testing::processEventsUntil([&] { return button.swapProgress() >= 1; }, 1000));
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));  // the corner lies outside the circle
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace kelo
