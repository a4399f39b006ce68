#include "core/clipboard/ColorHex.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Any copied text may be a colour code: only "#" and six hex digits come out,
// and a code read back writes the same code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto code = ColorHex::normalized(input);
    const auto colour = ColorHex::parse(input);
    if (code.has_value() != colour.has_value()) std::abort();
    if (!code) return 0;
    if (code->size() != 7 || code->front() != '#') std::abort();
    for (std::size_t i = 1; i < 7; ++i) {
        const char c = (*code)[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) std::abort();
    }
    for (const double component : {colour->red, colour->green, colour->blue}) {
        if (!(component >= 0 && component <= 1)) std::abort();
    }
    if (ColorHex::hex(colour->red, colour->green, colour->blue) != *code) std::abort();
    if (ColorHex::normalized(*code) != code) std::abort();
    return 0;
}
