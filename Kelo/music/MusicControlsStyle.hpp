#pragma once

#include "core/artwork/CoverRGB.hpp"

#include <optional>
#include <QColor>
#include <QFont>
#include <QString>
#include <string_view>

namespace kelo {

// The look numbers of the player controls (covers, the cover button, the
// progress bar and row, the play/pause button) and the colour choices they
// make, in one place. Lengths in points, times in seconds.
namespace MusicControlsStyle {

// Covers and the fallback tile.
inline constexpr double coverCornerRadius = 14;
inline constexpr double shadowOpacity = 0.28;
inline constexpr double shadowRadius = 8;
inline constexpr double shadowOffsetY = 3;
inline constexpr double tileSymbolScale = 0.38;  // of the tile's side
inline constexpr double tileSymbolOpacity = 0.85;
inline constexpr double coverSwapSeconds = 0.18;  // image ↔ tile, ease-out

// The cover button while hovered.
inline constexpr double hoverBrightness = 0.07;
inline constexpr double hoverScale = 1.03;
inline constexpr double hoverSeconds = 0.15;

// The progress bar.
inline constexpr double trackOpacity = 0.18;
inline constexpr double fillOpacity = 0.92;
inline constexpr double knobShadowOpacity = 0.4;
inline constexpr double knobShadowRadius = 2;
inline constexpr double knobShadowOffsetY = 1;
inline constexpr double restingKnobScale = 0.01;
inline constexpr double expandSeconds = 0.14;
inline constexpr double scrubSeconds = 0.08;

// The progress row.
inline constexpr double rowSpacing = 8;
inline constexpr double timeMinWidth = 38;
inline constexpr double timeFontSize = 11;
inline constexpr double timesBelowSpacing = 2;
inline constexpr double timesBelowGap = 8;
inline constexpr double captionFontSize = 11;  // the times under the bar
inline constexpr double noticeFontSize = 11;
inline constexpr double noticeSpacing = 2;

// The play/pause button.
inline constexpr double playGlyphScale = 0.42;  // of the diameter
inline constexpr double playRestingFillOpacity = 0.92;
inline constexpr double playHoverScale = 1.06;
inline constexpr double playSeconds = 0.15;
inline constexpr double dimmedOpacity = 0.35;  // a control that cannot act

QColor color(const CoverRGB& rgb, double opacity = 1);
QFont timeFont();
QFont captionFont();
QFont noticeFont();

// The elapsed time is white while scrubbing; otherwise, like the total, the
// host's label colour or the secondary white.
QColor elapsedColor(bool scrubbing, const std::optional<QColor>& label);
QColor totalColor(const std::optional<QColor>& label);
// The host's tint, or white.
QColor barTint(const std::optional<QColor>& tint);
QColor noticeColor();
// The play/pause circle: full while hovered, 0.92 at rest, `hover` fading 0…1.
QColor playFill(const QColor& fill, double hover);
double playScale(double hover);
// Brightness and scale of a hovered cover; Reduce Motion keeps the size.
double coverHoverBrightness(double hover);
double coverHoverScale(double hover, bool reduceMotion);

// Outside text for a tooltip: shown as it is, never read as rich text.
QString plainToolTip(std::string_view text);

}  // namespace MusicControlsStyle

}  // namespace kelo
