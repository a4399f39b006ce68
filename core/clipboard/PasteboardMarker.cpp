/*
 * Finds which known marker types a pasteboard carries and whether any of them means the copy
 * should not be recorded; every marker skips recording except source and remoteClipboard.
 */
#include "core/clipboard/PasteboardMarker.hpp"

#include "core/support/EnumText.hpp"

#include <unordered_set>

namespace kelo {

std::optional<PasteboardMarker> pasteboardMarkerFromString(std::string_view text) {
    return enumFromString<PasteboardMarker>(text, allPasteboardMarkers);
}

bool shouldSkipRecording(PasteboardMarker marker) {
    return marker != PasteboardMarker::source && marker != PasteboardMarker::remoteClipboard;
}

std::vector<PasteboardMarker> PasteboardInspector::markers(const std::vector<std::string>& types) {
    // Views into types, used only within this call. Duplicate types collapse, so each marker is
    // found once, in allPasteboardMarkers order.
    const std::unordered_set<std::string_view> present(types.begin(), types.end());
    std::vector<PasteboardMarker> found;
    for (const PasteboardMarker marker : allPasteboardMarkers) {
        if (present.count(rawValue(marker))) found.push_back(marker);
    }
    return found;
}

bool PasteboardInspector::shouldSkip(const std::vector<std::string>& types) {
    for (const PasteboardMarker marker : markers(types)) {
        if (shouldSkipRecording(marker)) return true;
    }
    return false;
}

}  // namespace kelo
