/*
 * Exercises the Home window-access card against a real HomeAccessibilityModel, fed by a fake
 * access checker, settings held in memory and a clock the fixture moves by hand. The fixture puts
 * the card in a black, fixed-width host with a vertical layout, so the card's height-for-width
 * answer sets its size. Three spaced refusals make the model show the card. The helpers then wait
 * on the card's own appearance or visibility rather than on time. Each drawn state is saved as a
 * picture in the screenshot folder given at build time.
 */
#include "Kelo/app/HomeAccessibilityCardView.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/app/HomeAccessibilityModel.hpp"
#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/split/testing/FakeAccessibilityAccess.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <gtest/gtest.h>
#include <QDir>
#include <QEnterEvent>
#include <QTest>
#include <QVBoxLayout>

namespace kelo {
namespace {

class HomeAccessibilityCardViewTest : public ::testing::Test {
protected:
    // The signing class is always known here, so the model never asks for a read, and the prefetch
    // step does nothing.
    HomeAccessibilityCardViewTest()
        : model_(HomeAccessibilityModel::Dependencies{access_, defaults_, log_, [this] { return now_; },
                                                      [] { return std::optional<std::string>("desconhecida"); },
                                                      [] {}}) {
        host_.setAttribute(Qt::WA_StyledBackground);
        host_.setStyleSheet("background: black");
        host_.setFixedWidth(300);
        // With 300 px of width and 12 px margins on each side, the card gets 276 px; the closing
        // stretch takes the spare height, so the card's height is its own height-for-width value.
        auto* layout = new QVBoxLayout(&host_);
        layout->setContentsMargins(12, 12, 12, 12);
        card_ = new HomeAccessibilityCardView(model_, &host_);
        layout->addWidget(card_);
        layout->addStretch(1);
    }

    // Three spaced refusals, as the model's cadence would make them.
    void refuseThreeTimes() {
        // From the start at 100 s these fall at 2, 3 and 4 s of uptime, the spacing the model test
        // shows ending in a shown card.
        for (double t : {102.0, 103.0, 104.0}) {
            now_ = t;
            model_.check(KeloAccessibilityCard::Reason::timer);
        }
    }

    // Waits for the transition's end rather than its nominal length: a loaded
    // machine delivers the frames late.
    void waitUntilShown() {
        // The limit is 10000 ms; past it the wait gives up and the following expectations report
        // the failure.
        testing::processEventsUntil([this] { return card_->appearance() == 1.0; }, 10000);
    }
    void waitUntilGone() {
        // The card hides itself only after its fade-out ends, so this waits on visibility rather
        // than on appearance.
        testing::processEventsUntil([this] { return !card_->isVisible(); }, 10000);
    }

    void save(const QString& name) {
        const QString dir = KELO_SCREENSHOT_DIR;
        QDir().mkpath(dir);
        // Grows the host to at least 300x90 so the grab has a usable size even when its hint is
        // smaller.
        host_.resize(host_.sizeHint().expandedTo(QSize(300, 90)));
        const QImage image = host_.grab().toImage();
        ASSERT_FALSE(image.isNull());
        ASSERT_TRUE(image.save(dir + "/" + name));
    }

    FakeAccessibilityAccess access_;
    MemoryDefaults defaults_;
    DiagnosticsLog log_{200, 30};
    // Uptime in seconds at the fixture's start; the helpers move it forward by hand.
    double now_ = 100;
    HomeAccessibilityModel model_;
    QWidget host_;
    HomeAccessibilityCardView* card_ = nullptr;
};

TEST_F(HomeAccessibilityCardViewTest, FollowsTheModelAndDrawsItsStates) {
    host_.show();
    // The model starts with the card not visible, and the card follows it before any check.
    EXPECT_FALSE(card_->isVisible());
    refuseThreeTimes();
    EXPECT_TRUE(card_->isVisible());
    // The card grows from nothing, so whatever sits under it moves down with it.
    EXPECT_LT(card_->heightForWidth(280), card_->fullHeight(280));
    waitUntilShown();
    EXPECT_DOUBLE_EQ(card_->appearance(), 1.0);
    EXPECT_EQ(card_->heightForWidth(280), card_->fullHeight(280));
    EXPECT_EQ(card_->accessibleName(), "Ativar divisão de tela");
    EXPECT_GE(card_->height(), 16 + 18);
    save("home-accessibility-card-enable.png");

    // A synthetic enter event at (10, 10), sent straight to the card, so no real pointer is
    // needed.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(card_, &enter);
    EXPECT_TRUE(card_->hovering());
    save("home-accessibility-card-enable-hover.png");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card_, &leave);
    EXPECT_FALSE(card_->hovering());

    // Only the idle border depends on the surface rendering, so this picture differs from the
    // first only there.
    card_->setSurfaceRendering(SurfaceRendering::material);
    save("home-accessibility-card-enable-material.png");
}

TEST_F(HomeAccessibilityCardViewTest, ClickAsksForAccessAndTheTextTurnsToReAdd) {
    host_.show();
    refuseThreeTimes();
    waitUntilShown();
    // The click reaches the model's activate, which stores the prompted flag and opens the
    // settings once.
    QTest::mouseClick(card_, Qt::LeftButton);
    EXPECT_EQ(access_.settingsOpened, 1);
    EXPECT_TRUE(defaults_.boolValue(SplitScreenController::promptedAccessibilityKey));

    // Six checks 1.5 s apart put the clock 9 s past the click; the model test shows the text
    // turning to re-add from about 8 s.
    for (int i = 0; i < 6; ++i) {
        now_ += 1.5;
        model_.fireScheduledCheck();
    }
    EXPECT_EQ(model_.copy(), KeloAccessibilityCard::Copy::reAdd);
    EXPECT_EQ(card_->accessibleName(), "Reativar divisão de tela");
    save("home-accessibility-card-readd.png");

    // The first success takes the card away, fading.
    access_.probe = AXProbeResult::success();
    // A success hides the card in the model at once, but the view stays visible until its fade-out
    // has run.
    model_.check(KeloAccessibilityCard::Reason::becameActive);
    EXPECT_TRUE(card_->isVisible());  // still fading out
    waitUntilGone();
    EXPECT_FALSE(card_->isVisible());
}

}  // namespace
}  // namespace kelo
