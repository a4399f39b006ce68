/*
 * Paints the small pieces that make up the Home tiles: a single line of text that shrinks and then
 * elides, a centred symbol-and-text empty state, a clipboard row with a swatch or symbol, and a
 * three-line lyric column. All four widgets let mouse events pass through and use an Ignored
 * horizontal size policy, so their text never widens a tile. Setters return early when the value
 * is unchanged and otherwise call update(), so all drawing happens in paintEvent from the stored
 * state. The empty state computes its layout in arrange(), which serves both painting and the
 * public readers, so what is drawn and what is reported always agree.
 */
#include "Kelo/home/HomeTileContent.hpp"

#include "core/clipboard/ColorHex.hpp"
#include "core/home/KeloHomeBento.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/LyricLineSwap.hpp"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace kelo {

namespace {

namespace B = KeloHomeBento;

// Opaque-white-based colour with the given alpha; fromRgbF takes floats, so the double is
// narrowed.
QColor rowWhite(double opacity) {
    return QColor::fromRgbF(1, 1, 1, static_cast<float>(opacity));
}

// Pixel gap between the symbol's bottom and the first text line, shared by the size hints,
// arrange() and paintEvent so they all reserve the same space.
constexpr int kEmptyStateSpacing = 4;
// The least a symbol is drawn when a small tile needs the room for the text's second line.
constexpr int kLeastEmptyStateSymbol = 12;

// The nominal symbol side in pixels, rounded up so a fractional side is never cut off.
int emptyStateSymbolSide() {
    return static_cast<int>(std::ceil(SymbolImage::sideForPointSize(B::emptyIconSize)));
}

// One text line's height in the same 11-point font that arrange() and paintEvent use, so the hints
// match what is drawn.
int emptyStateLineHeight() {
    return QFontMetrics(keloFont(11)).height();
}

// Breaks text into at most maxLines lines of the given width; the last permitted line takes the
// whole remaining text, elided at its tail. With maxLines 2 and a text needing three lines, the
// result is the first line, then lines two and three joined and elided. A text that fits in fewer
// lines gives fewer lines.
QStringList wrappedLines(const QString& text, const QFont& font, const QFontMetrics& metrics, int width, int maxLines) {
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    // Stops at maxLines or when the layout has no more text to place.
    while (static_cast<int>(lines.size()) < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // On the last allowed line, wrapping stops: everything from this line's start is elided to
        // one line instead of being cut at the wrap point.
        if (static_cast<int>(lines.size()) == maxLines - 1) {
            lines << metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width);
            break;
        }
        // trimmed() drops the space left at a wrap point.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// One font for the current lyric, used both for the LyricLineSwap's fixed height and for the line
// built in show(), so the swap is exactly one line high.
QFont currentLyricFont() {
    return keloFont(B::lyricCurrentFontSize, QFont::DemiBold);
}

int currentLyricHeight() {
    return QFontMetrics(currentLyricFont()).height();
}

}  // namespace

// --- text line ------------------------------------------------------------------

HomeTextLine::HomeTextLine(QFont font, QColor color, double lineHeight, double minScale, QWidget* parent)
    : QWidget(parent),
      font_(std::move(font)),
      color_(std::move(color)),
      minScale_(minScale) {
    // Fixed height from lineHeight rounded up and at least 1: for example, 14.2 gives 15 and 0
    // gives 1.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::ceil(std::max(lineHeight, 1.0))));
}

void HomeTextLine::setText(const QString& text) {
    // An unchanged text skips the accessibility update and the repaint.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    update();
}

void HomeTextLine::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QSize HomeTextLine::sizeHint() const {
    // The hint is the full text's width at the nominal font; because the horizontal policy is
    // Ignored, the layout may give less, and painting then shrinks or elides.
    return {QFontMetrics(font_).horizontalAdvance(text_), height()};
}

QSize HomeTextLine::minimumSizeHint() const {
    // Zero minimum width, so a tile can squeeze the line to nothing.
    return {0, height()};
}

void HomeTextLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font = font_;
    const int width = std::max(0, this->width());
    // Shrinking is tried only when minScale is below 1 and the text overflows at full size.
    if (minScale_ < 1 && QFontMetrics(font).horizontalAdvance(text_) > width) {
        // Smaller first, down to the least scale; past that, truncated.
        const int full = font_.pixelSize();
        // Least pixel size, rounded up and at least 1: with pixel size 20 and minScale 0.75 it is
        // 15, so sizes 19 down to 15 are tried, stopping at the first that fits; if none fits, 15
        // stays and elidedText truncates.
        const int least = std::max(1, static_cast<int>(std::ceil(full * minScale_)));
        for (int size = full - 1; size >= least; --size) {
            font.setPixelSize(size);
            if (QFontMetrics(font).horizontalAdvance(text_) <= width) break;
        }
    }
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(color_);
    // Eliding uses the metrics of the final, possibly smaller, font, so truncation happens only
    // past the least scale.
    painter.drawText(QRect(0, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(text_, Qt::ElideRight, width));
}

// A caption's line height is its own font's height, and minScale 1 means it never shrinks, only
// elides.
HomeTextLine* homeTileLabel(std::string_view text, QWidget* parent) {
    const QFont font = keloFont(B::tileLabelFontSize, QFont::Medium);
    auto* label = new HomeTextLine(font, KeloColor::tertiary(), QFontMetrics(font).height(), 1, parent);
    // Built from pointer and length, so the string_view need not end in a null character.
    label->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    return label;
}

// --- empty state ----------------------------------------------------------------

HomeEmptyStateView::HomeEmptyStateView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Vertically Expanding, so the view takes the tile's spare height and can centre its content
    // in it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
}

