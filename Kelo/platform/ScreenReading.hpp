#pragma once

#include "core/shell/KeloScreenDiscovery.hpp"

#include <memory>

class QScreen;

namespace kelo {

// Reads the screens: the toolkit's screen objects and what the window server
// says of each display (online, active, mirroring, built-in, identity).
// Main thread only.
class ScreenReading {
public:
    virtual ~ScreenReading() = default;
    virtual KeloScreenSnapshot snapshot() = 0;

    // The desktop's reader (X11: Qt's screens plus RandR).
    static std::shared_ptr<ScreenReading> system();
};

// The toolkit's screen object of a screen read earlier; null once it is gone.
QScreen* toolkitScreen(const KeloScreen& screen);

}  // namespace kelo
