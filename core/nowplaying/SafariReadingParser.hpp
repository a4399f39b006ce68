#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// What a tab's media does at the moment of reading.
enum class SafariTabPlayback {
    playing,  // some media of the tab plays
    paused,  // the tab has media and none plays
    noMedia,  // no video or audio element
    unreadable,  // the script failed, the page threw, the reply is not readable, or it did not say
};
inline constexpr std::array kAllSafariTabPlaybacks{SafariTabPlayback::playing, SafariTabPlayback::paused,
                                                   SafariTabPlayback::noMedia, SafariTabPlayback::unreadable};
std::string toString(SafariTabPlayback playback);
std::optional<SafariTabPlayback> safariTabPlaybackFromString(std::string_view text);

// The reading of one tab.
struct SafariJSReading {
    SafariTabPlayback playback = SafariTabPlayback::unreadable;
    std::string title;
    std::string artist;

    bool operator==(const SafariJSReading&) const = default;
};

// Reads the read script's reply, a JSON object {"m","p","t","a"} or {"e"}.
namespace SafariReadingParser {

// Never fails: what cannot be decoded is `unreadable` with empty texts.
SafariJSReading parse(std::string_view reply);
// Control characters and DEL become blanks, the ends are trimmed, and the
// first `limit` characters are kept.
std::string clean(std::string_view text, std::size_t limit);

}  // namespace SafariReadingParser

}  // namespace kelo
