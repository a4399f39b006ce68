#include "Kelo/platform/WindowInput.hpp"

#include "Kelo/platform/x11/X11Connection.hpp"

namespace kelo {

bool WindowInput::compositorRunning() {
    return X11Connection::compositorRunning();
}

void WindowInput::setInputShape(std::uintptr_t window, const std::vector<Rect>& rects) {
    std::vector<X11Connection::InputRect> x11Rects;
    x11Rects.reserve(rects.size());
    for (const Rect& r : rects) x11Rects.push_back({r.x, r.y, r.width, r.height});
    X11Connection::setInputShape(static_cast<xcb_window_t>(window), x11Rects);
}

}  // namespace kelo
