#pragma once

#include <string>
#include <string_view>

namespace kelo {

// Kelo's own desktop entries, named after the application id: the launcher
// entry an install puts in share/applications, and the login item's
// autostart entry. Both start the program at an absolute path, so an install
// prefix or a build folder with blanks, quotes or non-ASCII letters works.
namespace KeloDesktopEntry {

inline constexpr std::string_view applicationID = "app.kelo.Kelo";
inline constexpr std::string_view fileName = "app.kelo.Kelo.desktop";
// The icon's name in the hicolor theme.
inline constexpr std::string_view iconName = "app.kelo.Kelo";
inline constexpr std::string_view comment = "Ilha no topo da tela com música, clipboard, notas e calculadora";

// An Exec value that runs `program` with no arguments, whatever its path holds.
std::string execValue(std::string_view program);
// The program an entry's Exec line starts (an entry written here or a plain
// one); empty when it has no readable Exec line.
std::string execProgram(std::string_view entry);

// The launcher entry: name, comment, icon, menu category, no startup feedback
// (Kelo shows no window when it starts).
std::string launcher(std::string_view program);
// The autostart entry. An installed Kelo gets its launcher entry with the
// autostart switch, so the desktop's list of programs started at login shows
// its name and icon; a copy outside an install (a build folder) gets only
// what starts it.
std::string autostart(std::string_view program, bool installed);

}  // namespace KeloDesktopEntry

}  // namespace kelo
