/*
 * Creates a throwaway folder tree for a test session and redirects environment variables into it.
 * The constructor makes the root with mkdtemp under TMPDIR or /tmp, then five subfolders; if
 * mkdtemp fails, root_ stays empty and isValid() is false. enter() records each variable's earlier
 * value in saved_ before overwriting it, and the destructor replays saved_ in reverse before
 * deleting the tree. childEnvironment() builds the same settings for a child process without
 * changing this one; list() takes a sorted snapshot of a folder for comparisons.
 */
#include "Kelo/testing/PrivateSession.hpp"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace kelo::testing {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSessionBus = "DBUS_SESSION_BUS_ADDRESS";

fs::path temporaryBase() {
    // Only an absolute TMPDIR is used; an empty or relative one falls back to /tmp.
    if (const char* tmp = std::getenv("TMPDIR"); tmp && *tmp == '/') return tmp;
    return "/tmp";
}

std::optional<std::string> variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    // Keeps "unset" apart from "set to empty", so the destructor can unset a variable that was
    // never there.
    return value ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace

PrivateSession::PrivateSession() {
    std::string pattern = (temporaryBase() / "kelo-session-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place in the string's buffer; on failure the constructor
    // returns with root_ empty.
    if (!mkdtemp(pattern.data())) return;
    root_ = pattern;
    std::error_code error;
    // Errors are collected in `error` and ignored, so a folder that could not be created simply
    // does not exist.
    for (const auto& folder : {home(), config(), data(), cache(), runtime()}) fs::create_directory(folder, error);
    // The runtime folder is the owner's alone, as the XDG rules ask.
    fs::permissions(runtime(), fs::perms::owner_all, fs::perm_options::replace, error);
}

PrivateSession::~PrivateSession() {
    // Reverse order matters when a name was saved more than once, as after two enter() calls: the
    // oldest value is restored last and wins.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second) {
            setenv(it->first.c_str(), it->second->c_str(), 1);
        } else {
            unsetenv(it->first.c_str());
        }
    }
    // An invalid session still restores variables but has no folder to delete.
    if (root_.empty()) return;
    std::error_code error;
    fs::remove_all(root_, error);
}

std::vector<std::pair<std::string, std::string>> PrivateSession::variables() const {
    return {{"HOME", home().string()},
            {"XDG_CONFIG_HOME", config().string()},
            {"XDG_DATA_HOME", data().string()},
            {"XDG_CACHE_HOME", cache().string()},
            {"XDG_RUNTIME_DIR", runtime().string()}};
}

void PrivateSession::enter() {
    for (const auto& [name, value] : variables()) {
        // The old value is saved before setenv replaces it.
        saved_.emplace_back(name, variable(name));
        setenv(name.c_str(), value.c_str(), 1);
    }
    // The bus address is saved like the others, so the destructor puts it back.
    saved_.emplace_back(kSessionBus, variable(kSessionBus));
    unsetenv(kSessionBus);
}

QProcessEnvironment PrivateSession::childEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : variables()) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    environment.remove(kSessionBus);
    return environment;
}

PrivateSession::Listing PrivateSession::list(const fs::path& folder) {
    Listing listing;
    std::error_code error;
    // A missing path, or one that is not a folder, gives an empty listing.
    if (!fs::is_directory(folder, error)) return listing;
    // Iteration stops at the first error and keeps what it gathered up to that point.
    for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        // Folders, and files whose time cannot be read, keep a default-constructed time.
        fs::file_time_type time{};
        std::error_code fileError;
        if (it->is_regular_file(fileError)) {
            const auto written = fs::last_write_time(it->path(), fileError);
            if (!fileError) time = written;
        }
        listing.emplace_back(fs::relative(it->path(), folder).string(), time);
    }
    // Sorting by name, then time, makes two listings comparable whatever order the directory
    // yields.
    std::sort(listing.begin(), listing.end());
    return listing;
}

}  // namespace kelo::testing
