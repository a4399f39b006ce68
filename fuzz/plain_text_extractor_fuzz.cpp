#include "core/clipboard/PlainTextExtractor.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Another program's clipboard text, pasted as plain text: no carriage return
// survives, nothing else changes, and line breaks are only ever merged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string out = PlainTextExtractor::normalize(input);
    if (out.find('\r') != std::string::npos) std::abort();
    if (out.size() > input.size()) std::abort();
    if (PlainTextExtractor::normalize(out) != out) std::abort();
    std::string expected;
    for (const char c : input) {
        if (c != '\r' && c != '\n') expected.push_back(c);
    }
    std::string kept;
    for (const char c : out) {
        if (c != '\n') kept.push_back(c);
    }
    if (kept != expected) std::abort();

    const std::size_t half = input.size() / 2;
    const auto text = PlainTextExtractor::fromClipboard(std::string(input.substr(0, half)),
                                                        {std::string(input.substr(half)), "/tmp/x"});
    if (!text) std::abort();  // two paths always give a text
    return 0;
}
