/*
 * Turns the constants declared in its header into the player controls' colours, fonts,
 * hover-driven opacities and scales, and tooltip text. Every hover or opacity input passes through
 * unit first, so an animation value out of range takes its nearest end, and a NaN or infinite one
 * counts as 0.
 */
#include "Kelo/music/MusicControlsStyle.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"

#include <algorithm>
#include <cmath>
#include <QTextDocument>

namespace kelo::MusicControlsStyle {

namespace {

double unit(double value) {
    // For example NaN and infinity give 0, 1.4 gives 1, and -0.2 gives 0.
    return std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0;
}

}  // namespace

QColor color(const CoverRGB& rgb, double opacity) {
    return QColor::fromRgbF(static_cast<float>(rgb.red), static_cast<float>(rgb.green), static_cast<float>(rgb.blue),
                            static_cast<float>(unit(opacity)));
}

QFont timeFont() {
    return keloFont(timeFontSize, QFont::Medium);
}

QFont captionFont() {
    return keloFont(captionFontSize);
}

QFont noticeFont() {
    return keloFont(noticeFontSize);
}

QColor elapsedColor(bool scrubbing, const std::optional<QColor>& label) {
    if (scrubbing) return KeloColor::primary();
    return totalColor(label);
}

QColor totalColor(const std::optional<QColor>& label) {
    // An invalid colour counts as absent and falls back exactly as nullopt does.
    return label && label->isValid() ? *label : KeloColor::secondary();
}

QColor barTint(const std::optional<QColor>& tint) {
    return tint && tint->isValid() ? *tint : KeloColor::primary();
}

QColor noticeColor() {
    return KeloColor::orange();
}

QColor playFill(const QColor& fill, double hover) {
    QColor c = fill;
    const double h = unit(hover);
    // Scales the fill's own alpha: white at hover 0 gives 0.92, at 0.5 gives 0.96, and at 1 gives
    // 1.
    c.setAlphaF(static_cast<float>(fill.alphaF() * (playRestingFillOpacity + (1 - playRestingFillOpacity) * h)));
    return c;
}

double playScale(double hover) {
    return 1 + (playHoverScale - 1) * unit(hover);
}

double coverHoverBrightness(double hover) {
    return hoverBrightness * unit(hover);
}

double coverHoverScale(double hover, bool reduceMotion) {
    // At hover 0.5 the scale is 1.015; with Reduce Motion it is 1 for any hover.
    return reduceMotion ? 1 : 1 + (hoverScale - 1) * unit(hover);
}

QString plainToolTip(std::string_view text) {
    const QString plain = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // Text Qt does not take for markup is returned unchanged, so ordinary tooltips stay plain
    // strings.
    if (!Qt::mightBeRichText(plain)) return plain;
    // A tooltip that looks like markup would be read as markup: escape it and keep its line breaks.
    return "<p style='white-space:pre-wrap'>" + plain.toHtmlEscaped() + "</p>";
}

}  // namespace kelo::MusicControlsStyle
