#pragma once

#include "core/lyrics/LyricsDocument.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The previous, current and next lyric lines around a line index, as the Home
// lyrics tile and the Music tab show them.
namespace LyricsLineWindow {

inline constexpr std::string_view placeholder = "\u266A";  // ♪

struct Lines {
    std::string previous;
    std::string current;  // never empty: the placeholder when there is no line to show
    std::string next;
    bool operator==(const Lines&) const = default;
};

// The current line as written, or the placeholder when it is blank or there
// is none; the neighbours trimmed (line breaks kept), with skipEmpty the
// nearest that are not blank. Without an index the next line is the first
// one. An index past the end has no current line and no neighbours.
Lines make(const std::vector<std::string>& lines, std::optional<std::size_t> index, bool skipEmpty);
Lines make(const std::vector<LyricLine>& lines, std::optional<std::size_t> index, bool skipEmpty);

}  // namespace LyricsLineWindow

}  // namespace kelo
