#pragma once

#include "core/clipboard/ClipboardItem.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelo {

// The kind filter of the clipboard tab.
enum class ClipboardKindFilter { all, pinned, text, url, image, files };
inline constexpr std::array<ClipboardKindFilter, 6> allClipboardKindFilters = {
    ClipboardKindFilter::all, ClipboardKindFilter::pinned, ClipboardKindFilter::text,
    ClipboardKindFilter::url, ClipboardKindFilter::image,  ClipboardKindFilter::files};
std::string_view toString(ClipboardKindFilter filter);
std::optional<ClipboardKindFilter> clipboardKindFilterFromString(std::string_view text);
std::string label(ClipboardKindFilter filter);

namespace ClipboardFilter {

// Whether the kind filter keeps the entry.
bool admits(ClipboardKindFilter kind, const ClipboardItem& item);

// The entries that pass the kind and the trimmed query (ignoring case and
// diacritics: origin word, source application, text or any path), in order.
// Folds every text it searches; the model goes through ClipboardFoldCache.
std::vector<ClipboardItem> apply(const std::vector<ClipboardItem>& items, std::string_view query,
                                 ClipboardKindFilter kind);

// One line: text lines trimmed and joined by a blank, "Imagem W×H", or file
// names ("a, b e mais 3"); text and files cut to maxLength characters with "…".
std::string preview(const ClipboardContent& content, std::int64_t maxLength);

}  // namespace ClipboardFilter

// Keeps each entry's folded text between keystrokes, keyed by entry id and
// content fingerprint, so a new query folds only itself. Gives exactly what
// ClipboardFilter::apply gives. Entries no longer passed in are dropped.
// Not thread-safe: one per owner thread.
class ClipboardFoldCache {
public:
    std::vector<ClipboardItem> apply(const std::vector<ClipboardItem>& items, std::string_view query,
                                     ClipboardKindFilter kind);
    // The positions in `items` that apply() would keep.
    std::vector<std::size_t> matchingIndices(const std::vector<ClipboardItem>& items, std::string_view query,
                                             ClipboardKindFilter kind);

    // Folds every entry's texts ahead of the first search, on a thread that
    // owns this cache until it is handed over with adopt().
    void warm(const std::vector<ClipboardItem>& items);
    // Takes the folds `other` holds and this one lacks.
    void adopt(ClipboardFoldCache&& other);

    std::size_t size() const { return folded_.size(); }
    void clear();

private:
    struct Key {
        UUID id;
        std::string fingerprint;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const noexcept;
    };
    // Folded texts of the content: the text, or one per path; empty for images.
    using Folded = std::vector<std::string>;

    const Folded& foldedContent(const ClipboardItem& item, std::unordered_map<Key, Folded, KeyHash>& next);
    const std::string& foldedName(const std::string& name);

    std::unordered_map<Key, Folded, KeyHash> folded_;
    std::unordered_map<std::string, std::string> foldedNames_;
};

}  // namespace kelo
