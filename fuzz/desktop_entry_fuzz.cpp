#include "core/app/DesktopEntry.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Another program's desktop entry, as the cover opener and the clipboard's
// source names read it: anything parses or fails with a reason, a launch never
// yields an empty program, a name read is valid UTF-8 and not blank, and a
// file name made from an id never leaves its folder.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entry = DesktopEntry::parse(text);
    if (!entry) {
        if (entry.error().empty()) std::abort();
    } else {
        const auto arguments = entry->launchArguments();
        if (arguments) {
            if (arguments->empty() || arguments->front().empty()) std::abort();
        } else if (arguments.error().empty()) {
            std::abort();
        }
    }
    // The Exec rounds on the raw bytes too.
    if (const auto words = DesktopEntry::execArguments(DesktopEntry::unescapedStringValue(text))) {
        for (const std::string& word : *words) {
            if (word.empty() && text.find('"') == std::string_view::npos) std::abort();
        }
    }
    (void)DesktopEntry::isValidID(text);
    for (const char* locale : {"pt_BR.UTF-8", "C"}) {
        if (const auto name = DesktopEntry::name(text, locale)) {
            if (!text::isValidUTF8(*name) || text::isBlank(*name)) std::abort();
        }
    }
    for (const auto& file : DesktopEntry::fileNames(text.substr(0, 200))) {
        if (file.find('/') != std::string::npos || file.front() == '.') std::abort();
    }
    return 0;
}
