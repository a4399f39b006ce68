#pragma once

#include "core/island/IslandSegment.hpp"
#include "Kelo/island/IslandFeatureSources.hpp"

#include <functional>
#include <QObject>
#include <QPointer>

namespace kelo {

class ModuleRegistry;
class MusicModel;

// Which activities the closed island shows, from the live models and the
// modules' enabled switches. Change announcements of the models are coalesced
// into one refresh in a later turn of the main loop, so it reads the models
// after they changed. Main thread only.
class IslandActivityModel final : public QObject {
    Q_OBJECT
public:
    IslandActivityModel(MusicModel& music, IslandPomodoroSource* pomodoro, IslandCaffeineSource* caffeine,
                        IslandMeetingSource* meetings, ModuleRegistry& registry, QObject* parent = nullptr);

    MusicModel& music() const { return music_; }
    IslandPomodoroSource* pomodoro() const { return pomodoro_; }
    IslandCaffeineSource* caffeine() const { return caffeine_; }
    IslandMeetingSource* meetings() const { return meetings_; }
    const IslandActivity& activity() const { return activity_; }
    bool isRefreshPending() const { return refreshPending_; }

    // Recomputes now; publishes and calls `onActivityChanged` only when a flag changed.
    void refresh();

    std::function<void(const IslandActivity&)> onActivityChanged;

signals:
    void activityChanged();

private:
    void scheduleRefresh();

    MusicModel& music_;
    QPointer<IslandPomodoroSource> pomodoro_;
    QPointer<IslandCaffeineSource> caffeine_;
    QPointer<IslandMeetingSource> meetings_;
    ModuleRegistry& registry_;
    IslandActivity activity_;
    bool refreshPending_ = false;
};

}  // namespace kelo
