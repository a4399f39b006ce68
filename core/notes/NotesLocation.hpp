#pragma once

#include "core/notes/NotesFolder.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Which folder holds the notes: the user's choice while it is an existing
// folder, else the default one.
namespace NotesLocation {

inline constexpr std::string_view missingChoiceNote = "a pasta escolhida não existe mais; usando a padrão";

// The application-support path followed by "/Kelo/Notes". On Linux the
// application-support folder is $XDG_DATA_HOME, so this is Kelo's data folder + "/Notes".
std::string defaultPath(std::string_view applicationSupport);

// The stored choice, trimmed; "~" and "~/…" start at `home`. A blank or absent
// choice gives the default folder; a relative path, one holding NUL, or one
// `directoryExists` says no to gives the default folder with missingChoiceNote.
NotesFolder resolve(const std::optional<std::string>& userChoice, std::string_view defaultFolder, std::string_view home,
                    const std::function<bool(const std::string&)>& directoryExists);

// Whether something exists at the path and is a folder (links followed).
bool isExistingDirectory(const std::string& path);

// The path with the home folder at its start shown as "~".
std::string displayPath(std::string_view path, std::string_view home);

}  // namespace NotesLocation

}  // namespace kelo
