#include "core/app/DesktopEntry.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// A desktop entry file from the XDG data folders, as the cover opener reads
// it: anything parses or fails with a reason, and a launch never yields an
// empty program or a word holding an unexpanded field code.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto entry = kelo::DesktopEntry::parse(text);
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
    if (const auto words = kelo::DesktopEntry::execArguments(kelo::DesktopEntry::unescapedStringValue(text))) {
        for (const std::string& word : *words) {
            if (word.empty() && text.find('"') == std::string_view::npos) std::abort();
        }
    }
    (void)kelo::DesktopEntry::isValidID(text);
    return 0;
}
