/*
 * Gathers candidate folders from the executable path and the environment, then probes each, in a
 * fixed order, for the adapter program. fromEnvironment takes the executable's folder, a helper
 * folder resolved lexically against it, the override variable and HOME. locate keeps only absolute
 * folders, asks the probe about the program path in each and returns the first executable one;
 * otherwise it returns a missing result listing every folder probed, whose reason tells whether
 * some candidate existed but could not run. probeFileSystem is the default probe, built on stat
 * and access.
 */
#include "core/nowplaying/AdapterLocation.hpp"

#include "core/nowplaying/SystemNowPlayingReport.hpp"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kelo {

namespace {

// Avoids a double slash: "/usr/bin/" gives "/usr/bin/kelo-nowplaying-adapter".
std::string joined(const std::string& directory, std::string_view name) {
    if (!directory.empty() && directory.back() == '/') return directory + std::string(name);
    return directory + "/" + std::string(name);
}

std::optional<std::string> nonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty are treated alike, so setting the override to "" disables it.
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

AdapterSearch AdapterSearch::fromEnvironment(std::string_view executablePath,
                                             std::string_view helperDirectoryFromExecutable) {
    AdapterSearch search;
    const auto slash = executablePath.rfind('/');
    if (slash != std::string_view::npos) {
        // An executable at the root, slash at 0, yields "/" rather than "". A path without a slash
        // leaves both the executable folder and the installed folder unset.
        search.executableDirectory = std::string(executablePath.substr(0, slash == 0 ? 1 : slash));
        if (!helperDirectoryFromExecutable.empty()) {
            // Lexically: the executable's own path has its links resolved already.
            const std::filesystem::path helpers =
                std::filesystem::path(*search.executableDirectory) / helperDirectoryFromExecutable;
            // "/usr/bin" joined with "../libexec/kelo" normalizes to "/usr/libexec/kelo"; an
            // absolute helper path replaces the base when joined.
            std::string normal = helpers.lexically_normal().string();
            // A trailing slash is dropped except on the root itself: "/usr/lib/kelo/" becomes
            // "/usr/lib/kelo".
            if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
            search.installedDirectory = std::move(normal);
        }
    }
    search.overrideDirectory = nonEmptyVariable(std::string(overrideVariable).c_str());
    search.home = nonEmptyVariable("HOME").value_or("");
    return search;
}

AdapterLocation AdapterLocation::locate(const AdapterSearch& search, const Probe& probe) {
    std::vector<std::pair<std::string, Place>> candidates;
    const auto consider = [&](const std::optional<std::string>& directory, Place place) {
        // Relative folders are dropped here, before probing, so they never appear in searched.
        if (directory && directory->starts_with('/')) candidates.emplace_back(*directory, place);
    };
    consider(search.executableDirectory, Place::besideExecutable);
    consider(search.installedDirectory, Place::installed);
    consider(search.overrideDirectory, Place::overrideDirectory);
    std::vector<std::string> searched;
    bool sawUnusable = false;
    for (const auto& [directory, place] : candidates) {
        // Each probed folder is recorded for the missing report, with the home folder shown as
        // "~".
        searched.push_back(SystemNowPlayingReport::shortPath(directory, search.home));
        const std::string program = joined(directory, AdapterCommand::programName);
        switch (probe(program)) {
            case Entry::executable:
                // The first executable hit wins, with the framework left empty.
                return found(AdapterFiles{directory, program, {}}, place);
            case Entry::notExecutable:
                // An unusable file does not stop the search; it only picks the reason if no later
                // folder has a usable program.
                sawUnusable = true;
                break;
            case Entry::missing:
                break;
        }
    }
    return missing(std::string(sawUnusable ? notExecutableReason : programMissingReason), std::move(searched));
}

std::string AdapterLocation::placeText(Place place) {
    switch (place) {
        case Place::besideExecutable:
            return "ao lado do executável";
        case Place::installed:
            return "libexec/kelo da instalação";
        case Place::overrideDirectory:
            return std::string(AdapterSearch::overrideVariable);
    }
    // Reached only for a value outside the enum.
    return {};
}

AdapterLocation::Entry AdapterLocation::probeFileSystem(const std::string& path) {
    struct stat info {};
    // stat follows links, and any failure counts as missing.
    if (::stat(path.c_str(), &info) != 0) return Entry::missing;
    // Directories and other non-regular entries, and files this process may not execute, count as
    // not executable.
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return Entry::notExecutable;
    return Entry::executable;
}

}  // namespace kelo
