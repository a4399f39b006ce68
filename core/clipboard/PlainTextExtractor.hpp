#pragma once

#include "core/clipboard/ClipboardItem.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The plain-text form of clipboard content, for "colar como texto simples".
namespace PlainTextExtractor {

// A text as it is; the paths of a file list one per line; nothing for an
// image or an empty list.
std::optional<std::string> plainText(const ClipboardContent& content);

// CR LF, then any lone CR, become LF. Nothing else changes (no trimming).
std::string normalize(std::string_view text);

// What a plain-text paste takes from the clipboard: its text unless that is
// blank (kept untrimmed), else the copied files' paths one per line, else nothing.
std::optional<std::string> fromClipboard(const std::optional<std::string>& text,
                                         const std::vector<std::string>& filePaths);

}  // namespace PlainTextExtractor

}  // namespace kelo
