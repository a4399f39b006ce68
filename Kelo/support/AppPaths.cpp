/*
 * Resolves Kelo's folders from the XDG base-directory variables, falling back to folders under the
 * home folder, and lists the application and executable search folders from colon-separated
 * variables. `home()` and `base()` feed `under`, which names the Kelo folders. Each accessor
 * rereads the environment through `userFolders`, so its result follows the environment at the time
 * of the call.
 */
#include "Kelo/support/AppPaths.hpp"

#include <cstdlib>
#include <pwd.h>
#include <QStandardPaths>
#include <string>
#include <system_error>
#include <unistd.h>

namespace kelo {

namespace {

// Uses `$HOME` when it is non-empty, then the current user's password-database home, and finally
// `/tmp`.
std::filesystem::path home() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// XDG says a relative value is invalid and must be ignored.
std::filesystem::path base(const char* variable, const char* fallbackUnderHome) {
    // Only values starting with '/' are taken. An empty or relative value falls back, for example
    // `relative/path` becomes `<home>/.local/share`.
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return home() / fallbackUnderHome;
}

}  // namespace

AppFolders AppPaths::under(const std::filesystem::path& configHome, const std::filesystem::path& dataHome,
                           const std::filesystem::path& cacheHome) {
    // The autostart folder sits beside the Kelo folder in the config home, not inside it.
    // `runtime` is left empty for `userFolders` to fill.
    return {configHome / "Kelo", dataHome / "Kelo", cacheHome / "Kelo", configHome / "autostart", std::nullopt};
}

AppFolders AppPaths::userFolders() {
    AppFolders folders = under(base("XDG_CONFIG_HOME", ".config"), base("XDG_DATA_HOME", ".local/share"),
                               base("XDG_CACHE_HOME", ".cache"));
    // Set only for an absolute value, so a relative or empty one leaves `runtime` as nullopt.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') folders.runtime = runtime;
    return folders;
}

namespace {

// The absolute parts of a colon-separated list.
std::vector<std::filesystem::path> absoluteParts(const std::string& list) {
    std::vector<std::filesystem::path> parts;
    std::size_t start = 0;
    // `<=` lets the part after the last colon, including an empty one, still be visited. For
    // "/a::b" the parts are "/a", "" and "b", and only "/a" is kept.
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        const std::string part = list.substr(start, end - start);
        if (!part.empty() && part.front() == '/') parts.emplace_back(part);
        // After the last part, `end` is the list size, so `start` goes past it and the loop ends.
        start = end + 1;
    }
    return parts;
}

}  // namespace

std::vector<std::filesystem::path> AppPaths::applicationDirectories() {
    std::vector<std::filesystem::path> folders{base("XDG_DATA_HOME", ".local/share") / "applications"};
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    // An unset or empty `XDG_DATA_DIRS` uses the default list. The user's own folder is always
    // first.
    for (const auto& dir : absoluteParts(dirs && *dirs ? dirs : "/usr/local/share:/usr/share")) {
        folders.push_back(dir / "applications");
    }
    return folders;
}

std::vector<std::filesystem::path> AppPaths::executableDirectories() {
    const char* path = std::getenv("PATH");
    return absoluteParts(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
}

bool AppPaths::runsInstalled(const std::filesystem::path& executable,
                             const std::filesystem::path& launcherEntryFromExecutable) {
    // A relative executable or an empty entry answers false without touching the filesystem.
    if (!executable.is_absolute() || launcherEntryFromExecutable.empty()) return false;
    std::error_code ec;
    // `lexically_normal` folds the "..", and the error_code overload turns a failed check into
    // false. A directory at that path is not a regular file, so it also gives false.
    return std::filesystem::is_regular_file((executable.parent_path() / launcherEntryFromExecutable).lexically_normal(),
                                            ec);
}

std::filesystem::path AppPaths::configDirectory() {
    return userFolders().config;
}
std::filesystem::path AppPaths::dataDirectory() {
    return userFolders().data;
}
std::filesystem::path AppPaths::cacheDirectory() {
    return userFolders().cache;
}
std::filesystem::path AppPaths::autostartDirectory() {
    return userFolders().autostart;
}

UserDirectories AppPaths::userDirectories() {
    UserDirectories folders;
    folders.home = home();
    // Qt reads user-dirs.dirs, falling back to ~/Pictures and ~/Desktop.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty()) folders.pictures = pictures.toStdString();
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Pictures stays nullopt when Qt names none, while the desktop falls back to `<home>/Desktop`.
    folders.desktop = desktop.isEmpty() ? folders.home / "Desktop" : std::filesystem::path(desktop.toStdString());
    return folders;
}

}  // namespace kelo
