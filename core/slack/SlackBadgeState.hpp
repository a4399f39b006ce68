#pragma once

#include "core/slack/DockBadge.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One inspection of Slack's launcher badge condensed into what the tab shows.
struct SlackBadgeState {
    // In the order the checks of evaluate() reach them, the badge first.
    enum class Kind {
        count,
        dot,
        unknownMark,
        readFailed,
        needsAccessibility,
        slackNotRunning,
        dockUnreadable,
        slackNotInDock,
        noBadge,
    };

    Kind kind = Kind::noBadge;
    std::int64_t value = 0;  // count
    bool capped = false;  // count
    std::string label;  // dot, unknownMark
    int code = 0;  // readFailed

    static SlackBadgeState count(std::int64_t value, bool capped) { return {Kind::count, value, capped, {}, 0}; }
    static SlackBadgeState dot(std::string label) { return {Kind::dot, 0, false, std::move(label), 0}; }
    static SlackBadgeState unknownMark(std::string label) { return {Kind::unknownMark, 0, false, std::move(label), 0}; }
    static SlackBadgeState readFailed(int code) { return {Kind::readFailed, 0, false, {}, code}; }
    static SlackBadgeState needsAccessibility() { return {Kind::needsAccessibility, 0, false, {}, 0}; }
    static SlackBadgeState slackNotRunning() { return {Kind::slackNotRunning, 0, false, {}, 0}; }
    static SlackBadgeState dockUnreadable() { return {Kind::dockUnreadable, 0, false, {}, 0}; }
    static SlackBadgeState slackNotInDock() { return {Kind::slackNotInDock, 0, false, {}, 0}; }
    static SlackBadgeState noBadge() { return {}; }

    // The first check that applies decides: trust, Slack running, any items,
    // Slack's item, the label's read error, then the label itself. A
    // `labelError` of 0 is a successful read.
    static SlackBadgeState evaluate(bool accessibilityTrusted, bool slackRunning, int dockItemCount,
                                    bool slackItemFound, std::optional<std::string_view> rawBadge,
                                    std::optional<int> labelError);

    // A parsed label as a state: a mark is a dot when it looks like one.
    static SlackBadgeState fromBadge(const DockBadge& badge);

    // The codes a missing badge reads as (noValue, attributeUnsupported).
    static bool isNormalNoBadgeError(int code);

    // The one line the tab shows.
    std::string message() const;
    // What the user can do about it, in order.
    std::vector<std::string> steps() const;

    std::int64_t unreadCount() const { return kind == Kind::count ? value : 0; }
    bool hasUnread() const { return kind == Kind::dot || (kind == Kind::count && value > 0); }

    bool operator==(const SlackBadgeState& other) const;
};

}  // namespace kelo
