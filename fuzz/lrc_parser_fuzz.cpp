/*
 * Hands any bytes, read as text, to the LRC parser and keeps nothing: parsing must simply not
 * crash.
 */
#include "core/lyrics/LRCParser.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = kelo::LRCParser::parse(text);
    (void)document;
    return 0;
}
