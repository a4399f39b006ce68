#pragma once

// The history decoded over a whole parsed JSON document, the way the store
// read it before it streamed. Tests and fuzz targets check the streaming
// reader against it; the program itself does not use it.

#include "core/clipboard/ClipboardJSON.hpp"
#include "core/clipboard/ClipboardSnapshot.hpp"

#include <string_view>

namespace kelo::testing {

inline Expected<ClipboardSnapshot, ClipboardSnapshotError> decodeSnapshotDocument(std::string_view text) {
    const ClipboardSnapshotError corrupt{ClipboardSnapshotError::Kind::corrupt, 0};
    const auto document = ClipboardJSON::parse(text);
    if (!document || !document->is_object()) return Unexpected{corrupt};
    const nlohmann::json* versionValue = ClipboardJSON::member(*document, "version");
    const auto version = versionValue ? ClipboardJSON::wholeNumber(*versionValue) : std::nullopt;
    if (!version) return Unexpected{corrupt};
    if (*version > ClipboardSnapshot::currentVersion) {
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
    for (const auto& element : *items) {
        auto item = ClipboardItemJSON::decodeItem(element);
        if (!item) return Unexpected{corrupt};
        snapshot.items.push_back(std::move(*item));
    }
    return snapshot;
}

}  // namespace kelo::testing
