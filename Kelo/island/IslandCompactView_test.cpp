/*
 * Tests the compact view's row layout with and without the mascot, the fade-in and fade-out
 * lifecycle of segment views, segment views built without a model, and the meeting segment's
 * label. The fixture builds an activity model with no feature sources and a state pointing at it.
 * Tests set the state before or after creating the view, which exercises both the construction
 * path and the rebuild path.
 */
#include "Kelo/island/IslandCompactView.hpp"

#include "core/island/KeloFelpoPlanner.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/island/IslandCompactState.hpp"
#include "Kelo/island/IslandSegmentViews.hpp"
#include "Kelo/island/KeloFelpoView.hpp"
#include "Kelo/island/testing/IslandTestSupport.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"

#include "Kelo/testing/EventLoop.hpp"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGraphicsEffect>

#include <gtest/gtest.h>

namespace kelo {
namespace {

class IslandCompactViewTest : public ::testing::Test {
protected:
    testing::MusicFixture fixture_;
    IslandActivityModel island_{fixture_.music, nullptr, nullptr, nullptr, fixture_.registry};
    IslandCompactState state_{&island_};
};

TEST_F(IslandCompactViewTest, PlainRowIsCentredAndPadded) {
    state_.setSegments({IslandSegment::music, IslandSegment::pomodoro, IslandSegment::caffeine});
    IslandCompactView view(state_);
    view.resize(152, 26);
    view.show();  // a hidden widget gets its resize events only when shown
    const auto views = view.segmentViews();
    ASSERT_EQ(views.size(), 3u);
    // 14 + 40 + 8 + 52 + 8 + 16 + 14 = 152.
    EXPECT_EQ(views[0]->geometry(), QRect(14, 0, 40, 26));
    // Each next x adds the previous width and the 8-point spacing: 14 + 40 + 8 = 62, then 62 + 52
    // + 8 = 122.
    EXPECT_EQ(views[1]->geometry(), QRect(62, 0, 52, 26));
    EXPECT_EQ(views[2]->geometry(), QRect(122, 0, 16, 26));
    EXPECT_EQ(view.felpoView(), nullptr);
    // The timer has no model in this version: its box is reserved, nothing is drawn.
    EXPECT_EQ(views[1]->content(), nullptr);
    EXPECT_NE(views[0]->content(), nullptr);
    EXPECT_NE(views[2]->content(), nullptr);

    // A lone music segment in the 120-point pill sits in the middle.
    state_.setSegments({IslandSegment::music});
    // Resizing a shown view lays it out again: (120 − (40 + 2 × 14)) / 2 + 14 = 40.
    view.resize(120, 26);
    ASSERT_EQ(view.segmentViews().size(), 1u);
    EXPECT_EQ(view.segmentViews()[0]->geometry(), QRect(40, 0, 40, 26));
}

TEST_F(IslandCompactViewTest, WithTheMascotTheRowStartsInTheContentBox) {
    const Size size{111.92, 26};
    state_.setSegments({IslandSegment::music});
    state_.setFelpo(KeloFelpoPlanner::layout(KeloFelpoMode::withMusic, {IslandSegment::music}, size));
    IslandCompactView view(state_);
    view.resize(112, 26);
    view.show();
    ASSERT_EQ(view.segmentViews().size(), 1u);
    // With the mascot, the leading x is the layout's contentFrame.minX rounded, here 57, and the
    // music view takes its 44-wide variant.
    EXPECT_EQ(view.segmentViews()[0]->geometry(), QRect(57, 0, 44, 26));
    ASSERT_NE(view.felpoView(), nullptr);
    EXPECT_EQ(view.felpoView()->felpoLayout().image, KeloFelpoImage::headphones);

    state_.setFelpo(KeloFelpoLayout::disabled());
    // Disabling the mascot deletes its view synchronously, inside the setter's signal.
    EXPECT_EQ(view.felpoView(), nullptr);
    ASSERT_EQ(view.segmentViews().size(), 1u);
    // The mode change forces a reset, so the music view is recreated at the plain width.
    EXPECT_EQ(view.segmentViews()[0]->width(), 40);  // rebuilt for the plain row
}

TEST_F(IslandCompactViewTest, SegmentsFadeInAndOut) {
    IslandCompactView view(state_);
    view.resize(120, 26);
    EXPECT_TRUE(view.segmentViews().empty());

    state_.setSegments({IslandSegment::music});
    ASSERT_EQ(view.segmentViews().size(), 1u);
    QPointer<IslandSegmentView> music = view.segmentViews()[0];
    EXPECT_NE(music->graphicsEffect(), nullptr);  // entering
    // 300 ms outlasts the crossfade, so the entry finishes and its effect is removed.
    testing::processEventsFor(300);
    EXPECT_EQ(music->graphicsEffect(), nullptr);  // settled: drawn directly

    state_.setSegments({});
    // A leaving view drops out of segmentViews at once but lives until its fade ends.
    EXPECT_TRUE(view.segmentViews().empty());
    EXPECT_TRUE(music);  // still fading out
    testing::processEventsFor(300);
    EXPECT_FALSE(music);
}

TEST(IslandSegmentViewTest, NothingWithoutAnIslandModel) {
    for (IslandSegment segment : kAllIslandSegments) {
        IslandSegmentView view(segment, nullptr, false);
        EXPECT_EQ(view.content(), nullptr);
    }
    // The width depends on the segment and the mascot mode even when there is no model.
    EXPECT_EQ(IslandSegmentView(IslandSegment::music, nullptr, true).width(), 44);
    EXPECT_EQ(IslandSegmentView(IslandSegment::meeting, nullptr, false).width(), 72);
}

class FakeMeetings final : public IslandMeetingSource {
public:
    std::optional<Meeting> nextMeeting() const override { return next; }
    std::optional<Meeting> next;
};

TEST(IslandMeetingSegmentTest, LabelIsTheStartTimeAndTheTitle) {
    // 2024-03-01T09:05:00Z; the tests run in UTC.
    const Date start = Date{} + std::chrono::seconds(1709283900);
    EXPECT_EQ(IslandMeetingSegment::label(IslandMeetingSource::Meeting{"Daily", start}), "09:05 Daily");
    // No meeting gives an empty label.
    EXPECT_EQ(IslandMeetingSegment::label(std::nullopt), "");
    FakeMeetings meetings;
    IslandMeetingSegment segment(meetings);
    // label() reflects the source's current next meeting, so setting next afterwards changes it.
    EXPECT_EQ(segment.label(), "");
    meetings.next = IslandMeetingSource::Meeting{"Revisão", start};
    EXPECT_EQ(segment.label(), "09:05 Revisão");
}

}  // namespace
}  // namespace kelo
