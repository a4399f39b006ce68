#include "core/text/DisplayText.hpp"
#include "core/text/Utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A player's title, a tab's name, lyrics: any bytes. What is shown is valid
// UTF-8 without control characters (a kept line feed aside), and every isolate
// it opens it closes on the same line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const auto lines : {kelo::text::DisplayLines::one, kelo::text::DisplayLines::kept}) {
        const std::string shown = kelo::text::isolatedForDisplay(input, lines);
        if (!kelo::text::isValidUTF8(shown)) std::abort();
        int open = 0;
        kelo::text::forEachCodePoint(shown, [&](char32_t c, std::size_t, std::size_t) {
            if (c == U'\n') {
                if (lines == kelo::text::DisplayLines::one || open != 0) std::abort();
                return;
            }
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) std::abort();
            if (c == 0x2066 || c == 0x2067 || c == 0x2068) ++open;  // any isolate the text itself opened
            if (c == 0x2069 && --open < 0) std::abort();
        });
        if (open != 0) std::abort();
    }
    return 0;
}
