#pragma once

#include "core/support/Expected.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelo {

// A program to start for an application: its absolute path and arguments.
struct DesktopLaunch {
    std::string program;
    std::vector<std::string> arguments;
    bool operator==(const DesktopLaunch&) const = default;
};

// Finding an application's "<id>.desktop" in the desktop's "applications"
// folders (most important first): the first file found shadows the others,
// as the desktop reads them. Ids go into file names, so only plain
// desktop-file ids are looked for. Reads files; call off the main thread
// where it matters.
namespace DesktopEntryLookup {

enum class Missing { noEntry, unusable };

// The entry's text, the first found for any of `ids` in order.
std::optional<std::string> findText(const std::vector<std::string>& ids,
                                    const std::vector<std::filesystem::path>& applicationDirectories);

// The program its Exec names (a bare name is looked for in
// `executableDirectories`) and its arguments, or why there is none: no entry
// at all, or one that cannot start anything (with the reason).
Expected<DesktopLaunch, std::pair<Missing, std::string>>
findLaunch(const std::vector<std::string>& ids, const std::vector<std::filesystem::path>& applicationDirectories,
           const std::vector<std::filesystem::path>& executableDirectories);

// The entry's Name for `locale`, fit to show on one line: ill-formed UTF-8
// repaired, control characters turned into blanks. None without an entry or
// a usable Name.
std::optional<std::string> findName(const std::string& id,
                                    const std::vector<std::filesystem::path>& applicationDirectories,
                                    const std::string& locale);

}  // namespace DesktopEntryLookup

}  // namespace kelo
