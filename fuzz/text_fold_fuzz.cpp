#include "core/text/Folding.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Search keys: the clipboard history, notes and settings fold any text a user
// copied or typed. The piece-by-piece fold must give what ICU's passes over
// the whole text give.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (kelo::text::folded(text) != kelo::text::foldedWhole(text)) std::abort();
    return 0;
}
