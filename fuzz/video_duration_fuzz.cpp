#include "core/clipboard/VideoThumbnailCommand.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// What ffprobe printed for a copied video: a duration is finite and never negative.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto seconds = VideoThumbnailCommand::parseDuration(input)) {
        if (!std::isfinite(*seconds) || *seconds < 0) std::abort();
    }
    return 0;
}
