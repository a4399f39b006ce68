#include "Kelo/app/StatusBarPresenter.hpp"

#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/platform/StatusItem.hpp"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace kelo {

namespace {

// The glyph at a pixel scale, drawn in the 18 × 18 point space with y up.
QPixmap drawGlyph(int pixels, const QColor& color) {
    QPixmap pixmap(pixels, pixels);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = pixels / 18.0;
    // Flip to y up so the numbers read as the design's.
    p.translate(0, pixels);
    p.scale(scale, -scale);
    QPainterPath body;
    body.addRoundedRect(QRectF(1.75, 3.25, 14.5, 11.5), 3, 3);
    p.setPen(QPen(color, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(body);
    QPainterPath island;
    island.addRoundedRect(QRectF(5.5, 10, 7, 3), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(island);
    return pixmap;
}

}  // namespace

QIcon KeloStatusGlyph::image() {
    static const QIcon cached = [] {
        QIcon icon;
        // Black and marked as a mask: a template the status item tints to stand
        // out on its tray's background, light or dark.
        for (int px : {18, 36, 54}) icon.addPixmap(drawGlyph(px, Qt::black));
        icon.setIsMask(true);
        return icon;
    }();
    return cached;
}

QIcon KeloStatusGlyph::symbol(const std::string& name) {
    // No icon theme has the symbol names: the kit draws them, as a template like the glyph.
    QIcon icon;
    for (int px : {18, 36, 54}) icon.addPixmap(SymbolImage::pixmap(name, px, Qt::black));
    icon.setIsMask(true);
    return icon;
}

void StatusBarPresenter::render() {
    const auto content = StatusBarContent::compose(meetingText, pomodoroText, caffeineOn, caffeineText);
    if (lastContent_ && *lastContent_ == content) return;
    lastContent_ = content;
    if (!item_) return;
    ++renderCount_;
    if (content.symbolName == StatusBarContent::defaultSymbol) {
        item_->setIcon(KeloStatusGlyph::image());
    } else {
        item_->setIcon(KeloStatusGlyph::symbol(content.symbolName));
    }
    item_->setTitle(QString::fromStdString(content.title));
    item_->setToolTip(QString::fromStdString(content.tooltip));
}

}  // namespace kelo
