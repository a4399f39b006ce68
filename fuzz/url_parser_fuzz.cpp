#include "core/support/URL.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Parsing never fails unsafely, what parses prints back to itself, and every
// query text built from the input decodes back byte-exact.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto url = kelo::URL::parse(text);
    if (url) {
        const auto again = kelo::URL::parse(url->string());
        if (!again || !(*again == *url)) std::abort();
        if (url->query) (void)kelo::decodeQuery(*url->query);
        const std::string built = kelo::makeURL(*url, url->path, {{std::string(text), std::string(url->host)}});
        const auto parsed = kelo::URL::parse(built);
        if (!parsed || !parsed->query) std::abort();
        const auto items = kelo::decodeQuery(*parsed->query);
        if (!items || items->size() != 1 || (*items)[0].name != text) std::abort();
    }
    const auto decoded = kelo::percentDecoded(text);
    if (decoded && kelo::percentDecoded(kelo::percentEncoded(*decoded)).value() != *decoded) std::abort();
    return 0;
}
