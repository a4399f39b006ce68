/*
 * Checks decoration extents and pids read from window properties, and combines extents with a
 * client rectangle into the frame a user sees. The functions are pure and share no state.
 */
#include "Kelo/platform/x11/X11WindowFrame.hpp"

#include <limits>

namespace kelo::X11WindowFrame {

namespace {

// This is 2³¹−1 held as an unsigned value. Any value above it would read as negative once taken as
// a signed 32-bit number.
constexpr auto signedMax = static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max());

}  // namespace

std::optional<Extents> extents(std::span<const std::uint32_t> values, QSizeF client, bool inside) {
    if (values.size() != 4) return std::nullopt;
    for (std::uint32_t value : values) {
        if (value > signedMax) return std::nullopt;
    }
    const Extents e{double(values[0]), double(values[1]), double(values[2]), double(values[3])};
    if (inside) {
        // For decorations drawn inside, the decorations must leave some of the client. With a
        // width of 100, left 60 plus right 40 is rejected.
        if (e.left + e.right >= client.width() || e.top + e.bottom >= client.height()) return std::nullopt;
    } else if (e.left > client.width() || e.right > client.width() || e.top > client.height() ||
               e.bottom > client.height()) {
        return std::nullopt;
    }
    return e;
}

std::int32_t pid(std::span<const std::uint32_t> values) {
    if (values.size() != 1 || values[0] == 0 || values[0] > signedMax) return 0;
    return static_cast<std::int32_t>(values[0]);
}

QRectF visibleFrame(const QRectF& client, const Extents& frame, const Extents& drawn) {
    // Client (200,150) of 400×300, frame extents 1, 1, 20, 1 and drawn extents 10, 10, 10, 10 give
    // (189,120) with size 382×301.
    return {client.x() - frame.left + drawn.left, client.y() - frame.top + drawn.top,
            client.width() + frame.left + frame.right - drawn.left - drawn.right,
            client.height() + frame.top + frame.bottom - drawn.top - drawn.bottom};
}

}  // namespace kelo::X11WindowFrame
