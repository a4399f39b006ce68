#include "core/clipboard/ClipboardHistory.hpp"

#include "core/clipboard/ClipboardJSON.hpp"
#include "core/clipboard/ClipboardRetention.hpp"
#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <limits>

namespace kelo {

namespace {

ClipboardAddResult ignored(ClipboardIgnoreReason::Kind kind, std::string detail = {}) {
    return ClipboardAddResult{ClipboardAddResult::Kind::ignored, std::nullopt,
                              ClipboardIgnoreReason{kind, std::move(detail)}};
}

// A size against a limit that may be negative or as large as int64 allows.
bool exceeds(std::uint64_t size, std::int64_t limit) {
    return limit < 0 || size > static_cast<std::uint64_t>(limit);
}

std::int64_t incremented(std::int64_t count) {
    return count == std::numeric_limits<std::int64_t>::max() ? count : count + 1;
}

bool isTooLarge(const ClipboardContent& content, const ClipboardPolicy& policy) {
    if (const auto* text = content.asText()) {
        if (exceeds(text->size(), policy.maxItemBytes)) return true;
        if (policy.maxTextCharacters < 0) return true;
        return text::hasMoreGraphemesThan(*text, static_cast<std::size_t>(policy.maxTextCharacters));
    }
    if (const auto* image = content.asImage()) {
        return image->byteCount > policy.maxImageBytes || image->byteCount > policy.maxItemBytes;
    }
    std::uint64_t total = 0;
    for (const auto& path : *content.asFiles()) {
        total += path.size();
        if (exceeds(total, policy.maxItemBytes)) return true;
    }
    return false;
}

bool isEmpty(const ClipboardContent& content) {
    if (const auto* text = content.asText()) return text::isBlank(*text);
    if (const auto* files = content.asFiles()) return files->empty();
    return false;
}

}  // namespace

ClipboardHistory::ClipboardHistory(ClipboardPolicy policy, std::vector<ClipboardItem> items)
    : items(std::move(items)),
      policy(std::move(policy)) {
    applyLimit();
}

std::size_t ClipboardHistory::leadingPinnedCount() const {
    std::size_t count = 0;
    while (count < items.size() && items[count].isPinned) ++count;
    return count;
}

void ClipboardHistory::applyLimit() {
    std::stable_partition(items.begin(), items.end(), [](const ClipboardItem& item) { return item.isPinned; });
    const std::size_t pinned = leadingPinnedCount();
    const std::size_t keep = policy.limit <= 0 ? 0 : static_cast<std::size_t>(policy.limit);
    if (items.size() - pinned > keep) items.resize(pinned + keep);
}

void ClipboardHistory::insertAtTop(ClipboardItem item) {
    const std::size_t index = item.isPinned ? 0 : leadingPinnedCount();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
}

ClipboardAddResult ClipboardHistory::add(const ClipboardCandidate& candidate, const IDMaker& makeID) {
    using Kind = ClipboardIgnoreReason::Kind;
    if (isPaused) return ignored(Kind::paused);
    if (candidate.sourceBundleID && policy.isIgnored(candidate.sourceBundleID)) {
        return ignored(Kind::ignoredApp, *candidate.sourceBundleID);
    }
    for (const auto& type : candidate.pasteboardTypes) {
        if (policy.ignoredPasteboardTypes.count(type)) return ignored(Kind::concealedOrTransient, type);
    }
    if (isEmpty(candidate.content)) return ignored(Kind::emptyText);
    if (isTooLarge(candidate.content, policy)) return ignored(Kind::tooLarge);

    const std::string& fingerprint = candidate.content.fingerprint();
    const auto match = std::find_if(items.begin(), items.end(), [&](const ClipboardItem& item) {
        return item.content.fingerprint() == fingerprint;
    });
    if (match != items.end()) {
        ClipboardItem entry = std::move(*match);
        items.erase(match);
        entry.lastCopiedAt = candidate.date;
        entry.copyCount = incremented(entry.copyCount);
        if (candidate.sourceBundleID) entry.sourceBundleID = candidate.sourceBundleID;
        if (candidate.sourceAppName) entry.sourceAppName = candidate.sourceAppName;
        if (candidate.origin != ClipboardOrigin::copy) entry.origin = candidate.origin;
        ClipboardAddResult result{ClipboardAddResult::Kind::promoted, entry, std::nullopt};
        insertAtTop(std::move(entry));
        return result;
    }

    ClipboardItem entry(makeID(), candidate.content, candidate.date, candidate.sourceBundleID, candidate.sourceAppName,
                        false, candidate.origin);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(leadingPinnedCount()), entry);
    applyLimit();
    return ClipboardAddResult{ClipboardAddResult::Kind::added, std::move(entry), std::nullopt};
}

void ClipboardHistory::touch(const UUID& id, Date date) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const ClipboardItem& item) { return item.id == id; });
    if (found == items.end()) return;
    ClipboardItem entry = std::move(*found);
    items.erase(found);
    entry.lastCopiedAt = date;
    entry.copyCount = incremented(entry.copyCount);
    insertAtTop(std::move(entry));
}

void ClipboardHistory::togglePin(const UUID& id) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const ClipboardItem& item) { return item.id == id; });
    if (found == items.end()) return;
    found->isPinned = !found->isPinned;
    // The stable partition puts a new pin below the older ones and an unpinned
    // entry at the top of the unpinned group.
    applyLimit();
}

