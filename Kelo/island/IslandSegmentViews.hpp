#pragma once

#include "core/island/IslandSegment.hpp"
#include "Kelo/island/IslandFeatureSources.hpp"

#include <QPointer>
#include <QWidget>

namespace kelo {

class IslandActivityModel;
class MusicModel;

// The music segment: cover then equaliser, 9 points apart with the mascot and
// 5 without, leading in a box 44 or 40 points wide.
class IslandMusicSegment final : public QWidget {
    Q_OBJECT
public:
    IslandMusicSegment(MusicModel& model, bool withFelpo, QWidget* parent = nullptr);
};

// The focus timer: "timer" (or "cup.and.saucer" in a break) and the clock,
// dimmed while paused; 52 points wide.
class IslandPomodoroSegment final : public QWidget {
    Q_OBJECT
public:
    explicit IslandPomodoroSegment(IslandPomodoroSource& model, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<IslandPomodoroSource> model_;
};

// The next meeting: "calendar" and "HH:mm title", cut at the end; 72 points wide.
class IslandMeetingSegment final : public QWidget {
    Q_OBJECT
public:
    explicit IslandMeetingSegment(IslandMeetingSource& model, QWidget* parent = nullptr);
    // Empty without a next meeting, else its start as "HH:mm" (the machine's zone), a blank and its title.
    static std::string label(const std::optional<IslandMeetingSource::Meeting>& meeting);
    std::string label() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<IslandMeetingSource> model_;
};

// One segment of the pill in the width the geometry reserves for it. Draws
// nothing without an island model, or when the feature's model is absent.
class IslandSegmentView final : public QWidget {
    Q_OBJECT
public:
    IslandSegmentView(IslandSegment segment, IslandActivityModel* island, bool withFelpo, QWidget* parent = nullptr);

    IslandSegment segment() const { return segment_; }
    // Null when it draws nothing.
    QWidget* content() const { return content_; }
    static double reservedWidth(IslandSegment segment, bool withFelpo);

private:
    IslandSegment segment_;
    QWidget* content_ = nullptr;
};

}  // namespace kelo
