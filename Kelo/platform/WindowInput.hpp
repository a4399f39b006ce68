#pragma once

#include <cstdint>
#include <vector>

namespace kelo::WindowInput {

// What the panels ask of the window system about their own windows.

// Whether translucent windows are composited; without it their see-through
// areas come out black.
bool compositorRunning();

// A rectangle in device pixels, window coordinates.
struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// Replaces a window's input shape: pointer input reaches it only inside these
// rectangles; an empty list lets the pointer through the whole window.
// `window` is the native window id (QWidget::winId()). Does nothing where the
// window system has no such thing (offscreen tests).
void setInputShape(std::uintptr_t window, const std::vector<Rect>& rects);

}  // namespace kelo::WindowInput
