#pragma once

#include "core/clipboard/ClipboardItem.hpp"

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

}  // namespace ClipboardBanners

}  // namespace kelo
