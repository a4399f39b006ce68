#pragma once

#include <filesystem>
#include <optional>
#include <QProcessEnvironment>
#include <string>
#include <utility>
#include <vector>

namespace kelo::testing {

// A private session for an end-to-end test: a fresh temporary folder with a
// home and the XDG config, data, cache and runtime folders in it. `enter()`
// points this process at them and drops the session-bus address;
// `childEnvironment()` does the same for a program the test starts. So nothing
// the test runs reaches the files or the session bus of the user running it.
// The destructor restores the variables and removes the folder.
class PrivateSession {
public:
    PrivateSession();
    ~PrivateSession();
    PrivateSession(const PrivateSession&) = delete;
    PrivateSession& operator=(const PrivateSession&) = delete;

    bool isValid() const { return !root_.empty(); }
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path home() const { return root_ / "home"; }
    std::filesystem::path config() const { return root_ / "config"; }
    std::filesystem::path data() const { return root_ / "data"; }
    std::filesystem::path cache() const { return root_ / "cache"; }
    std::filesystem::path runtime() const { return root_ / "runtime"; }

    // HOME, XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and XDG_RUNTIME_DIR
    // of this process point into the session; DBUS_SESSION_BUS_ADDRESS is unset.
    void enter();
    // This process's environment with the session's variables, without a session-bus address.
    QProcessEnvironment childEnvironment() const;

    // Every file and folder under `folder`, relative to it, sorted, each file
    // with its last write time (a folder's own time only follows its entries,
    // which the names show); empty when the folder does not exist.
    using Listing = std::vector<std::pair<std::string, std::filesystem::file_time_type>>;
    static Listing list(const std::filesystem::path& folder);

private:
    std::vector<std::pair<std::string, std::string>> variables() const;

    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace kelo::testing
