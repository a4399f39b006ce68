#pragma once

#include "core/app/SlackAXReportContext.hpp"
#include "core/slack/SlackAXFacts.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The Slack diagnosis as text, one entry per line.
namespace SlackAXReport {

// The full report the tab shows and copies: when it was checked ("HH:mm:ss"
// in the ICU zone `timeZoneID`, "" for the machine's), which copy of Kelo, the
// six steps, the verdict and what to do.
std::vector<std::string> render(const SlackAXFacts& facts, const SlackAXReportContext& context,
                                std::optional<Date> checkedAt, std::string_view timeZoneID);

// The short form for the tab's technical details: the copy, its warning, the
// first failed step and the verdict.
std::vector<std::string> summary(const SlackAXFacts& facts, const SlackAXReportContext& context);

}  // namespace SlackAXReport

}  // namespace kelo
