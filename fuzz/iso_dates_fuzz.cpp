#include "core/text/DateText.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

// An internet date as peers send it. A date that reads must also write and
// read again, except in the range's first second: writing floors to the
// second or millisecond, which lies before the earliest date.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto date = kelo::text::parseISO8601(text);
    if (!date) return 0;
    const auto earliest = kelo::dateFromSecondsSince1970(-9223372035.0);
    if (*date < *earliest) return 0;
    if (!kelo::text::parseISO8601(kelo::text::iso8601String(*date))) __builtin_trap();
    if (!kelo::text::parseISO8601(kelo::text::iso8601String(*date, true))) __builtin_trap();
    return 0;
}