void HomeEmptyStateView::setState(const HomeEmptyState& state) {
    // HomeEmptyState is compared as a whole, so repeating the same state skips the repaint.
    if (state == state_) return;
    state_ = state;
    setAccessibleName(QString::fromStdString(state.text));
    update();
}

QSize HomeEmptyStateView::sizeHint() const {
    // Preferred height fits the full symbol, the gap and two text lines.
    return {120, emptyStateSymbolSide() + kEmptyStateSpacing + 2 * emptyStateLineHeight()};
}

QSize HomeEmptyStateView::minimumSizeHint() const {
    // Minimum height fits the symbol, the gap and one line, the arrangement arrange() falls back
    // to.
    return {0, emptyStateSymbolSide() + kEmptyStateSpacing + emptyStateLineHeight()};
}

void HomeEmptyStateView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = keloFont(11);
    const QFontMetrics metrics(font);
    // Drawing goes through arrange(), so it matches lines() and symbolSideShown() for the same
    // size.
    const Arrangement a = arrange();
    const int textHeight = static_cast<int>(a.lines.size()) * metrics.height();
    const int total = a.symbol + kEmptyStateSpacing + textHeight;
    // The block is centred vertically and clamped at 0 so content that overflows starts at the
    // top. For example, height 60 with symbol 20, gap 4 and two 14-pixel lines gives a total of 52
    // and a top of 4.
    const int top = std::max(0, (height() - total) / 2);
    SymbolImage::paint(painter, QRectF((width() - a.symbol) / 2.0, top, a.symbol, a.symbol), state_.symbol,
                       KeloColor::tertiary(), SymbolImage::Weight::regular);
    painter.setFont(font);
    painter.setPen(KeloColor::tertiary());
    int y = top + a.symbol + kEmptyStateSpacing;
    for (const QString& line : a.lines) {
        painter.drawText(QRect(0, y, width(), metrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += metrics.height();
    }
}

// A text of one line (or none) keeps the full symbol. For two lines, the room left for the symbol
// is the height minus the gap and both lines: at height 50 with 14-pixel lines the room is 18, so
// the symbol becomes min(side, 18); at height 40 the room is 8, under 12, so the text becomes one
// elided line beside the full-size symbol.
HomeEmptyStateView::Arrangement HomeEmptyStateView::arrange() const {
    const QFont font = keloFont(11);
    const QFontMetrics metrics(font);
    const int width = std::max(0, this->width());
    const QString text = QString::fromStdString(state_.text);
    Arrangement a{{}, emptyStateSymbolSide()};
    const QStringList two = wrappedLines(text, font, metrics, width, 2);
    if (two.size() < 2) {
        a.lines = two;
        return a;
    }
    const int roomForSymbol = height() - kEmptyStateSpacing - 2 * metrics.height();
    if (roomForSymbol >= kLeastEmptyStateSymbol) {
        a.symbol = std::min(a.symbol, roomForSymbol);
        a.lines = two;
    } else {
        a.lines = wrappedLines(text, font, metrics, width, 1);
    }
    return a;
}

// --- clipboard row --------------------------------------------------------------

HomeClipboardRowView::HomeClipboardRowView(HomeClipboardPreview::Row row, QWidget* parent)
    : QWidget(parent),
      row_(std::move(row)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The row height is the bento constant truncated to whole pixels.
    setFixedHeight(static_cast<int>(B::clipboardRowHeight));
    // The row never changes after construction, so its accessible name is set only once.
    setAccessibleName(QString::fromStdString(row_.text));
}

void HomeClipboardRowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds(rect());
    QPainterPath shape;
    shape.addRoundedRect(bounds, B::rowCornerRadius, B::rowCornerRadius);
    // Rounded background filled with translucent white and no outline.
    painter.fillPath(shape, rowWhite(B::rowFillOpacity));

    constexpr double padding = 8;
    constexpr double spacing = 4;
    const HomeClipboardPreview::Mark mark = HomeClipboardPreview::mark(row_);
    double x = padding;
    const double mid = bounds.center().y();
    // A colour mark draws a filled circle, then a stroke inset by half its width on every side so
    // the stroke stays inside the circle's bounds.
    if (mark.swatch) {
        const double side = ColorHex::homeSwatchSize;
        const QRectF circle(x, mid - side / 2, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(static_cast<float>(mark.swatch->red), static_cast<float>(mark.swatch->green),
                                          static_cast<float>(mark.swatch->blue)));
        painter.drawEllipse(circle);
        const double w = ColorHex::swatchStrokeWidth;
        painter.setPen(QPen(rowWhite(ColorHex::swatchStrokeOpacity), w));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle.adjusted(w / 2, w / 2, -w / 2, -w / 2));
        x += side;
    } else {
        // The symbol is sized for 11 points, the same size as the row's text.
        const double side = SymbolImage::sideForPointSize(11);
        SymbolImage::paint(painter, QRectF(x, mid - side / 2, side, side), mark.symbol, KeloColor::tertiary());
        x += side;
    }
    x += spacing;
    const QFont font = keloFont(11);
    const QFontMetrics metrics(font);
    // Text room is the width less the mark and the right padding, never negative: in a 200-wide
    // row with a 12-wide mark, x = 8 + 12 + 4 = 24 and room = 200 − 24 − 8 = 168.
    const int room = std::max(0, static_cast<int>(bounds.width() - x - padding));
    painter.setFont(font);
    painter.setPen(KeloColor::secondary());
    // Secondary colour, elided into the room that is left.
    painter.drawText(QRectF(x, 0, room, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(QString::fromStdString(row_.text), Qt::ElideRight, room));
}

