#pragma once

#include <cstdint>
#include <optional>
#include <QRectF>
#include <QSizeF>
#include <span>

namespace kelo::X11WindowFrame {

// Decorations around or inside a client, in device pixels.
struct Extents {
    double left = 0;
    double right = 0;
    double top = 0;
    double bottom = 0;
    bool operator==(const Extents&) const = default;
};

// Four CARDINALs another client set (`_NET_FRAME_EXTENTS`, drawn outside the
// client, or `_GTK_FRAME_EXTENTS`, drawn inside it). None unless there are
// exactly four, each reads non-negative as a signed number, and together they
// fit the client: outside, none larger than the client; inside, leaving some
// of it.
std::optional<Extents> extents(std::span<const std::uint32_t> values, QSizeF client, bool inside);

// `_NET_WM_PID`: one CARDINAL in 1 … 2³¹−1; else 0.
std::int32_t pid(std::span<const std::uint32_t> values);

// The frame a user sees: the client widened by the manager's decorations and
// narrowed by the client's own (shadows it draws around itself).
QRectF visibleFrame(const QRectF& client, const Extents& frame, const Extents& drawn);

}  // namespace kelo::X11WindowFrame
