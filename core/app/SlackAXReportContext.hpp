#pragma once

#include "core/app/AppLocationClassifier.hpp"
#include "core/app/CodesignOutputParser.hpp"

#include <optional>
#include <string>

namespace kelo {

// The identity of the running copy, as the Slack reader's diagnosis prints it.
struct SlackAXReportContext {
    std::string bundlePath;
    std::string bundleID;
    AppLocation location = AppLocation::other;
    std::optional<CodesignDetails> signing;
    std::optional<std::string> signingError;

    bool operator==(const SlackAXReportContext&) const = default;
};

}  // namespace kelo
