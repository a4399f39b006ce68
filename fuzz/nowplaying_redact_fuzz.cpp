// Captured adapter output: the hand-written redaction must agree with the
// pattern it stands for, and captured text must stay on one line.
#include "core/nowplaying/SystemNowPlayingReport.hpp"
#include "core/text/Regex.hpp"
#include "core/text/Utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The reference redaction built from regular expressions: for each redacted key, the content of
// each quoted string value after "key": becomes a note of its length.
std::string redactByPattern(std::string_view input) {
    // Repairing the text first gives the regex and the length counts valid UTF-8 to work on.
    std::string text = kelo::text::repairedUTF8(input);
    for (const std::string_view key : kelo::SystemNowPlayingReport::redactedKeys) {
        const auto regex = kelo::text::Regex::make("\"" + std::string(key) + R"re("\s*:\s*"((?:[^"\\]|\\.)*)")re");
        if (!regex) std::abort();
        const auto matches = regex->allMatches(text);
        // Replacing from the last match back keeps the byte offsets of earlier matches valid.
        for (auto match = matches.rbegin(); match != matches.rend(); ++match) {
            const auto& group = *match->groups.at(0);
            // The length is counted in UTF-16 units: "é" is two bytes but gives "<omitido 1
            // car.>".
            const std::size_t units = kelo::text::utf16Length(text.substr(group.begin, group.end - group.begin));
            text.replace(group.begin, group.end - group.begin, "<omitido " + std::to_string(units) + " car.>");
        }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (kelo::SystemNowPlayingReport::redact(input) != redactByPattern(input)) std::abort();
    const std::string captured = kelo::SystemNowPlayingReport::captured(input);
    // Captured text must contain none of these four line-breaking characters.
    if (captured.find_first_of("\n\r\v\f") != std::string::npos) std::abort();
    if (!kelo::text::isValidUTF8(captured)) std::abort();
    (void)kelo::SystemNowPlayingReport::truncate(input, size % 700);
    return 0;
}
