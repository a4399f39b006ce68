#include "core/app/DesktopEntry.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Another program's desktop entry: a name read is valid UTF-8 and not blank,
// and a file name made from an id never leaves its folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const char* locale : {"pt_BR.UTF-8", "C"}) {
        if (const auto name = DesktopEntry::name(input, locale)) {
            if (!text::isValidUTF8(*name) || text::isBlank(*name)) std::abort();
        }
    }
    for (const auto& file : DesktopEntry::fileNames(input.substr(0, 200))) {
        if (file.find('/') != std::string::npos || file.front() == '.') std::abort();
    }
    return 0;
}
