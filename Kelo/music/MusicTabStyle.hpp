#pragma once

#include "core/music/MusicTabPresentation.hpp"
#include "core/text/DisplayText.hpp"

#include <QColor>
#include <QFont>
#include <QString>
#include <string>
#include <string_view>

class QLabel;
class QWidget;

namespace kelo {

// The Music tab's look numbers (points, seconds) and the small helpers its
// views share.
namespace MusicTabStyle {

inline constexpr double columnSpacing = 8;
inline constexpr double headerSpacing = 4;
inline constexpr double titleBlockSpacing = 2;
inline constexpr double stateRowSpacing = 6;
inline constexpr double stateRowTopPadding = 2;
inline constexpr double belowCoverSpacing = 8;
inline constexpr double sideSymbolSize = 12;
inline constexpr double noteFontSize = 11;
inline constexpr double sectionSpacing = 4;
inline constexpr double rowSpacing = 8;
inline constexpr double rowLeadingSide = 30;
inline constexpr double rowLeadingRadius = 7;
inline constexpr double rowTitleSize = 13;
inline constexpr double rowDetailSize = 11;
inline constexpr double rowKindSymbolSize = 13;
inline constexpr double rowPlaySymbolSize = 12;
inline constexpr double rowPlayButtonSize = 28;
inline constexpr double previousLineOpacity = 0.28;
inline constexpr double lyricShrinkFloor = 0.85;
inline constexpr int currentLineMaxLines = 3;
inline constexpr int nextLineMaxLines = 2;
inline constexpr double helpCardFadeSeconds = 0.18;
inline constexpr double headerSpringResponse = 0.4;
inline constexpr double headerSpringDamping = 0.92;

QColor color(MusicTextTone tone);
QString qt(std::string_view text);
// Text from a player or a service, isolated and without control characters (text::isolatedForDisplay).
QString outside(std::string_view text, text::DisplayLines lines = text::DisplayLines::one);
// A plain-text label in the tab's colours: one that wraps grows to its full height.
QLabel* label(QWidget* parent, double points, MusicTextTone tone, bool wraps, QFont::Weight weight = QFont::Normal);
void setColor(QWidget* widget, const QColor& color);

}  // namespace MusicTabStyle

}  // namespace kelo
