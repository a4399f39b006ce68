#pragma once

#include "core/home/HomeShortcutLayout.hpp"
#include "core/home/KeloShortcut.hpp"
#include "core/modules/ModuleID.hpp"
#include "core/music/NowPlayingTrack.hpp"
#include "core/shell/MotionCurve.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// A tile's empty or waiting state: a symbol above a short text.
struct HomeEmptyState {
    std::string symbol;
    std::string text;
    bool operator==(const HomeEmptyState&) const = default;
};

// The cases of the music model's lyrics state, as the lyrics tile tells them apart.
enum class HomeLyricsCase { off, waiting, loading, instrumental, notFound, failed, plain, synced };

// What the lyrics tile shows under its label.
struct HomeLyricsBody {
    enum class Kind { empty, plain, synced };
    Kind kind = Kind::empty;
    std::optional<HomeEmptyState> empty;  // for `empty`
    bool operator==(const HomeLyricsBody&) const = default;
};

// What the player tile shows.
struct HomePlayerContent {
    // Music off: the empty state on the tile's plain background, nothing else.
    std::optional<HomeEmptyState> disabled;
    bool showsBackdrop = true;
    // Without artwork a generated cover, seeded by the title ("kelo" without a track).
    std::optional<std::string> coverSeed;
    std::string title;  // the track's, or "Nada tocando"
    bool titleIsSecondary = false;  // secondary colour without a track, white with one
    std::optional<std::string> artist;  // with a track whose artist is not empty
    bool showsProgress = false;  // only with a track
    bool isPlaying = false;
    bool controlsEnabled = false;
    double controlsOpacity = 1;  // 0.4 without a track
    bool operator==(const HomePlayerContent&) const = default;
};

// The shortcuts the area shows and the cells they go in.
struct HomeShortcutArea {
    std::vector<KeloShortcut> shortcuts;  // cell indexes refer to this list
    HomeShortcutLayout layout;
    bool operator==(const HomeShortcutArea&) const = default;
};

// The Home tab's decisions and texts, as its view asks for them.
namespace HomeTabPresentation {

inline const ModuleID musicModuleID{"musica"};
inline const ModuleID clipboardModuleID{"clipboard"};
inline constexpr std::string_view openMusicTitle = "Abrir Música";  // player and lyrics tiles
inline constexpr std::string_view openClipboardTitle = "Abrir Clipboard";
inline constexpr std::string_view lyricsLabel = "Letra";
inline constexpr std::string_view clipboardLabel = "Clipboard";
inline constexpr double lyricsTickSeconds = 0.25;
inline constexpr double cardAnimationSeconds = 0.35;  // the accessibility card coming and going
inline constexpr double cardEntryScale = 0.98;

HomePlayerContent player(const std::optional<NowPlayingTrack>& track, bool hasArtwork, bool musicEnabled);

// In this order: no track, off, loading, instrumental, the other failures,
// then plain or synced lines.
HomeLyricsBody lyricsBody(bool hasTrack, HomeLyricsCase lyrics);
// The 0.25 s timeline runs only while synced lines are on screen.
bool runsLyricsTimeline(bool hasTrack, HomeLyricsCase lyrics, bool lyricsTileShown);

// "Clipboard pausado" or "Nada copiado ainda".
HomeEmptyState clipboardEmptyState(bool paused);

// Built-ins, then the user's, cut to what fits, laid out with the add tile.
HomeShortcutArea shortcutArea(const std::vector<KeloShortcut>& user, bool fullWidth);

// The player tile's palette key, "|", then the artwork's identity or "-":
// a new image object gives a new value even for the same track.
std::string tintIdentity(std::string_view paletteKey, const std::optional<std::string>& artworkIdentity);
// Tint and identity changes: ease-in-out 0.6 s, none under Reduce Motion.
MotionCurve tintAnimation(bool reduceMotion);
// Opening a module from a tile: the tab spring, or ease-out 0.1 s under Reduce Motion.
MotionCurve openAnimation(bool reduceMotion);

// "Home: 2 atalho(s) ativo(s)": the built-ins that can open, whatever the user added.
std::string diagnosticSummary();

}  // namespace HomeTabPresentation

}  // namespace kelo
