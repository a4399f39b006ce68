/*
 * Draws one lyric line as centred, wrapped text of at most maxLines lines, first shrinking the
 * font and then eliding the text so that it fits. laidOut is the single layout routine: sizeHint,
 * heightForWidth and paintEvent all ask it for the scale, the lines and the line height at a given
 * width. It keeps the last result for one width in mutable fields, so repeated layout queries at
 * the same width are not recomputed. setText drops that cache, while setColor only repaints
 * because colour does not affect layout.
 */
#include "Kelo/music/LyricLineLabel.hpp"

#include "Kelo/kit/KeloFont.hpp"

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QTextLayout>

namespace kelo {

namespace {

// The text broken into lines no wider than `width`.
QStringList wrapped(const QString& text, const QFont& font, int width) {
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    // Each QTextLine takes as much text as fits the width, and the width is clamped to at least 1.
    // Lines are trimmed of the spaces left at the wrap points.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(width, 1));
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

}  // namespace

// maxLines is raised to at least 1 and minScale is clamped to 0.1…1, so laidOut always has a scale
// to stop at and a line to keep.
LyricLineLabel::LyricLineLabel(const QString& text, double points, QFont::Weight weight, const QColor& color,
                               int maxLines, double minScale, QWidget* parent)
    : QWidget(parent),
      text_(text),
      points_(points),
      weight_(weight),
      color_(color),
      maxLines_(std::max(maxLines, 1)),
      minScale_(std::clamp(minScale, 0.1, 1.0)) {
    // The Minimum vertical policy lets the layout give the widget more height than its hint but
    // never less.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    setAccessibleName(text_);
}

void LyricLineLabel::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    // -1 matches no width, so the next laidOut recomputes the layout for the new text.
    cachedWidth_ = -1;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void LyricLineLabel::setColor(const QColor& color) {
    if (color == color_) return;
    color_ = color;
    update();
}

QFont LyricLineLabel::fontAt(double scale) const {
    return keloFont(points_ * scale, weight_);
}

LyricLineLabel::Laid LyricLineLabel::laidOut(int width) const {
    // The cache is checked by width alone, so anything else that changes the layout must reset
    // cachedWidth_, as setText does.
    if (width == cachedWidth_) return cached_;
    Laid out;
    // Shrink in steps of 5 % until the text fits, then cut what still does not.
    std::vector<double> scales;
    // With minScale 0.8 this yields 1, 0.95, 0.9, 0.85 and then 0.8 itself; the 1e-9 keeps a
    // rounded value just above minScale from being added as a near-duplicate. With minScale 1 only
    // 1 is tried.
    for (double s = 1; s > minScale_ + 1e-9; s -= 0.05) scales.push_back(s);
    scales.push_back(minScale_);
    for (double scale : scales) {
        const QFont font = fontAt(scale);
        out.scale = scale;
        out.lines = wrapped(text_, font, width);
        out.lineHeight = QFontMetrics(font).lineSpacing();
        // Stops at the first, and so the largest, scale that fits; if none fits, out ends at
        // minScale.
        if (out.lines.size() <= maxLines_) break;
    }
    // Still too many lines: the first maxLines−1 are kept as wrapped, and the rest are joined into
    // one last line cut with an ellipsis at the width. For example, with maxLines 2 and five
    // lines, line one stays and lines two to five become one elided line.
    if (out.lines.size() > maxLines_) {
        const QFont font = fontAt(out.scale);
        QStringList kept = out.lines.mid(0, maxLines_ - 1);
        const QString rest = out.lines.mid(maxLines_ - 1).join(' ');
        kept << QFontMetrics(font).elidedText(rest, Qt::ElideRight, std::max(width, 1));
        out.lines = kept;
    }
    cachedWidth_ = width;
    cached_ = out;
    return out;
}

QSize LyricLineLabel::sizeHint() const {
    // The preferred width is the whole text on one line at full size plus 2 pixels; the height is
    // whatever laidOut gives at that width.
    const QFontMetrics metrics(fontAt(1));
    const int width = metrics.horizontalAdvance(text_) + 2;
    return {width, laidOut(width).height()};
}

QSize LyricLineLabel::minimumSizeHint() const {
    // The width may fall to 0; the height is one line at the smallest scale.
    return {0, QFontMetrics(fontAt(minScale_)).lineSpacing()};
}

int LyricLineLabel::heightForWidth(int width) const {
    return laidOut(width).height();
}

void LyricLineLabel::paintEvent(QPaintEvent*) {
    const Laid laid = laidOut(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(fontAt(laid.scale));
    painter.setPen(color_);
    // The block of lines is centred vertically when the widget is taller than it, and starts at
    // the top when the widget is shorter, never above it.
    const int top = std::max((height() - laid.height()) / 2, 0);
    for (qsizetype i = 0; i < laid.lines.size(); ++i) {
        // Each line gets its own rect of lineHeight and is drawn centred horizontally on a single
        // line.
        const QRect line(0, top + static_cast<int>(i) * laid.lineHeight, width(), laid.lineHeight);
        painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, laid.lines[i]);
    }
}

}  // namespace kelo
