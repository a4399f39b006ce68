#include "Kelo/slack/SlackAXInspector.hpp"

#include "core/slack/LauncherCounter.hpp"
#include "core/slack/SlackDockMatcher.hpp"
#include "Kelo/platform/LauncherEntryWatcher.hpp"

namespace kelo {

SlackAXInspector::Result SlackAXInspector::inspect(const LauncherEntryReading& reading, bool slackRunning,
                                                   const NameLookup& nameOf) {
    Result result;
    SlackAXFacts& facts = result.facts;
    facts.trusted = reading.connected;
    facts.trustedWithOptions = reading.connected;
    facts.slackRunning = slackRunning;
    if (!reading.connected || !reading.busAnswered) return result;
    facts.dockProcessFound = true;
    facts.dockChildrenError = reading.subscribeError;
    if (reading.subscribeError != 0) return result;
    facts.dockChildrenCount = static_cast<int>(reading.entries.size());
    facts.listFound = true;
    facts.listCount = 1;

    for (const LauncherEntry& entry : reading.entries) {
        const std::optional<std::string> desktopID = LauncherCounter::desktopID(entry.appURI);
        if (!desktopID) continue;
        DockItemInfo item;
        item.title = nameOf ? nameOf(*desktopID).value_or("") : "";
        item.bundleID = LauncherCounter::bundleID(*desktopID);
        // A counter that would pass for Slack's by its name must come from Slack too.
        if (SlackDockMatcher::matchKind(item.title, item.bundleID) && entry.senderIsSlack != true) continue;
        item.statusLabel = LauncherCounter::label(entry.countText, entry.countVisible, entry.urgent);
        item.statusLabelError = item.statusLabel ? 0 : LauncherCounter::noValueCode;
        facts.dockItemNames.push_back(item.title + " [" + item.bundleID.value_or("sem bundle") + "]");
        result.items.push_back(std::move(item));
    }
    facts.itemCount = static_cast<int>(result.items.size());

    std::vector<std::string> titles;
    std::vector<std::optional<std::string>> bundleIDs;
    for (const DockItemInfo& item : result.items) {
        titles.push_back(item.title);
        bundleIDs.push_back(item.bundleID);
    }
    if (const auto match = SlackDockMatcher::pick(titles, bundleIDs)) {
        const DockItemInfo& slack = result.items[match->index];
        facts.slackItemFound = true;
        facts.slackMatchedBy = match->matchedBy;
        facts.statusLabelError = slack.statusLabelError;
        facts.statusLabelValue = slack.statusLabel;
    }
    return result;
}

AXProbeResult SlackAXInspector::probe(const LauncherEntryReading& reading) {
    if (!reading.connected) return AXProbeResult::noTarget();
    if (!reading.busAnswered) return AXProbeResult::other(AXProbeResult::cannotCompleteCode);
    return AXProbeResult::success();
}

}  // namespace kelo
