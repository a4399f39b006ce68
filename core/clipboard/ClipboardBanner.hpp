#pragma once

#include "core/clipboard/ClipboardItem.hpp"
#include "core/clipboard/ClipboardSummary.hpp"

#include <optional>
#include <string>

namespace kelo {

// A short message on the Clipboard tab and how long it stays.
struct ClipboardBanner {
    std::string text;
    double seconds = 4;
    bool operator==(const ClipboardBanner&) const = default;
};

namespace ClipboardBanners {

// An image entry copied back whose stored image cannot be read.
ClipboardBanner imageNotOnDisk();
// A file entry copied back whose files are all gone.
ClipboardBanner fileNotFound();
// On the clipboard, but Kelo may not post keys: the user pastes. Text (and a
// plain-text paste) says it went as plain text; images and files do not.
ClipboardBanner askToPaste(ClipboardContent::Kind kind);
// A plain-text paste that found nothing with a text form.
ClipboardBanner noPlainText();
// The simulated paste keys could not be made.
ClipboardBanner pasteKeysFailed();

// The line that stays on the tab while the history does not reach the disk
// the usual way: kept only in memory (why), waiting for the keyring's answer,
// or started anew after the old file was set aside (why, and where it is).
// Nothing while the history is written as it should be.
std::optional<std::string> storage(const ClipboardStorageStatus& status, bool waitingForKeyring,
                                   const std::string& setAsidePath);

}  // namespace ClipboardBanners

}  // namespace kelo