// --- lyric lines ----------------------------------------------------------------

HomeLyricLinesView::HomeLyricLinesView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(B::lyricLineSpacing));
    // The leading stretch pushes the three lines to the bottom of the tile.
    column->addStretch(1);
    const QFont small = keloFont(B::lyricPreviousFontSize);
    // The previous line's height comes from its own font, and it never shrinks.
    previous_ = new HomeTextLine(small, KeloColor::tertiary(), QFontMetrics(small).height(), 1, this);
    column->addWidget(previous_);
    current_ = new LyricLineSwap(Qt::AlignLeft | Qt::AlignVCenter, this);
    // The swap also lets clicks through, and its fixed height equals one current-lyric line.
    current_->setAttribute(Qt::WA_TransparentForMouseEvents);
    current_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    current_->setFixedHeight(currentLyricHeight());
    column->addWidget(current_);
    // Added last, so the next line sits below the current one.
    next_ =
        new HomeTextLine(keloFont(B::lyricNextFontSize), KeloColor::tertiary(), QFontMetrics(small).height(), 1, this);
    column->addWidget(next_);
}

// Previous and next are updated in place (setText ignores repeats); the current line is handed to
// LyricLineSwap with a factory that builds its view.
void HomeLyricLinesView::show(const HomeLyricSnippet& snippet) {
    previous_->setText(QString::fromStdString(snippet.previous));
    next_->setText(QString::fromStdString(snippet.next));
    const QString current = QString::fromStdString(snippet.current);
    const int height = currentLyricHeight();
    // The lambda captures the converted text and the height by value, so it stays valid after
    // show() returns.
    current_->setLine(snippet.current, [current, height](QWidget* parent) {
        auto* line =
            new HomeTextLine(currentLyricFont(), KeloColor::primary(), height, B::lyricCurrentMinScale, parent);
        line->setText(current);
        return line;
    });
}

}  // namespace kelo
