#include "core/notes/NotesLocation.hpp"

#include "core/text/Whitespace.hpp"

#include <sys/stat.h>

namespace kelo {

std::string NotesLocation::defaultPath(std::string_view applicationSupport) {
    return std::string(applicationSupport) + "/Kelo/Notes";
}

NotesFolder NotesLocation::resolve(const std::optional<std::string>& userChoice, std::string_view defaultFolder,
                                   std::string_view home,
                                   const std::function<bool(const std::string&)>& directoryExists) {
    const NotesFolder fallback{std::string(defaultFolder), false, std::nullopt};
    if (!userChoice) return fallback;
    std::string choice = text::trimmed(*userChoice, text::WhitespaceSet::whitespacesAndNewlines);
    if (choice.empty()) return fallback;
    if (choice == "~") {
        choice = std::string(home);
    } else if (choice.starts_with("~/")) {
        choice = std::string(home) + choice.substr(1);
    }
    // A NUL would cut the path short at the system call: never a folder of ours.
    const bool usable = choice.starts_with('/') && choice.find('\0') == std::string::npos;
    if (usable && directoryExists && directoryExists(choice)) return NotesFolder{choice, true, std::nullopt};
    return NotesFolder{std::string(defaultFolder), false, std::string(missingChoiceNote)};
}

bool NotesLocation::isExistingDirectory(const std::string& path) {
    struct stat info {};
    return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string NotesLocation::displayPath(std::string_view path, std::string_view home) {
    // Only at a folder boundary: "/home/ana" must not turn "/home/anabela" into "~bela".
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.empty() || home == "/") return std::string(path);
    if (path == home) return "~";
    if (path.starts_with(home) && path[home.size()] == '/') return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

}  // namespace kelo
