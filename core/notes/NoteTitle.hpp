#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// A note's title and list preview, read from its Markdown text. Lines end at
// LF, CR LF or a lone CR, whichever program wrote the file.
namespace NoteTitle {

inline constexpr std::size_t maxLength = 80;
// The preview length every caller passes.
inline constexpr std::size_t previewLength = 120;

// The first line with something left after trimming blanks and leading
// Markdown marks ("#", ">", "-", "*", "+"), cut to 80 characters; "Sem título"
// when no line has any.
std::string derive(std::string_view text);

// The non-empty lines after the first, trimmed and joined with spaces, cut
// to `limit` characters. Empty for a text of fewer than two such lines.
std::string preview(std::string_view text, std::size_t limit = previewLength);

// The text's lines in order, empty ones dropped.
std::vector<std::string_view> lines(std::string_view text);

}  // namespace NoteTitle

}  // namespace kelo
