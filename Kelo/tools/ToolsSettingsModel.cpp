/*
 * Holds the meetings, caffeine and pomodoro settings, each backed by its own JSONSettingsStore,
 * which gets a default and a normaliser. Loading reads the store without writing anything. Each
 * setter normalises its value (caffeine is used as given) and returns early when the result equals
 * the current one. Otherwise it stores the value, emits its signal, saves, and calls the owner's
 * callback.
 */
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include "core/settings/SettingsKeys.hpp"

namespace kelo {

// The three load() calls in the initializer rely on the stores being declared before the values in
// the class, because members are initialised in declaration order.
ToolsSettingsModel::ToolsSettingsModel(DataStoring& store, QObject* parent)
    : QObject(parent),
      meetingsStore_(SettingsKeys::meetings, store, MeetingBarSettings(true, 4, 18, false, 5),
                     [](const MeetingBarSettings& value) { return value.clamped(); }),
      caffeineStore_(SettingsKeys::caffeine, store,
                     CaffeineSettings{CaffeineDuration::minutes60, CaffeineMode::displayAndSystem, false},
                     [](const CaffeineSettings& value) { return value; }),
      pomodoroStore_(SettingsKeys::pomodoro, store, PomodoroSettings{},
                     [](const PomodoroSettings& value) { return value.clamped(); }),
      meetings_(meetingsStore_.load()),
      caffeine_(caffeineStore_.load()),
      pomodoro_(pomodoroStore_.load()) {}

void ToolsSettingsModel::setMeetings(const MeetingBarSettings& value) {
    const MeetingBarSettings next = value.clamped();
    // A value that clamps to the current one changes nothing. For example, a lookahead of 3 hours
    // snaps back to 4 when 4 is already set, so nothing is emitted, saved or called.
    if (next == meetings_) return;
    meetings_ = next;
    // The signal is emitted before the save, so a slot that reads the store sees the previous
    // record; only the callback comes after saving.
    emit meetingsChanged();
    meetingsStore_.save(next);
    if (onMeetingsChanged) onMeetingsChanged(next);
}

void ToolsSettingsModel::setCaffeine(const CaffeineSettings& value) {
    // Caffeine has no clamping; its store's normaliser returns the value unchanged.
    if (value == caffeine_) return;
    caffeine_ = value;
    emit caffeineChanged();
    caffeineStore_.save(value);
    if (onCaffeineChanged) onCaffeineChanged(value);
}

void ToolsSettingsModel::setPomodoro(const PomodoroSettings& value) {
    const PomodoroSettings next = value.clamped();
    if (next == pomodoro_) return;
    pomodoro_ = next;
    emit pomodoroChanged();
    pomodoroStore_.save(next);
    if (onPomodoroChanged) onPomodoroChanged(next);
}

}  // namespace kelo
