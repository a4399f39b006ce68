#include "core/home/KeloUserShortcuts.hpp"
#include "core/support/URL.hpp"
#include "core/text/Graphemes.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// A typed name and link for a new shortcut. The first line of the input is
// the name, the rest the link. An accepted link is an http(s) address with a
// dotted host or localhost, prints as text that reads back the same, and
// normalises to itself.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto url = KeloUserShortcuts::normalizedURL(input)) {
        if (url->scheme != "http" && url->scheme != "https") std::abort();
        if (url->host.find('.') == std::string::npos && url->host != "localhost") std::abort();
        const std::string text = url->string();
        const auto again = URL::parse(text);
        if (!again || *again != *url) std::abort();
        if (KeloUserShortcuts::normalizedURL(text) != url) std::abort();
    }

    const std::size_t newline = input.find('\n');
    const std::string_view name = input.substr(0, newline);
    const std::string_view link = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    const auto made = KeloUserShortcuts::make(name, link, "user-fuzz");
    if (made) {
        if (made->title.empty() || text::graphemeCount(made->title) > KeloUserShortcuts::maxNameLength) std::abort();
        if (!made->isEnabled() || made->iconSystemName != "link") std::abort();
        if (!KeloUserShortcuts::encode({*made})) std::abort();
    }
    return 0;
}
