#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class QRegion;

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

// A region in window points as device-pixel rectangles, each grown outward to whole pixels.
std::vector<Rect> deviceRects(const QRegion& region, double ratio);

// Replaces a window's input shape: pointer input reaches it only inside these
// rectangles; an empty list lets the pointer through the whole window.
// `window` is the native window id (QWidget::winId()). Does nothing where the
// window system has no such thing (offscreen tests).
void setInputShape(std::uintptr_t window, const std::vector<Rect>& rects);

// Replaces a window's bounding shape: only these rectangles of the window are
// drawn on the screen (and take the pointer); what lies outside shows the
// desktop behind, without a compositor too. Nothing resets the window to its
// whole rectangle.
void setBoundingShape(std::uintptr_t window, const std::optional<std::vector<Rect>>& rects);

// Where the window system has the window now, in Qt's logical global
// coordinates (top-left origin), and whether it is mapped and viewable. Nothing
// where the window cannot be asked (offscreen tests, a destroyed window).
struct Placement {
    Rect frame;
    bool viewable = false;
    bool operator==(const Placement&) const = default;
};
std::optional<Placement> placement(std::uintptr_t window);

// Whether the window manager blurs what lies behind a window that asks for it
// (KWin announces this with _KDE_NET_WM_BLUR_BEHIND_REGION on the root window).
bool backdropBlurAvailable();
// Asks the window manager to blur what lies behind these rectangles of the
// window (device pixels, window coordinates), or, with nothing, stops asking.
// Harmless where no window manager reads the request.
void setBackdropBlur(std::uintptr_t window, const std::optional<std::vector<Rect>>& region);

}  // namespace kelo::WindowInput
