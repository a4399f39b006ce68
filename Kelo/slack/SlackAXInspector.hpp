#pragma once

#include "core/app/AXProbeResult.hpp"
#include "core/slack/SlackAXFacts.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

struct LauncherEntryReading;

// One launcher counter as the Slack diagnosis sees it.
struct DockItemInfo {
    // The Name of the program's desktop entry; empty without one.
    std::string title;
    // The desktop id without ".desktop".
    std::optional<std::string> bundleID;
    // The badge: the count's decimal text, "•" for urgent only, else none.
    std::optional<std::string> statusLabel;
    // 0 with a label, noValue (-25212) without.
    int statusLabelError = 0;
    bool operator==(const DockItemInfo&) const = default;
};

// Turns one reading of the launcher counters into the facts of the Slack
// diagnosis, link by link: the session bus stands for the trust check, the
// bus daemon for the Dock process, the subscription for its list and each
// counter for one of its items.
namespace SlackAXInspector {

struct Result {
    SlackAXFacts facts;
    std::vector<DockItemInfo> items;
    bool operator==(const Result&) const = default;
};

// The Name to show for a desktop id ("slack.desktop"); none without one.
using NameLookup = std::function<std::optional<std::string>(const std::string& desktopID)>;

Result inspect(const LauncherEntryReading& reading, bool slackRunning, const NameLookup& nameOf);

// The real call the access check stands on: success when the bus daemon
// answered, noTarget without a bus, other(-25204) when it did not answer in time.
AXProbeResult probe(const LauncherEntryReading& reading);

}  // namespace SlackAXInspector

}  // namespace kelo
