// The login program's standard output, in the chunks the fuzzer picks: at most
// one value comes out, and it is a valid session value; a dropped line is
// reported by its size only.
#include "core/cursor/CursorLoginRules.hpp"
#include "core/cursor/CursorSession.hpp"
#include "FuzzInput.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    CursorLoginOutput output;
    int values = 0;
    const auto check = [&](const std::vector<CursorLoginOutput::Event>& events) {
        for (const auto& event : events) {
            if (event.kind == CursorLoginOutput::Event::Kind::value) {
                ++values;
                fuzz::check(CursorSession::isValidCookieValue(event.value) && event.value.size() == event.size);
            } else {
                fuzz::check(event.value.empty());
            }
        }
    };
    // The first byte sets the chunk size, so splits across chunks are tried too.
    const std::size_t step = size > 0 ? static_cast<std::size_t>(data[0] % 64) + 1 : 1;
    while (!input.empty()) {
        const std::size_t n = std::min(step, input.size());
        check(output.feed(input.substr(0, n)));
        input.remove_prefix(n);
    }
    check(output.finish());
    fuzz::check(values <= 1 && output.delivered() == (values == 1));

    fuzz::check(CursorLoginRules::popupTarget(std::string_view(reinterpret_cast<const char*>(data), size)) ==
                    std::nullopt ||
                CursorLoginRules::allowsNavigation(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
