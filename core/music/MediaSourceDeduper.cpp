/*
 * Removes system now-playing reports that duplicate sources read some other way and keeps the
 * order of what stays. dropNativeDuplicates drops system reports that carry one of the two native
 * bundle ids. dropSafariDuplicates then drops system reports from safariBundleID whose title key
 * matches a tab's key, and apply runs both steps in that order.
 */
#include "core/music/MediaSourceDeduper.hpp"

#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo::MediaSourceDeduper {

namespace {

struct Key {
    std::string text;
    // Counted in graphemes of the key, not in bytes, so a 3-character accented title stays at 3.
    std::size_t characters = 0;
};

Key makeKey(std::string_view title) {
    Key key{titleKey(title), 0};
    key.characters = text::graphemeCount(key.text);
    return key;
}

bool matches(const Key& own, const Key& tab) {
    if (own.text == tab.text) return true;
    // On equal lengths the system source's own key counts as the shorter one.
    const bool ownIsShorter = own.characters <= tab.characters;
    const Key& shorter = ownIsShorter ? own : tab;
    const Key& longer = ownIsShorter ? tab : own;
    // Equal keys match at any length; otherwise the shorter key must exceed 3 graphemes and appear
    // as a byte substring of the longer one, so abcd inside abcde matches but abc inside abcd does
    // not.
    return shorter.characters > 3 && longer.text.find(shorter.text) != std::string::npos;
}

bool isSystemSafari(const MediaSource& source) {
    return source.kind == MediaSourceKind::systemNowPlaying && source.bundleID == safariBundleID;
}

}  // namespace

bool isNativePlayer(const std::optional<std::string>& bundleID) {
    return bundleID && (*bundleID == spotifyBundleID || *bundleID == musicBundleID);
}

std::vector<MediaSource> dropNativeDuplicates(const std::vector<MediaSource>& sources) {
    std::vector<MediaSource> kept;
    kept.reserve(sources.size());
    for (const MediaSource& source : sources) {
        // Only system reports are dropped; an application player carrying the same bundle id is
        // kept.
        if (source.kind == MediaSourceKind::systemNowPlaying && isNativePlayer(source.bundleID)) continue;
        kept.push_back(source);
    }
    return kept;
}

std::vector<MediaSource> dropSafariDuplicates(const std::vector<MediaSource>& sources) {
    // Most lists hold no system report of Safari: the tabs' keys are not worth making then.
    if (std::none_of(sources.begin(), sources.end(), isSystemSafari)) return sources;
    std::vector<Key> tabKeys;
    for (const MediaSource& source : sources) {
        if (source.kind != MediaSourceKind::safariTab) continue;
        Key key = makeKey(source.title);
        // Blank titles give an empty key and are skipped, so they can never match.
        if (!key.text.empty()) tabKeys.push_back(std::move(key));
    }
    // With no usable tab key, the input comes back unchanged.
    if (tabKeys.empty()) return sources;

    std::vector<MediaSource> kept;
    kept.reserve(sources.size());
    for (const MediaSource& source : sources) {
        if (isSystemSafari(source)) {
            const Key own = makeKey(source.title);
            // A system report with a blank title is kept, as is any report that no tab key
            // matches.
            if (!own.text.empty() &&
                std::any_of(tabKeys.begin(), tabKeys.end(), [&](const Key& tab) { return matches(own, tab); })) {
                continue;
            }
        }
        kept.push_back(source);
    }
    return kept;
}

std::vector<MediaSource> apply(const std::vector<MediaSource>& sources) {
    return dropSafariDuplicates(dropNativeDuplicates(sources));
}

std::string titleKey(std::string_view title) {
    // Lower-cases, then collapses and trims Unicode white space, then composes, so a decomposed
    // accent compares equal to a typed one.
    return text::nfc(text::collapsedWhitespace(text::lowercased(title), text::WhitespaceSet::unicodeWhiteSpace));
}

}  // namespace kelo::MediaSourceDeduper
