#pragma once

#include "core/clipboard/ColorHex.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kelo {

class SessionBus;

// Lets the user take the colour of one pixel anywhere on the screens. Main thread only.
class ColorPicking {
public:
    using Done = std::function<void(std::optional<ColorComponents> srgb)>;

    virtual ~ColorPicking() = default;
    // Starts a pick; `done` runs once on the main thread with the pixel's sRGB
    // colour, or nothing when the user cancelled or the screen could not be read.
    virtual void pick(Done done) = 0;

    // The desktop portal's colour picker when a portal answers on `bus`
    // (asked at each pick), else Kelo's own loupe over the X screens.
    static std::shared_ptr<ColorPicking> system(std::shared_ptr<SessionBus> bus);
    // Kelo's loupe alone: a frameless overlay per screen over a still of that
    // screen, with a crosshair and a magnifier; a click takes the pixel, Esc cancels.
    static std::shared_ptr<ColorPicking> loupe();
};

}  // namespace kelo
