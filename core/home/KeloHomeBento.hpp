#pragma once

#include "core/home/KeloShortcut.hpp"

#include <string_view>
#include <vector>

namespace kelo {

// The Home tab's look: sizes, radii, spacings and heights in points,
// opacities and scales as fractions. The tile background of the visual kit
// draws Home tiles with the four tile values.
namespace KeloHomeBento {

inline constexpr double gap = 12;
inline constexpr double tileCornerRadius = 18;
inline constexpr double tilePadding = 12;
inline constexpr double tileLabelFontSize = 11;
inline constexpr double tileFillOpacity = 0.09;
inline constexpr double tileFillHighlight = 0.06;
inline constexpr double tileStrokeOpacity = 0.08;
inline constexpr double tileStrokeHighlight = 0.12;
inline constexpr double tilePressedScale = 0.98;
inline constexpr double fullBleedSecondaryOpacity = 0.72;
inline constexpr double shortcutMiniCornerRadius = 14;
inline constexpr double shortcutMiniIconSize = 24;
inline constexpr double shortcutGlyphSize = 18;
inline constexpr double shortcutAddOpacity = 0.6;
inline constexpr int maxCornerShortcuts = 3;
inline constexpr double lyricCurrentFontSize = 15;
inline constexpr double lyricNextFontSize = 11;
inline constexpr double lyricPreviousFontSize = 11;
inline constexpr int lyricCurrentLines = 1;
inline constexpr double lyricCurrentMinScale = 0.8;
inline constexpr double lyricLineSpacing = 2;
inline constexpr double playerTitleFontSize = 16;
inline constexpr double playerArtistFontSize = 12;
inline constexpr double playerTitleLineHeight = 19;
inline constexpr double playerArtistLineHeight = 15;
inline constexpr int playerTitleLines = 1;
inline constexpr int playerArtistLines = 1;
inline constexpr double playerControlsHeight = 28;
inline constexpr double playerProgressHeight = 16;
inline constexpr double playerTextToBarSpacing = 9;
inline constexpr double playerBarToTimesSpacing = 2;
inline constexpr double playerProgressStackedHeight = 22;
inline constexpr double playerSideIconSize = 13;
inline constexpr double playerPlayIconSize = 20;
inline constexpr double playerCoverHeight = 68;
inline constexpr double coverAspect = 16.0 / 9.0;
inline constexpr double coverCornerRadius = 10;
inline constexpr double coverShadowRadius = 10;
inline constexpr double coverShadowOpacity = 0.35;
inline constexpr int backdropSampleSide = 32;  // pixels
inline constexpr double backdropBlurRadius = 3;
inline constexpr double clipboardRowHeight = 22;
inline constexpr int maxClipboardRows = 2;
inline constexpr double rowFillOpacity = 0.08;
inline constexpr double rowCornerRadius = 8;
inline constexpr double disabledOpacity = 0.4;
inline constexpr double emptyIconSize = 20;
inline constexpr double footerHeight = 0;
inline constexpr double minGridHeight = 200;

// Worked out from the values above.
inline constexpr double playerMinHeight = minGridHeight;
// Three lines at 1.25 × their font size, two spacings between them.
inline constexpr double lyricStackHeight =
    1.25 * (lyricPreviousFontSize + lyricCurrentFontSize + lyricNextFontSize) + 2 * lyricLineSpacing;
inline constexpr double lyricsTileTextHeight = lyricStackHeight + lyricLineSpacing;
// Cover, its 8-point spacer, title, artist, bar with times under it, controls, and the tile's padding.
inline constexpr double playerContentHeight = playerCoverHeight + 8 + playerTitleLineHeight + playerArtistLineHeight +
                                              playerTextToBarSpacing + playerProgressStackedHeight + 4 +
                                              playerControlsHeight + 2 * tilePadding;
// The same without the cover, which the full-bleed art replaces.
inline constexpr double playerContentHeightWithArt = playerContentHeight - playerCoverHeight - 8;

// Fewer than four are shown whole; otherwise the first three.
std::vector<KeloShortcut> cornerShortcuts(const std::vector<KeloShortcut>& shortcuts);

}  // namespace KeloHomeBento

// Which tiles the Home tab shows.
struct HomeBentoVisibility {
    bool showLyrics = true;
    bool showClipboard = true;
    bool musicDisabled = false;  // the player tile shows its disabled state

    // The shortcut area takes the whole bottom row.
    bool shortcutsFullWidth() const { return !showClipboard; }

    static HomeBentoVisibility resolve(bool musicEnabled, bool clipboardEnabled);

    bool operator==(const HomeBentoVisibility&) const = default;
};

// The texts of the tiles' empty and waiting states.
namespace HomeEmptyCopy {

inline constexpr std::string_view noMusic = "Nada tocando";
inline constexpr std::string_view musicDisabled = "Música desativada";
inline constexpr std::string_view noLyrics = "Sem letra agora";
inline constexpr std::string_view lyricsLoading = "Buscando letra…";
inline constexpr std::string_view lyricsOff = "Letras desligadas";
inline constexpr std::string_view instrumental = "Instrumental";
inline constexpr std::string_view noClipboard = "Nada copiado ainda";
inline constexpr std::string_view clipboardPaused = "Clipboard pausado";

}  // namespace HomeEmptyCopy

}  // namespace kelo
