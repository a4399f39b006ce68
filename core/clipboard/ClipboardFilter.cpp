#include "core/clipboard/ClipboardFilter.hpp"

#include "core/support/EnumText.hpp"
#include "core/support/PathText.hpp"
#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <cstring>

namespace kelo {

std::string_view toString(ClipboardKindFilter filter) {
    switch (filter) {
        case ClipboardKindFilter::all:
            return "all";
        case ClipboardKindFilter::pinned:
            return "pinned";
        case ClipboardKindFilter::text:
            return "text";
        case ClipboardKindFilter::url:
            return "url";
        case ClipboardKindFilter::image:
            return "image";
        case ClipboardKindFilter::files:
            return "files";
    }
    return "all";
}

std::optional<ClipboardKindFilter> clipboardKindFilterFromString(std::string_view text) {
    return enumFromString<ClipboardKindFilter>(text, allClipboardKindFilters);
}

std::string label(ClipboardKindFilter filter) {
    switch (filter) {
        case ClipboardKindFilter::all:
            return "Tudo";
        case ClipboardKindFilter::pinned:
            return "Fixados";
        case ClipboardKindFilter::text:
            return "Texto";
        case ClipboardKindFilter::url:
            return "Links";
        case ClipboardKindFilter::image:
            return "Imagens";
        case ClipboardKindFilter::files:
            return "Arquivos";
    }
    return "Tudo";
}

namespace {

// The word an origin is found by: "print", "gravação", none for a plain copy.
std::string_view originWord(ClipboardOrigin origin) {
    switch (origin) {
        case ClipboardOrigin::copy:
            return {};
        case ClipboardOrigin::screenshot:
            return "print";
        case ClipboardOrigin::recording:
            return "gravação";
    }
    return {};
}

const std::string& foldedOriginWord(ClipboardOrigin origin) {
    static const std::array<std::string, 3> words = {text::folded(originWord(ClipboardOrigin::copy)),
                                                     text::folded(originWord(ClipboardOrigin::screenshot)),
                                                     text::folded(originWord(ClipboardOrigin::recording))};
    return words[static_cast<std::size_t>(origin)];
}

// The same answer as std::string::find, through glibc's memmem, which keeps its
// speed when the needle's first letter is common (find's does not).
bool contains(const std::string& foldedHaystack, const std::string& foldedNeedle) {
    if (foldedNeedle.empty()) return true;
    return ::memmem(foldedHaystack.data(), foldedHaystack.size(), foldedNeedle.data(), foldedNeedle.size()) != nullptr;
}

std::string cut(std::string line, std::int64_t maxLength) {
    const std::size_t limit = maxLength < 1 ? 1 : static_cast<std::size_t>(maxLength);
    if (!text::hasMoreGraphemesThan(line, limit)) return line;
    return text::graphemePrefix(line, limit - 1) + "\u2026";
}

std::string textPreview(std::string_view text) {
    std::string out;
    const auto addLine = [&](std::string_view line) {
        const std::string trimmed = text::trimmed(line, text::WhitespaceSet::whitespaces);
        if (trimmed.empty()) return;
        if (!out.empty()) out += ' ';
        out += trimmed;
    };
    std::size_t lineStart = 0;
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t at = offset;
        const char32_t cp = text::decodeCodePoint(text, offset);
        if (text::isInSet(cp, text::WhitespaceSet::newlines)) {
            addLine(text.substr(lineStart, at - lineStart));
            lineStart = offset;
        }
    }
    addLine(text.substr(lineStart));
    return out;
}

}  // namespace

bool ClipboardFilter::admits(ClipboardKindFilter kind, const ClipboardItem& item) {
    switch (kind) {
        case ClipboardKindFilter::all:
            return true;
        case ClipboardKindFilter::pinned:
            return item.isPinned;
        case ClipboardKindFilter::text:
            return item.content.displayKind() == ClipboardDisplayKind::text;
        case ClipboardKindFilter::url:
            return item.content.displayKind() == ClipboardDisplayKind::url;
        case ClipboardKindFilter::image:
            return item.content.kind() == ClipboardContent::Kind::image;
        case ClipboardKindFilter::files:
            return item.content.kind() == ClipboardContent::Kind::files;
    }
    return true;
}

std::vector<ClipboardItem> ClipboardFilter::apply(const std::vector<ClipboardItem>& items, std::string_view query,
                                                  ClipboardKindFilter kind) {
    const std::string trimmed = text::trimmed(query);
    std::vector<ClipboardItem> kept;
    for (const auto& item : items) {
        if (!admits(kind, item)) continue;
        if (trimmed.empty()) {
            kept.push_back(item);
            continue;
        }
        bool matches = text::containsFolded(originWord(item.origin), trimmed) ||
                       text::containsFolded(item.sourceAppName.value_or(""), trimmed);
        if (!matches) {
            if (const auto* text = item.content.asText()) {
                matches = text::containsFolded(*text, trimmed);
            } else if (const auto* paths = item.content.asFiles()) {
                matches = std::any_of(paths->begin(), paths->end(),
                                      [&](const std::string& path) { return text::containsFolded(path, trimmed); });
            }
        }
        if (matches) kept.push_back(item);
    }
    return kept;
}

