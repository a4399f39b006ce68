// A line from another start, in chunks of any size: the outcome is the one
// the whole bytes give, and a line is never longer than allowed.
#include "Kelo/platform/SingleInstanceLine.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kelo::SingleInstanceLine;
    if (size < 2) return 0;
    // The first bytes choose the chunk sizes, the rest is what was sent.
    const std::size_t sizesLength = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::uint8_t* sizes = data + 1;
    const std::string_view sent(reinterpret_cast<const char*>(data + 1 + sizesLength), size - 1 - sizesLength);

    SingleInstanceLine chunked;
    std::size_t at = 0;
    for (std::size_t i = 0; at < sent.size(); ++i) {
        const std::size_t chunk = sizesLength ? 1 + sizes[i % sizesLength] : sent.size();
        chunked.append(sent.substr(at, chunk));
        at += chunk;
    }
    SingleInstanceLine whole;
    whole.append(sent);
    if (chunked.state() != whole.state() || chunked.line() != whole.line()) std::abort();

    const std::string_view line = whole.line();
    if (line.size() > SingleInstanceLine::kLongest || sent.substr(0, line.size()) != line) std::abort();
    const std::size_t feed = sent.substr(0, SingleInstanceLine::kLongest).find('\n');
    switch (whole.state()) {
        case SingleInstanceLine::State::complete:
            if (feed == std::string_view::npos || line.size() != feed + 1) std::abort();
            break;
        case SingleInstanceLine::State::refused:
            if (feed != std::string_view::npos || line.size() != SingleInstanceLine::kLongest) std::abort();
            break;
        case SingleInstanceLine::State::waiting:
            if (feed != std::string_view::npos || line.size() != sent.size()) std::abort();
            break;
    }
    return 0;
}
