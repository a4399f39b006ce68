#pragma once

#include "core/agenda/MeetingBarSettings.hpp"
#include "core/caffeine/CaffeineSettings.hpp"
#include "core/pomodoro/PomodoroSettings.hpp"
#include "core/settings/JSONSettingsStore.hpp"

#include <functional>
#include <QObject>

namespace kelo {

class DataStoring;

// The tool modules' settings (meetings, caffeine, pomodoro): one owner for
// the program, kept as compact JSON under "kelo.settings.meetings",
// "…caffeine" and "…pomodoro". It loads at creation and writes nothing then;
// a key never written stays absent until the first real change. Each setter
// normalises, compares, publishes, saves, then calls its callback. Main
// thread only.
class ToolsSettingsModel final : public QObject {
    Q_OBJECT
public:
    explicit ToolsSettingsModel(DataStoring& store, QObject* parent = nullptr);

    // Meetings and pomodoro are always in clamped form.
    const MeetingBarSettings& meetings() const { return meetings_; }
    const CaffeineSettings& caffeine() const { return caffeine_; }
    const PomodoroSettings& pomodoro() const { return pomodoro_; }

    void setMeetings(const MeetingBarSettings& value);
    void setCaffeine(const CaffeineSettings& value);
    void setPomodoro(const PomodoroSettings& value);

    // Told after a real change, once the record is stored; set by the owner.
    std::function<void(const MeetingBarSettings&)> onMeetingsChanged;
    std::function<void(const CaffeineSettings&)> onCaffeineChanged;
    std::function<void(const PomodoroSettings&)> onPomodoroChanged;

signals:
    void meetingsChanged();
    void caffeineChanged();
    void pomodoroChanged();

private:
    JSONSettingsStore<MeetingBarSettings> meetingsStore_;
    JSONSettingsStore<CaffeineSettings> caffeineStore_;
    JSONSettingsStore<PomodoroSettings> pomodoroStore_;
    MeetingBarSettings meetings_;
    CaffeineSettings caffeine_;
    PomodoroSettings pomodoro_;
};

}  // namespace kelo