void ClipboardHistory::remove(const UUID& id) {
    std::erase_if(items, [&](const ClipboardItem& item) { return item.id == id; });
}

std::vector<ClipboardItem> ClipboardHistory::clear(bool includePinned) {
    std::vector<ClipboardItem> removed;
    if (includePinned) {
        removed.swap(items);
        return removed;
    }
    std::vector<ClipboardItem> kept;
    for (auto& item : items) (item.isPinned ? kept : removed).push_back(std::move(item));
    items = std::move(kept);
    return removed;
}

void ClipboardHistory::clearKeepingPinned(bool keepPinned) {
    if (!keepPinned) {
        items.clear();
        return;
    }
    std::erase_if(items, [](const ClipboardItem& item) { return !item.isPinned; });
}

bool ClipboardHistory::setVideoInfo(const UUID& id, std::optional<ClipboardVideoInfo> info) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const ClipboardItem& item) { return item.id == id; });
    if (found == items.end() || found->content.kind() != ClipboardContent::Kind::files) return false;
    found->videoInfo = std::move(info);
    return true;
}

std::set<std::string> ClipboardHistory::referencedBlobNames() const {
    std::set<std::string> names;
    for (const auto& item : items) {
        for (auto& name : item.allBlobNames()) names.insert(std::move(name));
    }
    return names;
}

std::int64_t ClipboardHistory::pinnedCount() const {
    return std::count_if(items.begin(), items.end(), [](const ClipboardItem& item) { return item.isPinned; });
}

void ClipboardHistory::setLimit(std::int64_t limit) {
    policy.limit = std::max<std::int64_t>(limit, 0);
    applyLimit();
}

void ClipboardHistory::setRetentionDays(std::int64_t days) {
    policy.retentionDays = ClipboardRetention::clamp(days);
}

std::vector<ClipboardItem> ClipboardHistory::search(std::string_view query) const {
    const std::string trimmed = text::trimmed(query);
    if (trimmed.empty()) return items;
    std::vector<ClipboardItem> found;
    for (const auto& item : items) {
        bool matches = false;
        if (const auto* text = item.content.asText()) {
            matches = text::containsFolded(*text, trimmed);
        } else if (const auto* paths = item.content.asFiles()) {
            matches = std::any_of(paths->begin(), paths->end(),
                                  [&](const std::string& path) { return text::containsFolded(path, trimmed); });
        } else {
            matches = item.sourceAppName && text::containsFolded(*item.sourceAppName, trimmed);
        }
        if (matches) found.push_back(item);
    }
    return found;
}

std::vector<ClipboardItem> ClipboardHistory::purgeExpired(Date now) {
    // The retention is one of the allowed periods; clamping again keeps the span small whatever was assigned.
    const auto span = std::chrono::seconds(ClipboardRetention::clamp(policy.retentionDays) * 86400);
    const Date cutoff = now.time_since_epoch() < Date::min().time_since_epoch() + span ? Date::min() : now - span;
    const auto expired = [&](const ClipboardItem& item) { return !item.isPinned && item.lastCopiedAt < cutoff; };
    if (std::none_of(items.begin(), items.end(), expired)) return {};
    std::vector<ClipboardItem> removed;
    std::vector<ClipboardItem> kept;
    for (auto& item : items) (expired(item) ? removed : kept).push_back(std::move(item));
    items = std::move(kept);
    return removed;
}

ClipboardPurgeOutcome ClipboardHistory::purgeExpiredSafely(Date now) {
    std::optional<Date> newest;
    for (const auto& item : items) {
        if (!newest || item.lastCopiedAt > *newest) newest = item.lastCopiedAt;
    }
    if (auto reason = ClipboardPurgeClock::skipReason(now, newest)) return ClipboardPurgeOutcome{{}, std::move(reason)};
    return ClipboardPurgeOutcome{purgeExpired(now), std::nullopt};
}

// MARK: JSON

nlohmann::ordered_json ClipboardHistoryJSON::encode(const ClipboardHistory& history) {
    nlohmann::ordered_json items = nlohmann::ordered_json::array();
    for (const auto& item : history.items) items.push_back(ClipboardItemJSON::encode(item));
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["items"] = std::move(items);
    out["policy"] = ClipboardPolicyJSON::encode(history.policy);
    return out;
}

Expected<ClipboardHistory, std::string> ClipboardHistoryJSON::decode(const nlohmann::json& object) {
    const nlohmann::json* items = ClipboardJSON::member(object, "items");
    const nlohmann::json* policy = ClipboardJSON::member(object, "policy");
    if (!items || !items->is_array() || !policy) return Unexpected{std::string("histórico incompleto")};
    ClipboardHistory history;
    auto decodedPolicy = ClipboardPolicyJSON::decode(*policy);
    if (!decodedPolicy) return Unexpected{decodedPolicy.error()};
    history.policy = std::move(*decodedPolicy);
    history.items.reserve(items->size());
    for (const auto& element : *items) {
        auto item = ClipboardItemJSON::decodeItem(element);
        if (!item) return Unexpected{item.error()};
        history.items.push_back(std::move(*item));
    }
    return history;
}

}  // namespace kelo
