#pragma once

#include "Kelo/platform/ScreenReading.hpp"

#include "core/shell/RandRDisplays.hpp"

#include <memory>
#include <optional>
#include <QMetaObject>
#include <vector>

namespace kelo {

// Qt's screens, tied to RandR outputs: the output id is the display number,
// RandR says which displays are online, lit, mirrored or built in, and the
// EDID gives the name and identity. Without RandR (another platform plugin, or
// an X server without the extension) every screen gets a number of its own in
// list order and no identity, and all count as active.
//
// RandR is read once per turn of the event loop: placing the panels asks for
// the screens several times in a row, and each read costs round trips to the
// server. The answer is dropped when the loop turns again or Qt reports a
// screen added or removed.
class X11ScreenReader final : public ScreenReading {
public:
    X11ScreenReader();
    ~X11ScreenReader() override;
    X11ScreenReader(const X11ScreenReader&) = delete;
    X11ScreenReader& operator=(const X11ScreenReader&) = delete;
    KeloScreenSnapshot snapshot() override;

private:
    struct TurnCache {
        std::optional<std::optional<RandRState>> randr;
        bool dropPosted = false;
    };
    std::optional<RandRState> randrThisTurn();

    std::shared_ptr<TurnCache> cache_ = std::make_shared<TurnCache>();
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace kelo
