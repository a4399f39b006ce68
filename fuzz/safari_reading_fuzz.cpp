// The read script's reply from a Safari tab: a JSON object the page may have tampered with.
#include "core/nowplaying/SafariReadingParser.hpp"
#include "core/nowplaying/SafariScripts.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Aborts unless the text is valid UTF-8, at most limit graphemes long, and free of C0 control
// bytes and DEL; bytes of 0x80 and above pass, since the cast to unsigned char keeps them above
// 0x20.
void checkCleaned(const std::string& text, std::size_t limit) {
    if (!kelo::text::isValidUTF8(text)) std::abort();
    if (kelo::text::graphemeCount(text) > limit) std::abort();
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) < 0x20) || c == 0x7F) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    const kelo::SafariJSReading reading = kelo::SafariReadingParser::parse(reply);
    checkCleaned(reading.title, kelo::SafariScripts::maxTitleLength);
    checkCleaned(reading.artist, kelo::SafariScripts::maxTitleLength);
    // clean runs straight on the raw reply with a small limit of 7, so cutting to length is
    // exercised on inputs far longer than the limit.
    checkCleaned(kelo::SafariReadingParser::clean(reply, 7), 7);
    return 0;
}
