#pragma once

#include "core/shell/ScreenMetrics.hpp"
#include "core/support/Geometry.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelo {

// One screen as the toolkit lists it, read once (y-up space, points).
struct KeloScreen {
    // The window server's number for the display; none when the screen cannot be tied to one.
    std::optional<std::uint32_t> displayID;
    std::string localizedName;
    Rect frame;
    Rect visibleFrame;
    EdgeInsets safeAreaInsets;
    std::optional<Rect> auxiliaryTopLeftArea;
    std::optional<Rect> auxiliaryTopRightArea;
    double backingScaleFactor = 1;
    // The toolkit's own name of the screen, to find its screen object again.
    std::string platformName;

    // `statusBarThickness` is the system status bar's, when the system has one.
    ScreenMetrics metrics(std::optional<double> statusBarThickness = std::nullopt) const;

    bool operator==(const KeloScreen&) const = default;
};

// What the window server says of one display number. A number it does not
// know reads as this default: zero bounds, inactive, no identity.
struct KeloDisplayInfo {
    Rect bounds;
    bool isActive = false;
    // The display this one mirrors; 0 when it mirrors none.
    std::uint32_t mirrorsDisplay = 0;
    bool isBuiltIn = false;
    std::uint32_t vendorNumber = 0;
    std::uint32_t modelNumber = 0;
    std::uint32_t serialNumber = 0;
    bool operator==(const KeloDisplayInfo&) const = default;
};

}  // namespace kelo
