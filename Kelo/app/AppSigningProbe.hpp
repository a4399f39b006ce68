#pragma once

#include "core/app/CodesignOutputParser.hpp"
#include "core/app/SlackAXReportContext.hpp"

#include <optional>
#include <string>

namespace kelo {

// The detailed signature fields from codesign, read once and kept.
namespace AppSigningProbe {

struct Result {
    std::optional<CodesignDetails> details;
    std::optional<std::string> error;
    bool operator==(const Result&) const = default;
};

inline constexpr const char* codesignPath = "/usr/bin/codesign";

// Runs `codesign -dv --verbose=2 <bundle>` and parses its report (written to
// standard error). No codesign exists on Linux, so here this gives the
// could-not-run error. Blocks while it runs.
Result run(const std::string& codesign, const std::string& bundlePath);
Result run();
// The kept result, or the first run's. Two first callers may both run codesign;
// the last to finish leaves its result.
Result load();

}  // namespace AppSigningProbe

// The running copy's identity for the Slack reader's report. Off the main thread.
namespace AppIdentity {
// The running executable.
std::string bundlePath();
// The application's identifier, "?" when none is set.
std::string bundleID();
SlackAXReportContext context();
}  // namespace AppIdentity

}  // namespace kelo
