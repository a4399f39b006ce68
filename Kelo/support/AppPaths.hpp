#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace kelo {

// Where Kelo keeps its files. `main` takes them from the user's XDG base
// folders (AppPaths::userFolders) and hands them to the program; end-to-end
// tests hand private ones. Nothing below the composition root reads the
// environment for a folder.
struct AppFolders {
    std::filesystem::path config;  // settings
    std::filesystem::path data;  // the user's own data
    std::filesystem::path cache;  // what can be made again
    std::filesystem::path autostart;  // the desktop's autostart entries (the login item's)
    // The user's runtime folder ($XDG_RUNTIME_DIR: private, emptied at logout); none when unset.
    std::optional<std::filesystem::path> runtime;

    // The document that holds the user defaults.
    std::filesystem::path defaultsFile() const { return config / "defaults.json"; }

    bool operator==(const AppFolders&) const = default;
};

// The user's own folders that Kelo reads (never writes): the home folder and
// the XDG user directories for pictures and the desktop.
struct UserDirectories {
    std::filesystem::path home;
    // None when the desktop names no pictures folder.
    std::optional<std::filesystem::path> pictures;
    std::filesystem::path desktop;

    bool operator==(const UserDirectories&) const = default;
};

namespace AppPaths {

// Kelo's folders under the XDG base directories (each ends in "Kelo"):
// settings in $XDG_CONFIG_HOME, user data in $XDG_DATA_HOME, caches in $XDG_CACHE_HOME.
std::filesystem::path configDirectory();
std::filesystem::path dataDirectory();
std::filesystem::path cacheDirectory();
// $XDG_CONFIG_HOME/autostart, shared with every other program that starts at login.
std::filesystem::path autostartDirectory();

// Kelo's folders under the given XDG base folders.
AppFolders under(const std::filesystem::path& configHome, const std::filesystem::path& dataHome,
                 const std::filesystem::path& cacheHome);
// This user's folders, read from the environment now.
AppFolders userFolders();
// This user's home, pictures and desktop folders ($HOME and the XDG user
// directories of user-dirs.dirs, with their usual defaults), read now.
UserDirectories userDirectories();

// The desktop's "applications" folders, most important first:
// $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share) with "applications". Relative entries are ignored.
std::vector<std::filesystem::path> applicationDirectories();
// The folders of $PATH, absolute ones only, in order.
std::vector<std::filesystem::path> executableDirectories();

// Whether the program at `executable` runs from an install: the launcher
// entry an install puts beside it (`launcherEntryFromExecutable`, seen from
// the executable's folder: "../share/applications/app.kelo.Kelo.desktop") is
// a file. A build folder has none.
bool runsInstalled(const std::filesystem::path& executable, const std::filesystem::path& launcherEntryFromExecutable);

}  // namespace AppPaths

}  // namespace kelo
