#pragma once

#include "core/app/AXProbeResult.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace kelo::SystemPermissions {

// The permission operations many features share. Stateless.

// No settings application here has privacy panes to open at an anchor: the
// grant is the X11 session itself. Does nothing; the texts that would send the
// user to a pane name the X11 session instead.
void openPrivacyPane(std::string_view anchor);
// False here: views leave out the buttons that would open a pane.
bool canOpenPrivacyPanes();

// The words for an automation permission status code: "permitido (0)", ..., "código -1700".
std::string describe(std::int32_t automationStatus);

// The session's static answer, without any prompt (none exists here).
bool isProcessTrusted();
// The real call against the window manager. Blocks for up to 1.5 s: never on the main thread.
AXProbeResult accessibilityProbe();

}  // namespace kelo::SystemPermissions
