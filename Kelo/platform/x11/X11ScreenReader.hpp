#pragma once

#include "Kelo/platform/ScreenReading.hpp"

namespace kelo {

// Qt's screens, tied to RandR outputs: the output id is the display number,
// RandR says which displays are online, lit, mirrored or built in, and the
// EDID gives the name and identity. Without RandR (another platform plugin, or
// an X server without the extension) every screen gets a number of its own in
// list order and no identity, and all count as active.
class X11ScreenReader final : public ScreenReading {
public:
    KeloScreenSnapshot snapshot() override;
};

}  // namespace kelo
