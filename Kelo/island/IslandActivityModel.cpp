/*
 * Derives the island's four activity flags from the primary music source, the optional feature
 * sources and the module registry's enabled switches. Every change signal goes through
 * scheduleRefresh, which queues at most one refresh per main-loop turn. refresh recomputes all
 * flags together. It publishes through the activityChanged signal and then the onActivityChanged
 * callback, and only when the result differs from the stored activity.
 */
#include "Kelo/island/IslandActivityModel.hpp"

#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/music/MusicModel.hpp"

namespace kelo {

IslandActivityModel::IslandActivityModel(MusicModel& music, IslandPomodoroSource* pomodoro,
                                         IslandCaffeineSource* caffeine, IslandMeetingSource* meetings,
                                         ModuleRegistry& registry, QObject* parent)
    : QObject(parent),
      music_(music),
      pomodoro_(pomodoro),
      caffeine_(caffeine),
      meetings_(meetings),
      registry_(registry) {
    // The connections end with this object, so a queued refresh never reaches a dead model.
    connect(&music_, &MusicModel::changed, this, &IslandActivityModel::scheduleRefresh);
    connect(&music_.sources(), &MediaSourcesModel::changed, this, &IslandActivityModel::scheduleRefresh);
    // A null feature source is not watched, and refresh treats it as inactive.
    if (pomodoro_) connect(pomodoro_, &IslandPomodoroSource::changed, this, &IslandActivityModel::scheduleRefresh);
    if (caffeine_) connect(caffeine_, &IslandCaffeineSource::changed, this, &IslandActivityModel::scheduleRefresh);
    if (meetings_) connect(meetings_, &IslandMeetingSource::changed, this, &IslandActivityModel::scheduleRefresh);
}

void IslandActivityModel::scheduleRefresh() {
    if (refreshPending_) return;  // the queued refresh will read the newest state
    refreshPending_ = true;
    // Posted to this object: Qt drops it if the model is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag is cleared before refresh runs, so a change announced from inside refresh
            // or its listeners queues another turn instead of being swallowed.
            refreshPending_ = false;
            refresh();
        },
        Qt::QueuedConnection);
}

void IslandActivityModel::refresh() {
    IslandActivity next;
    // Only the primary source counts. A playing source that is not primary leaves musicPlaying
    // false, and an empty list has no primary.
    const std::optional<MediaSource> primary = music_.sources().list().primary();
    next.musicPlaying = registry_.isEnabled("musica") && primary && primary->state == MediaPlaybackState::playing;
    // Each flag needs its module enabled and, for a feature source, a non-null pointer. The
    // QPointer members read as null once their source is destroyed.
    next.pomodoroActive = registry_.isEnabled("pomodoro") && pomodoro_ && pomodoro_->isActive();
    next.meetingSoon = registry_.isEnabled("agenda") && meetings_ && meetings_->nextMeeting().has_value();
    next.caffeineOn = registry_.isEnabled("cafeina") && caffeine_ && caffeine_->isOn();
    // Comparing the whole struct means an unchanged result, such as a new track while still
    // playing, emits nothing.
    if (next == activity_) return;
    activity_ = next;
    emit activityChanged();
    // The callback runs after the signal, with activity_ already holding the new flags.
    if (onActivityChanged) onActivityChanged(activity_);
}

}  // namespace kelo
