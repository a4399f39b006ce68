/*
 * Records the Dock and window-manager windows at each sample as timestamped snapshots with a
 * rounded signature. Only distinct consecutive sets are kept, newest first, within a fixed
 * capacity.
 */
#include "core/shell/MissionControlSnapshotLog.hpp"

#include "core/shell/ScreenDebugFormatter.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

#include <algorithm>

namespace kelo {

namespace {

std::string roundedText(double value) {
    const auto whole = roundedInt64(value);
    return whole ? text::formatInteger(*whole) : std::string(ScreenDebugFormatter::missing);
}

}  // namespace

// The signature reads this->windows because the parameter has already been moved from; windows
// must stay declared before signature.
MissionControlSnapshot::MissionControlSnapshot(Date time, std::vector<MissionControlWindow> windows)
    : time(time),
      windows(std::move(windows)),
      signature(MissionControlSnapshot::signatureOf(this->windows)) {}

std::string MissionControlSnapshot::signatureOf(const std::vector<MissionControlWindow>& windows) {
    std::vector<std::string> parts;
    for (const MissionControlWindow& w : windows) {
        // Other owners and off-screen windows do not enter the signature, so changes to them never
        // add an entry.
        if (!w.isOnScreen || !(w.isDock() || w.isWindowManager())) continue;
        parts.push_back(w.ownerName + "|" + text::formatInteger(w.layer) + "|" + roundedText(w.bounds.minX()) + "," +
                        roundedText(w.bounds.minY()) + "," + roundedText(w.bounds.width()) + "," +
                        roundedText(w.bounds.height()));
    }
    return text::join(parts, ";");
}

MissionControlSnapshotLog::MissionControlSnapshotLog(int capacity) : capacity(std::max(1, capacity)) {}

bool MissionControlSnapshotLog::record(const std::vector<MissionControlWindow>& windows, Date at) {
    MissionControlSnapshot snapshot(at, windows);
    // Only the newest entry is compared, so a set that matches an older entry is recorded again.
    if (!entries.empty() && entries.front().signature == snapshot.signature) return false;
    entries.insert(entries.begin(), std::move(snapshot));
    // Entries past the capacity are dropped from the back, where the oldest are.
    if (entries.size() > static_cast<std::size_t>(capacity)) {
        entries.erase(entries.begin() + capacity, entries.end());
    }
    return true;
}

}  // namespace kelo
