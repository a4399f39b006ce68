#include "fuzz/FuzzInput.hpp"
#include "Kelo/platform/x11/X11WindowFrame.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// Another client's frame extents and pid, as the split feature reads them:
// an accepted set never makes a visible frame of negative or non-finite size,
// and a pid is never negative.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    fuzz::ByteReader in{data, size};
    const bool inside = in.byte() & 1;
    const double width = in.number<std::uint16_t>();
    const double height = in.number<std::uint16_t>();
    std::vector<std::uint32_t> values;
    const std::size_t count = in.byte() % 6;
    for (std::size_t i = 0; i < count; ++i) values.push_back(in.number<std::uint32_t>());

    const QRectF client(in.number<std::int16_t>(), in.number<std::int16_t>(), width, height);
    const auto extents = X11WindowFrame::extents(values, client.size(), inside);
    if (extents) {
        fuzz::check(values.size() == 4);
        const X11WindowFrame::Extents none;
        const QRectF visible = inside ? X11WindowFrame::visibleFrame(client, none, *extents)
                                      : X11WindowFrame::visibleFrame(client, *extents, none);
        fuzz::check(std::isfinite(visible.width()) && std::isfinite(visible.height()));
        fuzz::check(visible.width() >= 0 && visible.height() >= 0);
        if (inside) fuzz::check(visible.width() > 0 && visible.height() > 0);
        if (!inside) fuzz::check(visible.width() <= 3 * width && visible.height() <= 3 * height);
    }
    fuzz::check(X11WindowFrame::pid(values) >= 0);
    return 0;
}
