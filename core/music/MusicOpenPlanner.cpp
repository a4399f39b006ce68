/*
 * Turns what is known of the featured source into what a click on its cover should open. A bundle
 * identifier, or failing that a known player name, is reduced to one application ID. Safari gets
 * extra handling: when tab lookup is enabled, the tab whose title matches the track is chosen over
 * the bare app. The action then yields a display name and a Portuguese accessibility label.
 */
#include "core/music/MusicOpenPlanner.hpp"

#include "core/nowplaying/SystemNowPlayingAppNames.hpp"
#include "core/text/Folding.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/Whitespace.hpp"

namespace kelo {

namespace {

std::string trimmedText(std::string_view text) {
    return text::trimmed(text, text::WhitespaceSet::whitespacesAndNewlines);
}

std::string lowered(std::string_view text) {
    return text::lowercased(text::nfc(trimmedText(text)));
}

// ".helper" anywhere, in any letter case (identifiers are ASCII).
std::size_t findHelper(std::string_view id) {
    // Compares byte by byte and lowers only ASCII A–Z, so other bytes must match exactly; returns
    // the first occurrence.
    constexpr std::string_view helper = ".helper";
    // The bound keeps the window inside id; an id shorter than the pattern skips the loop and
    // yields npos.
    for (std::size_t i = 0; i + helper.size() <= id.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < helper.size() && same; ++k) {
            char c = id[i + k];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == helper[k];
        }
        if (same) return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::optional<std::string> MusicOpenPlanner::normalizedBundleID(const std::optional<std::string>& bundleID,
                                                                const std::optional<std::string>& appName) {
    const std::string id = trimmedText(bundleID.value_or(""));
    if (!id.empty()) {
        // Every WebKit helper process counts as Safari, e.g. "com.apple.WebKit.GPU".
        if (id.starts_with("com.apple.WebKit.")) return std::string(safariID);
        const std::size_t helper = findHelper(id);
        // Cuts at the first ".helper" only when something with a dot comes before it:
        // "com.spotify.client.helper.renderer" gives "com.spotify.client", while "spotify.helper"
        // and ".helper" are kept whole.
        if (helper != std::string_view::npos && helper > 0) {
            const std::string head = id.substr(0, helper);
            if (head.find('.') != std::string::npos) return head;
        }
        return id;
    }
    // The name is consulted only when the identifier is missing or all whitespace.
    const std::string name = lowered(appName.value_or(""));
    if (name == "spotify") return std::string(spotifyID);
    // Both spellings match, with and without the accent, since names are trimmed, NFC-normalised
    // and lowercased first.
    if (name == "música" || name == "musica" || name == "music") return std::string(musicID);
    if (name == "safari") return std::string(safariID);
    return std::nullopt;
}

std::optional<SafariTabCandidate> MusicOpenPlanner::matchTab(std::string_view title,
                                                             const std::vector<SafariTabCandidate>& tabs) {
    // A title that is empty after trimming matches nothing.
    const std::string wanted = lowered(title);
    if (wanted.empty()) return std::nullopt;
    // The exact pass runs over all tabs first, so an exact match later in the list beats a partial
    // one earlier.
    for (const SafariTabCandidate& tab : tabs) {
        if (lowered(tab.title) == wanted) return tab;
    }
    // Titles under 4 graphemes never match partially: "Sol" can match only a tab titled "Sol".
    if (text::graphemeCount(wanted) < 4) return std::nullopt;
    for (const SafariTabCandidate& tab : tabs) {
        const std::string candidate = lowered(tab.title);
        if (text::graphemeCount(candidate) < 4) continue;
        // Either direction counts: a track title inside a tab title such as "… - YouTube", or a
        // tab title inside the track title.
        if (candidate.find(wanted) != std::string::npos || wanted.find(candidate) != std::string::npos) return tab;
    }
    return std::nullopt;
}

MusicOpenAction MusicOpenPlanner::plan(const std::optional<std::string>& bundleID,
                                       const std::optional<std::string>& appName, std::string_view trackTitle,
                                       bool safariTabsEnabled, const std::vector<SafariTabCandidate>& tabs) {
    const std::optional<std::string> id = normalizedBundleID(bundleID, appName);
    if (!id) return MusicOpenAction::none();
    // Any other app is activated and the tabs are ignored.
    if (*id != safariID) return MusicOpenAction::activateApp(*id);
    if (safariTabsEnabled) {
        if (const auto tab = matchTab(trackTitle, tabs))
            return MusicOpenAction::focusSafariTab(tab->windowID, tab->tabIndex);
    }
    // Reached when tab lookup is off or no tab matched.
    return MusicOpenAction::activateApp(std::string(safariID));
}

std::optional<std::string> MusicOpenPlanner::appName(const MusicOpenAction& action) {
    switch (action.kind) {
        case MusicOpenAction::Kind::activateApp:
            return SystemNowPlayingAppNames::displayName(action.bundleID);
        case MusicOpenAction::Kind::focusSafariTab:
            // A tab action carries no bundle ID, so its name comes from Safari's.
            return SystemNowPlayingAppNames::displayName(safariID);
        case MusicOpenAction::Kind::none:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> MusicOpenPlanner::accessibilityLabel(const MusicOpenAction& action) {
    const std::optional<std::string> name = appName(action);
    if (!name) return std::nullopt;
    // Only the tab action names the tab; an app action reads "Abrir <name>".
    if (action.kind == MusicOpenAction::Kind::focusSafariTab) return "Abrir " + *name + " na aba que está tocando";
    return "Abrir " + *name;
}

}  // namespace kelo
