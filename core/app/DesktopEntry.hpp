#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What Kelo reads of a freedesktop desktop entry (an application's
// "<id>.desktop" file): the name people know the application by.
namespace DesktopEntry {

// The file names to look for an application id under, in order: the id as
// given, then in lower case. Nothing for an id that cannot name a file (empty,
// "/", a leading ".", control characters).
std::vector<std::string> fileNames(std::string_view applicationID);

// The "Name" of the [Desktop Entry] group, in the first of the locale's forms
// ("pt_BR.UTF-8" tries Name[pt_BR], then Name[pt]) or unlocalised. Nothing
// without one, for a hidden entry or a name that is blank or not UTF-8; the
// escapes \s \n \t \r \\ are undone. Only the first 64 KiB of the text are read.
std::optional<std::string> name(std::string_view text, std::string_view locale);

}  // namespace DesktopEntry

}  // namespace kelo
