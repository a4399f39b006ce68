/*
 * Derives the text a plain-text paste uses: the clipboard text when it is not blank, else the file
 * paths joined by LF. normalize turns CR LF and lone CR into LF.
 */
#include "core/clipboard/PlainTextExtractor.hpp"

#include "core/text/Strings.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

std::optional<std::string> PlainTextExtractor::plainText(const ClipboardContent& content) {
    // Text is returned even when empty; only fromClipboard rejects blank text.
    if (const auto* text = content.asText()) return *text;
    if (const auto* files = content.asFiles()) {
        if (files->empty()) return std::nullopt;
        return text::join(*files, "\n");
    }
    return std::nullopt;
}

std::string PlainTextExtractor::normalize(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out.push_back(text[i]);
            continue;
        }
        out.push_back('\n');
        // Skipping the LF after a CR makes CR LF a single break: "\r\r\n" gives "\n\n".
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
    return out;
}

std::optional<std::string> PlainTextExtractor::fromClipboard(const std::optional<std::string>& text,
                                                             const std::vector<std::string>& filePaths) {
    if (text && !text::isBlank(*text)) return *text;
    return plainText(ClipboardContent::files(filePaths));
}

}  // namespace kelo
