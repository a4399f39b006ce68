/*
 * Works out which folder holds the notes and how to show its path. resolve trims the stored
 * choice, expands a leading tilde and keeps it only if it is absolute, has no NUL and passes the
 * injected existence check. A blank or absent choice quietly gives the default folder; a rejected
 * one gives the default plus missingChoiceNote. isExistingDirectory is the stat-based check
 * callers can pass in.
 */
#include "core/notes/NotesLocation.hpp"

#include "core/support/PathText.hpp"
#include "core/text/Whitespace.hpp"

#include <sys/stat.h>

namespace kelo {

std::string NotesLocation::defaultPath(std::string_view applicationSupport) {
    return std::string(applicationSupport) + "/Kelo/Notes";
}

NotesFolder NotesLocation::resolve(const std::optional<std::string>& userChoice, std::string_view defaultFolder,
                                   std::string_view home,
                                   const std::function<bool(const std::string&)>& directoryExists) {
    // Returned with no note, so a never-set or blank choice raises no warning.
    const NotesFolder fallback{std::string(defaultFolder), false, std::nullopt};
    if (!userChoice) return fallback;
    // Example: "  ~/Notas\n" trims to "~/Notas", and the next step turns it into home + "/Notas".
    std::string choice = text::trimmed(*userChoice, text::WhitespaceSet::whitespacesAndNewlines);
    if (choice.empty()) return fallback;
    choice = PathText::expandTilde(choice, home);
    // A NUL would cut the path short at the system call: never a folder of ours.
    const bool usable = choice.starts_with('/') && choice.find('\0') == std::string::npos;
    // An empty directoryExists function counts as a no, so the choice is rejected with the note.
    if (usable && directoryExists && directoryExists(choice)) return NotesFolder{choice, true, std::nullopt};
    return NotesFolder{std::string(defaultFolder), false, std::string(missingChoiceNote)};
}

bool NotesLocation::isExistingDirectory(const std::string& path) {
    struct stat info {};
    // The NUL test runs first because c_str() would end the path at the NUL. stat follows links,
    // so a link to a folder counts as a folder.
    return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string NotesLocation::displayPath(std::string_view path, std::string_view home) {
    return PathText::abbreviatingHome(path, home);
}

}  // namespace kelo
