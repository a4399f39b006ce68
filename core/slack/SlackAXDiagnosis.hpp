#pragma once

#include "core/app/AppLocationClassifier.hpp"
#include "core/slack/SlackAXFacts.hpp"
#include "core/slack/SlackAXStep.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The first link that broke, in the order the links are followed.
enum class SlackAXCause {
    notTrusted,
    trustedButDockRefuses,
    dockNotFound,
    dockUnreadable,
    dockListMissing,
    slackNotRunning,
    slackNotInDock,
    noBadgeAttribute,
    labelReadFailed,
    ok,
};

// Turns the facts of one inspection into the six links with what broke,
// a verdict and what to do about it.
namespace SlackAXDiagnosis {

// Always six steps, in order. Texts from other programs (item names, the
// label) are shown with ill-formed UTF-8 repaired and control characters as
// their visible pictures, so each step stays one line.
std::vector<SlackAXStep> steps(const SlackAXFacts& facts);

SlackAXCause cause(const SlackAXFacts& facts);

std::string verdictText(SlackAXCause cause);

// Advice for the cause, then the location's warning; none for `ok`.
std::optional<std::string> guidance(SlackAXCause cause, AppLocation location, std::string_view stablePath);

}  // namespace SlackAXDiagnosis

}  // namespace kelo
