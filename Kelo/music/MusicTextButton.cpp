/*
 * Draws a borderless text button, optionally led by a symbol, whose colour moves toward the
 * primary colour as the hover grows and reaches it fully while pressed. sizeHint measures the
 * title on one line, minimumSizeHint caps that width so a long title wraps instead, and
 * heightForWidth measures the wrapped text. paintEvent lays out the symbol and the wrapped text
 * the same way as textRect, so what is measured is what is drawn.
 */
#include "Kelo/music/MusicTextButton.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <cmath>
#include <QPainter>

namespace kelo {

namespace {

constexpr int kGap = 4;
constexpr int kButtonPadding = 2;
// Shared by textRect and paintEvent, so the measured wrap and the painted wrap always break at the
// same words.
constexpr int kFlags = Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap;

QColor mixed(const QColor& from, const QColor& to, double t) {
    return QColor::fromRgbF(
        from.redF() + (to.redF() - from.redF()) * t, from.greenF() + (to.greenF() - from.greenF()) * t,
        from.blueF() + (to.blueF() - from.blueF()) * t, from.alphaF() + (to.alphaF() - from.alphaF()) * t);
}

}  // namespace

MusicTextButton::MusicTextButton(const QString& title, std::string symbol, double points, QColor color, QWidget* parent)
    : KeloHoverButton(parent),
      symbol_(std::move(symbol)),
      points_(points),
      color_(color) {
    setText(title);
    setAccessibleName(title);
    setFont(keloFont(points));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

double MusicTextButton::symbolSide() const {
    return symbol_.empty() ? 0 : SymbolImage::sideForPointSize(points_);
}

QRect MusicTextButton::textRect(int width) const {
    // The lead is the symbol side rounded up plus the gap. For a width of 100 and a side of 13.2,
    // lead is 18 and available is 78. The 10000 height lets every wrapped line fit, and available
    // never drops below 1.
    const int lead = symbol_.empty() ? 0 : static_cast<int>(std::ceil(symbolSide())) + kGap;
    const int available = std::max(width - lead - 2 * kButtonPadding, 1);
    return fontMetrics().boundingRect(QRect(0, 0, available, 10000), kFlags, text());
}

QSize MusicTextButton::sizeHint() const {
    const int lead = symbol_.empty() ? 0 : static_cast<int>(std::ceil(symbolSide())) + kGap;
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int height = std::max(fontMetrics().height(), static_cast<int>(std::ceil(symbolSide())));
    // Height is the taller of one text line and the symbol, plus padding above and below.
    return {lead + textWidth + 2 * kButtonPadding + 1, height + 2 * kButtonPadding};
}

QSize MusicTextButton::minimumSizeHint() const {
    // Long titles wrap rather than push the column wider.
    const int lead = symbol_.empty() ? 0 : static_cast<int>(std::ceil(symbolSide())) + kGap;
    // A short title keeps its natural width; a longer one asks for no more than the lead plus 80.
    return {std::min(sizeHint().width(), lead + 80), sizeHint().height()};
}

int MusicTextButton::heightForWidth(int width) const {
    // The taller of the wrapped text and the symbol sets the height.
    const int height = std::max(textRect(width).height(), static_cast<int>(std::ceil(symbolSide())));
    return height + 2 * kButtonPadding;
}

void MusicTextButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Hover is scaled by 0.6, so full hover goes 60% of the way to the primary colour; pressing
    // goes all the way.
    const QColor color = mixed(color_, KeloColor::primary(), isDown() ? 1 : hoverProgress() * 0.6);
    const int lead = symbol_.empty() ? 0 : static_cast<int>(std::ceil(symbolSide())) + kGap;
    const QRect text = textRect(width());
    const int contentWidth = lead + text.width();
    // Centres the symbol and text together. Width 100 with content 60 gives left 20; content wider
    // than the widget starts at the padding instead of a negative x.
    const int left = std::max((width() - contentWidth) / 2, kButtonPadding);
    if (!symbol_.empty()) {
        const double side = symbolSide();
        // The symbol is centred vertically at the left of the content.
        SymbolImage::paint(painter, QRectF(left, (height() - side) / 2, side, side), symbol_, color);
    }
    painter.setPen(color);
    painter.setFont(font());
    // The text box has the wrapped width from textRect and the full height inside the padding,
    // drawn with the same flags, so it wraps and centres as measured.
    painter.drawText(QRect(left + lead, kButtonPadding, text.width() + 1, height() - 2 * kButtonPadding), kFlags, this->text());
}

}  // namespace kelo
