// The adapter's standard output arriving in chunks of any size: the lines
// must be the input's non-empty lines whatever the chunking.
#include "core/nowplaying/AdapterOutputBuffer.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    // The first bytes choose the chunk sizes, the rest is the output.
    const std::size_t sizesLength = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* sizes = data + 1;
    const std::string_view output(reinterpret_cast<const char*>(data + 1 + sizesLength), size - 1 - sizesLength);

    kelo::AdapterOutputBuffer buffer;
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t i = 0; at < output.size(); ++i) {
        const std::size_t chunk = sizesLength ? 1 + sizes[i % sizesLength] : output.size();
        const std::string_view piece = output.substr(at, chunk);
        for (auto& line : buffer.appendOutput(piece)) lines.push_back(std::move(line));
        buffer.appendError(piece);
        at += piece.size();
    }

    std::vector<std::string> expected;
    std::size_t start = 0;
    for (std::size_t feed; (feed = output.find('\n', start)) != std::string_view::npos; start = feed + 1) {
        if (feed > start) expected.emplace_back(output.substr(start, feed - start));
    }
    if (lines != expected) std::abort();
    if (buffer.pendingBytes() != output.size() - start) std::abort();
    (void)buffer.errorText();
    return 0;
}
