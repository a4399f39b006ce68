#pragma once

#include "core/clipboard/ClipboardItem.hpp"
#include "core/clipboard/ClipboardPolicy.hpp"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kelo {

// Why a candidate was not recorded.
struct ClipboardIgnoreReason {
    enum class Kind { ignoredApp, concealedOrTransient, emptyText, tooLarge, paused };
    Kind kind = Kind::paused;
    std::string detail;  // the bundle identifier (ignoredApp) or the pasteboard type (concealedOrTransient)
    bool operator==(const ClipboardIgnoreReason&) const = default;
};

// What add() did with a candidate.
struct ClipboardAddResult {
    enum class Kind { added, promoted, ignored };
    Kind kind = Kind::ignored;
    std::optional<ClipboardItem> item;  // added: the new entry; promoted: the entry after its update
    std::optional<ClipboardIgnoreReason> reason;  // ignored
    bool operator==(const ClipboardAddResult&) const = default;
};

// What a guarded purge did.
struct ClipboardPurgeOutcome {
    std::vector<ClipboardItem> removed;
    std::optional<std::string> skippedReason;
    bool operator==(const ClipboardPurgeOutcome&) const = default;
};

// The ordered history: pinned entries first, at most `policy.limit` unpinned
// ones, a repeated copy folded into its entry. Every operation is a linear
// pass; each content carries its fingerprint, so the duplicate search hashes nothing.
struct ClipboardHistory {
    using IDMaker = std::function<UUID()>;

    std::vector<ClipboardItem> items;
    ClipboardPolicy policy;
    bool isPaused = false;  // never stored

    ClipboardHistory() = default;
    // Applies the limit.
    ClipboardHistory(ClipboardPolicy policy, std::vector<ClipboardItem> items);

    // Records, folds or refuses a copy. `makeID` names a new entry (random by default).
    ClipboardAddResult add(const ClipboardCandidate& candidate, const IDMaker& makeID = UUID::random);
    // An entry copied back: last-copied date, count + 1, to the top of its group.
    void touch(const UUID& id, Date date);
    void togglePin(const UUID& id);
    void remove(const UUID& id);
    std::vector<ClipboardItem> clear(bool includePinned);
    void clearKeepingPinned(bool keepPinned);
    bool setVideoInfo(const UUID& id, std::optional<ClipboardVideoInfo> info);
    std::set<std::string> referencedBlobNames() const;
    std::int64_t pinnedCount() const;
    void setLimit(std::int64_t limit);
    void setRetentionDays(std::int64_t days);
    // Entries whose text, paths or (for images) source application contain the trimmed query.
    std::vector<ClipboardItem> search(std::string_view query) const;

    // Expiry by age: unpinned entries last copied before now − retention.
    std::vector<ClipboardItem> purgeExpired(Date now);
    // The same, unless the clock looks wrong (ClipboardPurgeClock).
    ClipboardPurgeOutcome purgeExpiredSafely(Date now);

    bool operator==(const ClipboardHistory&) const = default;

private:
    void applyLimit();
    void insertAtTop(ClipboardItem item);
    std::size_t leadingPinnedCount() const;
};

// The history's own stored form ({"items": […], "policy": {…}}); reading
// needs both keys, leaves the history unpaused and does not apply the limit.
namespace ClipboardHistoryJSON {
nlohmann::ordered_json encode(const ClipboardHistory& history);
Expected<ClipboardHistory, std::string> decode(const nlohmann::json& object);
}  // namespace ClipboardHistoryJSON

}  // namespace kelo
