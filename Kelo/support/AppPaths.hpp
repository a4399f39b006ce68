#pragma once

#include <filesystem>

namespace kelo::AppPaths {

// Kelo's folders under the XDG base directories (each ends in "Kelo"):
// settings in $XDG_CONFIG_HOME, user data in $XDG_DATA_HOME, caches in $XDG_CACHE_HOME.
std::filesystem::path configDirectory();
std::filesystem::path dataDirectory();
std::filesystem::path cacheDirectory();

// The document that holds the user defaults.
std::filesystem::path defaultsFile();

}  // namespace kelo::AppPaths