std::string ClipboardFilter::preview(const ClipboardContent& content, std::int64_t maxLength) {
    if (const auto* image = content.asImage()) {
        return "Imagem " + text::formatInteger(image->pixelWidth) + "\u00d7" + text::formatInteger(image->pixelHeight);
    }
    if (const auto* text = content.asText()) return cut(textPreview(*text), maxLength);
    const auto& paths = *content.asFiles();
    std::string line;
    if (paths.size() >= 3) {
        line = PathText::lastPathComponent(paths[0]) + ", " + PathText::lastPathComponent(paths[1]) + " e mais " +
               text::formatInteger(static_cast<std::int64_t>(paths.size() - 2));
    } else {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (i > 0) line += ", ";
            line += PathText::lastPathComponent(paths[i]);
        }
    }
    return cut(std::move(line), maxLength);
}

// MARK: fold cache

std::size_t ClipboardFoldCache::KeyHash::operator()(const Key& key) const noexcept {
    return std::hash<UUID>()(key.id) ^ (std::hash<std::string>()(key.fingerprint) * 31);
}

void ClipboardFoldCache::clear() {
    folded_.clear();
    foldedNames_.clear();
}

const ClipboardFoldCache::Folded& ClipboardFoldCache::foldedContent(const ClipboardItem& item,
                                                                    std::unordered_map<Key, Folded, KeyHash>& next) {
    Key key{item.id, item.content.fingerprint()};
    if (const auto found = next.find(key); found != next.end()) return found->second;
    Folded folded;
    if (const auto* text = item.content.asText()) {
        folded.push_back(text::folded(*text));
    } else if (const auto* paths = item.content.asFiles()) {
        folded.reserve(paths->size());
        for (const auto& path : *paths) folded.push_back(text::folded(path));
    }
    return next.emplace(std::move(key), std::move(folded)).first->second;
}

const std::string& ClipboardFoldCache::foldedName(const std::string& name) {
    auto found = foldedNames_.find(name);
    if (found == foldedNames_.end()) found = foldedNames_.emplace(name, text::folded(name)).first;
    return found->second;
}

void ClipboardFoldCache::warm(const std::vector<ClipboardItem>& items) {
    folded_.reserve(folded_.size() + items.size());
    for (const auto& item : items) {
        (void)foldedContent(item, folded_);
        (void)foldedName(item.sourceAppName.value_or(""));
    }
}

void ClipboardFoldCache::adopt(ClipboardFoldCache&& other) {
    folded_.merge(other.folded_);
    foldedNames_.merge(other.foldedNames_);
    other.clear();
}

std::vector<std::size_t> ClipboardFoldCache::matchingIndices(const std::vector<ClipboardItem>& items,
                                                             std::string_view query, ClipboardKindFilter kind) {
    const std::string trimmed = text::trimmed(query);
    std::vector<std::size_t> kept;
    if (trimmed.empty()) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (ClipboardFilter::admits(kind, items[i])) kept.push_back(i);
        }
        return kept;
    }
    const std::string needle = text::folded(trimmed);
    // Carry over the folds of every entry still present, searched now or not.
    std::unordered_map<Key, Folded, KeyHash> next;
    next.reserve(items.size());
    for (const auto& item : items) {
        const auto found = folded_.find(Key{item.id, item.content.fingerprint()});
        if (found != folded_.end()) next.insert(folded_.extract(found));
    }
    if (foldedNames_.size() > 4 * items.size() + 16) foldedNames_.clear();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const ClipboardItem& item = items[i];
        if (!ClipboardFilter::admits(kind, item)) continue;
        bool matches = contains(foldedOriginWord(item.origin), needle) ||
                       contains(foldedName(item.sourceAppName.value_or("")), needle);
        if (!matches) {
            const Folded& folded = foldedContent(item, next);
            matches =
                std::any_of(folded.begin(), folded.end(), [&](const std::string& f) { return contains(f, needle); });
        }
        if (matches) kept.push_back(i);
    }
    folded_ = std::move(next);
    return kept;
}

std::vector<ClipboardItem> ClipboardFoldCache::apply(const std::vector<ClipboardItem>& items, std::string_view query,
                                                     ClipboardKindFilter kind) {
    std::vector<ClipboardItem> kept;
    for (const std::size_t index : matchingIndices(items, query, kind)) kept.push_back(items[index]);
    return kept;
}

}  // namespace kelo
