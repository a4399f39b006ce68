/*
 * Converts between a live history and a snapshot of its version, save time, policy and items. It
 * serializes the snapshot to one JSON document whose members appear in a fixed order. Decoding
 * hands the whole text, as a single piece, to the streaming snapshot reader.
 */
#include "core/clipboard/ClipboardSnapshot.hpp"

#include "core/clipboard/ClipboardJSON.hpp"
#include "core/clipboard/ClipboardSnapshotReader.hpp"
#include "core/text/NumberText.hpp"

#include <utility>

namespace kelo {

std::string ClipboardSnapshotError::description() const {
    // Only newerVersion shows its number; the corrupt kind ignores the version field.
    if (kind == Kind::newerVersion) return "formato: newerVersion(" + text::formatInteger(version) + ")";
    return "formato: corrupt";
}

ClipboardSnapshot::ClipboardSnapshot(const ClipboardHistory& history, Date savedAt)
    : savedAt(savedAt),
      policy(history.policy),
      items(history.items) {}

ClipboardHistory ClipboardSnapshot::makeHistory() const {
    return ClipboardHistory(policy, items);
}

Expected<std::string, std::string> ClipboardSnapshot::encoded() const {
    nlohmann::ordered_json encodedItems = nlohmann::ordered_json::array();
    for (const auto& item : items) encodedItems.push_back(ClipboardItemJSON::encode(item));
    // ordered_json keeps insertion order, so the written bytes always list version, savedAt,
    // policy, items in this order.
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["version"] = version;
    document["savedAt"] = ClipboardJSON::dateString(savedAt);
    document["policy"] = ClipboardPolicyJSON::encode(policy);
    document["items"] = std::move(encodedItems);
    return ClipboardJSON::dump(document);
}

Expected<ClipboardSnapshot, ClipboardSnapshotError> ClipboardSnapshot::decode(std::string_view text) {
    ClipboardTextPieces source(text);
    return ClipboardSnapshotReader::read(source);
}

}  // namespace kelo
