#pragma once

namespace kelo {

// The user-defaults keys of the JSON settings records.
namespace SettingsKeys {

inline constexpr const char* meetings = "kelo.settings.meetings";
inline constexpr const char* caffeine = "kelo.settings.caffeine";
inline constexpr const char* pomodoro = "kelo.settings.pomodoro";
// The Cursor reader's record; never part of the settings backup.
inline constexpr const char* cursor = "kelo.settings.cursor";

}  // namespace SettingsKeys

}  // namespace kelo
