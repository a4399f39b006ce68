#pragma once

#include "core/support/Expected.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// A freedesktop desktop entry (an application's "<id>.desktop" file), as far
// as Kelo reads one: the "[Desktop Entry]" group's Type, Exec and Hidden keys
// to start its program, and its Name to call it by. Other groups and keys are
// skipped.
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

    // The file names to look for an application id under, in order: the id as
    // given, then in lower case. Nothing for an id that cannot name a file
    // (empty, "/", a leading ".", control characters).
    static std::vector<std::string> fileNames(std::string_view applicationID);
    // The "Name" of the [Desktop Entry] group, in the first of the locale's
    // forms ("pt_BR.UTF-8" tries Name[pt_BR], then Name[pt]) or unlocalised.
    // Nothing without one, for a hidden entry or a name that is blank or not
    // UTF-8; string escapes are undone. Only the first 64 KiB are read.
    static std::optional<std::string> name(std::string_view text, std::string_view locale);

    // A desktop-file id as a file name may hold it: letters, digits, ".",
    // "_" and "-", not starting with "." and at most 255 bytes. An id from
    // outside is checked with it before it names any file.
    static bool isValidID(std::string_view id);

    bool operator==(const DesktopEntry&) const = default;
};

}  // namespace kelo
