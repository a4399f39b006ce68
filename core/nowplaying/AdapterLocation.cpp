#include "core/nowplaying/AdapterLocation.hpp"

#include "core/nowplaying/SystemNowPlayingReport.hpp"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {

namespace {

std::string joined(const std::string& directory, std::string_view name) {
    if (!directory.empty() && directory.back() == '/') return directory + std::string(name);
    return directory + "/" + std::string(name);
}

std::optional<std::string> nonEmptyVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    return std::string(value);
}

}  // namespace

AdapterSearch AdapterSearch::fromEnvironment(std::string_view executablePath) {
    AdapterSearch search;
    const auto slash = executablePath.rfind('/');
    if (slash != std::string_view::npos) {
        search.executableDirectory = std::string(executablePath.substr(0, slash == 0 ? 1 : slash));
    }
    search.overrideDirectory = nonEmptyVariable(std::string(overrideVariable).c_str());
    search.home = nonEmptyVariable("HOME").value_or("");
    return search;
}

AdapterLocation AdapterLocation::locate(const AdapterSearch& search, const Probe& probe) {
    std::vector<std::string> candidates;
    if (search.executableDirectory && search.executableDirectory->starts_with('/')) {
        candidates.push_back(*search.executableDirectory);
    }
    if (search.overrideDirectory && search.overrideDirectory->starts_with('/')) {
        candidates.push_back(*search.overrideDirectory);
    }
    std::vector<std::string> searched;
    bool sawUnusable = false;
    for (const auto& directory : candidates) {
        searched.push_back(SystemNowPlayingReport::shortPath(directory, search.home));
        const std::string program = joined(directory, AdapterCommand::programName);
        switch (probe(program)) {
            case Entry::executable:
                return found(AdapterFiles{directory, program, {}});
            case Entry::notExecutable:
                sawUnusable = true;
                break;
            case Entry::missing:
                break;
        }
    }
    return missing(std::string(sawUnusable ? notExecutableReason : programMissingReason), std::move(searched));
}

AdapterLocation::Entry AdapterLocation::probeFileSystem(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Entry::missing;
    if (!S_ISREG(info.st_mode) || ::access(path.c_str(), X_OK) != 0) return Entry::notExecutable;
    return Entry::executable;
}

}  // namespace kelo
