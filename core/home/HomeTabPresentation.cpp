/*
 * Turns the Home tab's inputs (current track, artwork, module switches, lyrics state, user
 * shortcuts, Reduce Motion) into plain values that its view draws: player content, lyrics body,
 * clipboard empty state, shortcut area, tint key and animation curves. All empty states are built
 * by one helper that pairs a symbol name with text from HomeEmptyCopy.
 */
#include "core/home/HomeTabPresentation.hpp"

#include "core/home/KeloHomeBento.hpp"
#include "core/home/KeloUserShortcuts.hpp"
#include "core/shell/PanelMotionTiming.hpp"
#include "core/text/NumberText.hpp"

namespace kelo::HomeTabPresentation {

namespace {

HomeEmptyState emptyState(std::string_view symbol, std::string_view text) {
    return {std::string(symbol), std::string(text)};
}

}  // namespace

HomePlayerContent player(const std::optional<NowPlayingTrack>& track, bool hasArtwork, bool musicEnabled) {
    HomePlayerContent content;
    // Music off wins over everything: the early return leaves the title, artist, cover seed and
    // controls at the struct defaults, so none of the track's data reaches the tile.
    if (!musicEnabled) {
        content.disabled = emptyState("music.note", HomeEmptyCopy::musicDisabled);
        content.showsBackdrop = false;
        return content;
    }
    // A seed is set only when there is no artwork; with artwork coverSeed stays empty, as the
    // second test case expects.
    if (!hasArtwork) content.coverSeed = track ? track->title : "kelo";
    content.title = track ? track->title : std::string(HomeEmptyCopy::noMusic);
    content.titleIsSecondary = !track;
    if (track && !track->artist.empty()) content.artist = track->artist;
    content.showsProgress = track.has_value();
    content.isPlaying = track && track->isPlaying;
    content.controlsEnabled = track.has_value();
    content.controlsOpacity = track ? 1.0 : KeloHomeBento::disabledOpacity;
    return content;
}

HomeLyricsBody lyricsBody(bool hasTrack, HomeLyricsCase lyrics) {
    using Kind = HomeLyricsBody::Kind;
    const auto empty = [](std::string_view symbol, std::string_view text) {
        return HomeLyricsBody{Kind::empty, emptyState(symbol, text)};
    };
    // No track is checked before the switch, so even a synced case with no track shows the
    // no-lyrics text.
    if (!hasTrack) return empty("quote.bubble", HomeEmptyCopy::noLyrics);
    switch (lyrics) {
        case HomeLyricsCase::off:
            return empty("quote.bubble", HomeEmptyCopy::lyricsOff);
        case HomeLyricsCase::loading:
            return empty("ellipsis", HomeEmptyCopy::lyricsLoading);
        case HomeLyricsCase::instrumental:
            return empty("music.note", HomeEmptyCopy::instrumental);
        case HomeLyricsCase::waiting:
        case HomeLyricsCase::notFound:
        case HomeLyricsCase::failed:
            return empty("quote.bubble", HomeEmptyCopy::noLyrics);
        case HomeLyricsCase::plain:
            return {Kind::plain, std::nullopt};
        case HomeLyricsCase::synced:
            return {Kind::synced, std::nullopt};
    }
    // Reached only by a value outside the listed enumerators, such as one cast from an integer.
    return empty("quote.bubble", HomeEmptyCopy::noLyrics);
}

bool runsLyricsTimeline(bool hasTrack, HomeLyricsCase lyrics, bool lyricsTileShown) {
    // Uses lyricsBody rather than the raw case, so a synced case with no track gives false.
    return lyricsTileShown && lyricsBody(hasTrack, lyrics).kind == HomeLyricsBody::Kind::synced;
}

HomeEmptyState clipboardEmptyState(bool paused) {
    return emptyState("doc.on.clipboard", paused ? HomeEmptyCopy::clipboardPaused : HomeEmptyCopy::noClipboard);
}

HomeShortcutArea shortcutArea(const std::vector<KeloShortcut>& user, bool fullWidth) {
    HomeShortcutArea area;
    // The list is cut to at most maxCornerShortcuts before the layout is made, so the layout's
    // cell count matches the list its cells index into.
    area.shortcuts = KeloHomeBento::cornerShortcuts(KeloUserShortcuts::all(user));
    area.layout = HomeShortcutLayout::make(static_cast<std::int64_t>(area.shortcuts.size()), fullWidth);
    return area;
}

std::string tintIdentity(std::string_view paletteKey, const std::optional<std::string>& artworkIdentity) {
    std::string identity(paletteKey);
    identity += '|';
    // For example, key "p" with artwork "x" gives "p|x", and with no artwork it gives "p|-".
    identity += artworkIdentity ? *artworkIdentity : "-";
    return identity;
}

MotionCurve tintAnimation(bool reduceMotion) {
    return reduceMotion ? MotionCurve::none() : MotionCurve::easeInOut(0.6);
}

MotionCurve openAnimation(bool reduceMotion) {
    return reduceMotion ? MotionCurve::easeOut(PanelMotionTiming::reducedDuration)
                        : MotionCurve::spring(PanelMotionTiming::tabResponse, PanelMotionTiming::tabDamping);
}

std::string diagnosticSummary() {
    // Counts only the built-in defaults whose links are http(s); shortcuts the user added never
    // enter this number.
    return "Home: " + text::formatInteger(static_cast<std::int64_t>(KeloShortcuts::enabledCount())) +
           " atalho(s) ativo(s)";
}

}  // namespace kelo::HomeTabPresentation
