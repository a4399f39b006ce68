#pragma once

#include "core/support/Expected.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// A freedesktop desktop entry, as far as starting its program goes: the
// "[Desktop Entry]" group's Type, Exec and Hidden keys. Other groups, other
// keys and localised values are skipped.
struct DesktopEntry {
    // Files larger than this are not entries worth reading.
    static constexpr std::size_t maxFileSize = 256 * 1024;

    std::string type;
    std::string exec;  // the key's value as written (string escapes undone)
    bool hidden = false;

    // The entry, or why the text is not one.
    static Expected<DesktopEntry, std::string> parse(std::string_view text);

    // The string round of a value: "\s", "\n", "\t", "\r" and "\\".
    static std::string unescapedStringValue(std::string_view value);
    // The command-line round: arguments split at blanks outside double
    // quotes, the escapes inside quotes undone, "%%" read as "%" and every
    // field code (%f %F %u %U %i %c %k and the deprecated ones) dropped, an
    // argument made only of one dropped with it. None for a broken line: an
    // unterminated quote or an unknown or dangling "%".
    static std::optional<std::vector<std::string>> execArguments(std::string_view value);
    // The program and its arguments, for an application that is not hidden
    // and whose Exec names a program; otherwise why not.
    Expected<std::vector<std::string>, std::string> launchArguments() const;

    // A desktop-file id as a file name may hold it: letters, digits, ".",
    // "_" and "-", not starting with "." and at most 255 bytes. An id from
    // outside is checked with it before it names any file.
    static bool isValidID(std::string_view id);

    bool operator==(const DesktopEntry&) const = default;
};

}  // namespace kelo
