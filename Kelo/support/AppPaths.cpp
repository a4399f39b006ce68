#include "Kelo/support/AppPaths.hpp"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace kelo {

namespace {

std::filesystem::path home() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

// XDG says a relative value is invalid and must be ignored.
std::filesystem::path base(const char* variable, const char* fallbackUnderHome) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return home() / fallbackUnderHome;
}

}  // namespace

std::filesystem::path AppPaths::configDirectory() {
    return base("XDG_CONFIG_HOME", ".config") / "Kelo";
}
std::filesystem::path AppPaths::dataDirectory() {
    return base("XDG_DATA_HOME", ".local/share") / "Kelo";
}
std::filesystem::path AppPaths::cacheDirectory() {
    return base("XDG_CACHE_HOME", ".cache") / "Kelo";
}
std::filesystem::path AppPaths::defaultsFile() {
    return configDirectory() / "defaults.json";
}

}  // namespace kelo
