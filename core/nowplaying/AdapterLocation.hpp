#pragma once

#include "core/nowplaying/AdapterFiles.hpp"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Where the adapter is looked for, in this order: the running executable's
// folder (a build puts it beside kelo), the install's helper folder
// (libexec/kelo, found from the executable's folder so an installed tree can
// be moved), then the folder a developer names in KELO_NOWPLAYING_ADAPTER_DIR.
// Only absolute folders count, so the working folder never decides which
// program runs.
struct AdapterSearch {
    static constexpr std::string_view overrideVariable = "KELO_NOWPLAYING_ADAPTER_DIR";

    std::optional<std::string> executableDirectory;
    std::optional<std::string> overrideDirectory;
    std::string home;  // for the folders as shown
    std::optional<std::string> installedDirectory = std::nullopt;

    // From the running executable's path, the install's helper folder as seen
    // from the executable's folder ("../libexec/kelo"; none: not looked for)
    // and this process's environment.
    static AdapterSearch fromEnvironment(std::string_view executablePath,
                                         std::string_view helperDirectoryFromExecutable = {});

    bool operator==(const AdapterSearch&) const = default;
};

// The result of looking for the adapter: its files, or why it is missing and
// every folder examined (home written "~").
struct AdapterLocation {
    enum class Kind { found, missing };
    // Which of the searched folders held it.
    enum class Place { besideExecutable, installed, overrideDirectory };
    // What the file system holds under one path.
    enum class Entry { missing, notExecutable, executable };
    using Probe = std::function<Entry(const std::string& path)>;

    static constexpr std::string_view programMissingReason = "programa kelo-nowplaying-adapter ausente";
    static constexpr std::string_view notExecutableReason =
        "kelo-nowplaying-adapter sem permissão de execução (rode make build de novo)";

    Kind kind = Kind::missing;
    AdapterFiles files;  // with `found`
    std::string reason;  // with `missing`
    std::vector<std::string> searched;  // with `missing`
    Place place = Place::besideExecutable;  // with `found`

    static AdapterLocation found(AdapterFiles files, Place place = Place::besideExecutable) {
        return {Kind::found, std::move(files), {}, {}, place};
    }
    static AdapterLocation missing(std::string reason, std::vector<std::string> searched) {
        return {Kind::missing, {}, std::move(reason), std::move(searched)};
    }
    bool isFound() const { return kind == Kind::found; }
    // The place as the diagnostics report names it.
    static std::string placeText(Place place);

    static AdapterLocation locate(const AdapterSearch& search, const Probe& probe);
    static AdapterLocation locate(const AdapterSearch& search) { return locate(search, probeFileSystem); }

    // A regular file (links followed) this process may execute.
    static Entry probeFileSystem(const std::string& path);

    bool operator==(const AdapterLocation&) const = default;
};

}  // namespace kelo
