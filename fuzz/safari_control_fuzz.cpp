// The control script's reply from a Safari tab: a word, or whatever the page returned.
#include "core/nowplaying/SafariControlParser.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const kelo::MediaControlResult result = kelo::SafariControlParser::result(reply);
    using Kind = kelo::MediaControlResult::Kind;
    if (result.kind() != Kind::ok && result.kind() != Kind::blocked) std::abort();
    if (result.kind() == Kind::blocked && result.reason().empty()) std::abort();
    (void)result.userMessage("Safari · youtube.com");
    return 0;
}
