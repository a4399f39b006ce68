/*
 * Works out which meeting notifications should be pending and what to change in the system's
 * pending list to get there. plan takes the eligible meetings from MeetingFilter, drops those past
 * the horizon or too close to alert, and builds one alert per meeting. It then orders the alerts,
 * removes repeated identifiers and applies the cap. diff compares that plan with the pending
 * identifiers. Both rely on identifier being deterministic, so the same meeting, start, lead,
 * title and link always give the same string.
 */
#include "core/agenda/MeetingAlertPlanner.hpp"

#include "core/agenda/MeetingBarSettings.hpp"
#include "core/agenda/MeetingFilter.hpp"
#include "core/agenda/MeetingTitleTruncator.hpp"
#include "core/support/Hashing.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

namespace kelo::MeetingAlertPlanner {

namespace {

// A notification has room for a longer title than the menu bar.
constexpr int alertTitleMaxChars = 40;

}  // namespace

std::vector<PlannedAlert> plan(const std::vector<MeetingSample>& samples, Date now, int leadMinutes, int maxPending,
                               double horizon) {
    // A negative cap becomes 0 and anything above 64 becomes 64, so maxPending 100 allows 64
    // alerts.
    const auto cap = static_cast<std::size_t>(std::clamp(maxPending, 0, systemPendingLimit));
    // A lead outside the settings' list becomes 5, so a lead of 3 plans alerts 300 s before the
    // start.
    const auto lead = static_cast<int>(MeetingBarSettings::clampLead(leadMinutes));
    // Every comparison with NaN is false, so a NaN horizon would never skip anything at the check
    // below. As 0, it keeps only starts at or before now, and the lead check then drops those.
    if (std::isnan(horizon)) horizon = 0;

    std::vector<PlannedAlert> alerts;
    for (const MeetingSample& sample : MeetingFilter::eligible(samples, now)) {
        // The link is dereferenced below for the provider name and the url.
        if (!sample.link) continue;
        // Seconds from now: no date arithmetic until the start is known to be well ahead.
        const double untilStart = secondsBetween(now, sample.start);
        if (untilStart > horizon) continue;
        // Written negated so a NaN difference is skipped too. With lead 5, a start 301 s away
        // leaves exactly 1 s and is skipped, while 301.5 s leaves 1.5 s and fires at now + 1.5 s.
        if (!(untilStart - lead * 60.0 > 1.0)) continue;  // the alert moment is past or under a second away
        alerts.push_back({identifier(sample, lead), sample.start - std::chrono::minutes(lead),
                          alertTitle(sample.title, lead), std::string(toString(sample.link->provider)),
                          sample.link->url});
    }
    // The identifier tie-break makes the order independent of input order, so equal fire dates
    // always come out the same way.
    std::stable_sort(alerts.begin(), alerts.end(), [](const PlannedAlert& a, const PlannedAlert& b) {
        if (a.fireDate != b.fireDate) return a.fireDate < b.fireDate;
        return a.identifier < b.identifier;
    });
    // Keeps the first alert for each identifier in sorted order.
    std::unordered_set<std::string> seen;
    std::vector<PlannedAlert> kept;
    for (PlannedAlert& alert : alerts) {
        // The cap is checked before the duplicate test, so repeated identifiers never use up a
        // slot. A cap of 0 returns an empty plan.
        if (kept.size() == cap) break;
        if (seen.insert(alert.identifier).second) kept.push_back(std::move(alert));
    }
    return kept;
}

Diff diff(const std::vector<std::string>& pending, const std::vector<PlannedAlert>& planned) {
    // The views point into planned, which outlives this call.
    std::unordered_set<std::string_view> plannedIDs;
    for (const PlannedAlert& alert : planned) plannedIDs.insert(alert.identifier);

    Diff result;
    std::unordered_set<std::string_view> owned;
    for (const std::string& id : pending) {
        if (!id.starts_with(identifierPrefix)) continue;
        owned.insert(id);
        // An owned identifier that appears twice in pending and is not planned is listed twice.
        if (!plannedIDs.contains(id)) result.remove.push_back(id);
    }
    // An alert is new when its identifier is not among the owned pending ones, and the planned
    // order is kept.
    for (const PlannedAlert& alert : planned) {
        if (!owned.contains(alert.identifier)) result.add.push_back(alert);
    }
    // Plain string order, so "kelo.meeting.0.0.5.0" comes before
    // "kelo.meeting.00000000.1.5.00000000", because '.' sorts before '0'.
    std::sort(result.remove.begin(), result.remove.end());
    return result;
}

std::string identifier(const MeetingSample& sample, int leadMinutes) {
    // duration_cast truncates toward zero: a start half a second before 1970 is "0", 1.5 s before is "-1".
    const auto startSeconds = std::chrono::duration_cast<std::chrono::seconds>(sample.start.time_since_epoch());
    // Title and url share the last hash, so a new title or link changes only that last part. A
    // meeting without a link hashes the title followed by "|" alone.
    const std::string linkPart = sample.title + "|" + (sample.link ? sample.link->url : std::string());
    return std::string(identifierPrefix) + StableHash::fnv1a(sample.id) + "." +
           text::formatInteger(startSeconds.count()) + "." + text::formatInteger(leadMinutes) + "." +
           StableHash::fnv1a(linkPart);
}

std::string alertTitle(std::string_view eventTitle, int leadMinutes) {
    // The truncator cuts the title to 40 characters, ellipsis included, before the Portuguese
    // suffix is added.
    return MeetingTitleTruncator::truncate(eventTitle, alertTitleMaxChars) + " começa em " +
           text::formatInteger(leadMinutes) + " min";
}

}  // namespace kelo::MeetingAlertPlanner
