#pragma once

#include "core/notes/NoteSortOrder.hpp"
#include "core/settings/Defaults.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The notes' three settings in the user defaults.
namespace NotesPreferences {

inline constexpr std::string_view folderKey = "kelo.notes.folder";
inline constexpr std::string_view sortKey = "kelo.notes.sort";
inline constexpr std::string_view monospacedKey = "kelo.notes.monospaced";

// The stored folder choice (absolute, "~" forms accepted), if any.
std::optional<std::string> folderChoice(const Defaults& defaults);
// titleAscending only when exactly "titleAscending" is stored.
NoteSortOrder sortOrder(const Defaults& defaults);
// False when absent.
bool monospaced(const Defaults& defaults);

// An absent choice removes the key (the default folder).
void storeFolderChoice(Defaults& defaults, const std::optional<std::string>& path);
void storeSortOrder(Defaults& defaults, NoteSortOrder order);
void storeMonospaced(Defaults& defaults, bool monospaced);

}  // namespace NotesPreferences

}  // namespace kelo
