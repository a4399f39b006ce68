#include "core/clipboard/ClipboardSnapshot.hpp"

#include "core/clipboard/ClipboardJSON.hpp"
#include "core/text/NumberText.hpp"

namespace kelo {

std::string ClipboardSnapshotError::description() const {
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
    nlohmann::ordered_json document = nlohmann::ordered_json::object();
    document["version"] = version;
    document["savedAt"] = ClipboardJSON::dateString(savedAt);
    document["policy"] = ClipboardPolicyJSON::encode(policy);
    document["items"] = std::move(encodedItems);
    return ClipboardJSON::dump(document);
}

Expected<ClipboardSnapshot, ClipboardSnapshotError> ClipboardSnapshot::decode(std::string_view text) {
    const ClipboardSnapshotError corrupt{ClipboardSnapshotError::Kind::corrupt, 0};
    const auto document = ClipboardJSON::parse(text);
    if (!document || !document->is_object()) return Unexpected{corrupt};
    const nlohmann::json* versionValue = ClipboardJSON::member(*document, "version");
    const auto version = versionValue ? ClipboardJSON::wholeNumber(*versionValue) : std::nullopt;
    if (!version) return Unexpected{corrupt};
    if (*version > currentVersion) {
        return Unexpected{ClipboardSnapshotError{ClipboardSnapshotError::Kind::newerVersion, *version}};
    }

    ClipboardSnapshot snapshot;
    snapshot.version = *version;
    const nlohmann::json* savedAt = ClipboardJSON::member(*document, "savedAt");
    const auto savedAtDate = savedAt ? ClipboardJSON::date(*savedAt) : std::nullopt;
    if (!savedAtDate) return Unexpected{corrupt};
    snapshot.savedAt = *savedAtDate;

    const nlohmann::json* policy = ClipboardJSON::member(*document, "policy");
    if (!policy) return Unexpected{corrupt};
    auto decodedPolicy = ClipboardPolicyJSON::decode(*policy);
    if (!decodedPolicy) return Unexpected{corrupt};
    snapshot.policy = std::move(*decodedPolicy);

    const nlohmann::json* items = ClipboardJSON::member(*document, "items");
    if (!items || !items->is_array()) return Unexpected{corrupt};
    snapshot.items.reserve(items->size());
    for (const auto& element : *items) {
        auto item = ClipboardItemJSON::decodeItem(element);
        if (!item) return Unexpected{corrupt};
        snapshot.items.push_back(std::move(*item));
    }
    return snapshot;
}

}  // namespace kelo
