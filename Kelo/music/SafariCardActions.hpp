#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kelo {

// What the Safari help card does outside the Safari source; the application
// fills it in, tests script it.
struct SafariCardActions {
    // Kelo's identifier for the reset command and the steps; empty: the fixed fallback.
    std::string bundleID;
    // Opens a privacy pane of the system settings; absent where the desktop has
    // none, and then the card leaves its button out.
    std::function<void(std::string_view anchor)> openPrivacyPane;
    // Puts text on the clipboard as Kelo's own write (the history skips it).
    std::function<void(const std::string& text)> copyText;
};

}  // namespace kelo
