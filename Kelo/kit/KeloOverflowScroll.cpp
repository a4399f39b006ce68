/*
 * Puts the content in a host widget managed by a stacking layout, inside a scroll area that never
 * resizes the host itself. The scroll area filters the viewport's resizes and the host's layout
 * requests. On either, it passes the viewport height to the layout, sizes the host to the viewport
 * width and the layout's height for that width, then places the items. Each item is offered the
 * host's whole rectangle. Content shorter than the viewport can fill its height, while taller
 * content makes the host taller and the vertical bar appears.
 */
#include "Kelo/kit/KeloOverflowScroll.hpp"

#include "Kelo/kit/KeloScrollBars.hpp"

#include <algorithm>
#include <QEvent>
#include <QScrollBar>
#include <QtMath>
#include <QWidget>

namespace kelo {

KeloFillOrGrowLayout::KeloFillOrGrowLayout(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

KeloFillOrGrowLayout::~KeloFillOrGrowLayout() {
    // The layout owns its items and deletes them here. takeAt hands ownership back by removing an
    // item without deleting it.
    for (QLayoutItem* item : items_) delete item;
}

QSizeF KeloFillOrGrowLayout::fittingSize(std::optional<double> proposedWidth, double viewportHeight,
                                         const std::vector<QSizeF>& itemSizes) {
    // A zero or negative viewport height counts as 0. Example: a viewport of 300 with items 200
    // and 450 tall gives 450; items 200 and 250 tall give 300.
    const double h = viewportHeight > 0 ? viewportHeight : 0;
    double height = h;
    double widest = 0;
    for (const QSizeF& size : itemSizes) {
        height = std::max(height, size.height());
        widest = std::max(widest, size.width());
    }
    return {proposedWidth ? *proposedWidth : widest, height};
}

void KeloFillOrGrowLayout::setViewportHeight(double height) {
    // An equal height returns without invalidating the layout's cached sizes.
    if (height == viewportHeight_) return;
    viewportHeight_ = height;
    invalidate();
}

void KeloFillOrGrowLayout::addItem(QLayoutItem* item) {
    items_.push_back(item);
}

QLayoutItem* KeloFillOrGrowLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[static_cast<std::size_t>(index)] : nullptr;
}

QLayoutItem* KeloFillOrGrowLayout::takeAt(int index) {
    if (index < 0 || index >= count()) return nullptr;
    QLayoutItem* item = items_[static_cast<std::size_t>(index)];
    items_.erase(items_.begin() + index);
    return item;
}

std::vector<QSizeF> KeloFillOrGrowLayout::itemSizes(std::optional<int> width) const {
    std::vector<QSizeF> sizes;
    for (QLayoutItem* item : items_) {
        // Hidden items add no size, so a hidden content widget leaves the host at the viewport
        // height.
        if (item->isEmpty()) continue;
        const QSize hint = item->sizeHint();
        const int w = width ? *width : hint.width();
        // An item that can grow takes the viewport height; otherwise its own height.
        int height = item->hasHeightForWidth() ? item->heightForWidth(w) : hint.height();
        // Example: a viewport of 400 and an item wanting 150. A vertically expanding item gets
        // 400, or 250 if its maximum height is 250. A non-expanding item keeps 150.
        if (item->expandingDirections() & Qt::Vertical) {
            height =
                std::max(height, static_cast<int>(std::min<double>(viewportHeight_, item->maximumSize().height())));
        }
        // The item's minimum height is a floor even when neither the hint nor the viewport reaches
        // it.
        height = std::max(height, item->minimumSize().height());
        sizes.emplace_back(w, height);
    }
    return sizes;
}

QSize KeloFillOrGrowLayout::sizeHint() const {
    const QSizeF size = fittingSize(std::nullopt, viewportHeight_, itemSizes(std::nullopt));
    return {qCeil(size.width()), qCeil(size.height())};
}

QSize KeloFillOrGrowLayout::minimumSize() const {
    // A zero minimum lets relayout resize the host to any viewport width without the layout
    // holding the host larger.
    return {0, 0};
}

int KeloFillOrGrowLayout::heightForWidth(int width) const {
    return qCeil(fittingSize(width, viewportHeight_, itemSizes(width)).height());
}

void KeloFillOrGrowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    // Every item gets the full host rectangle, so the items overlap from the top-left corner.
    for (QLayoutItem* item : items_) item->setGeometry(rect);
}

KeloOverflowScroll::KeloOverflowScroll(QWidget* content, QWidget* parent)
    : QScrollArea(parent),
      content_(content),
      host_(new QWidget),
      layout_(new KeloFillOrGrowLayout(host_)) {
    setFrameShape(QFrame::NoFrame);
    // The panel's thin bar; and no focus: a click on a button inside must leave the keyboard where it is.
    KeloScrollBars::apply(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The host is sized by hand in relayout, so the scroll area must not resize it to the
    // viewport.
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    if (content_ != nullptr) layout_->addWidget(content_);
    setWidget(host_);
    // setWidget turns the widget's background filling on; the surface behind must show through.
    host_->setAutoFillBackground(false);
    // Viewport resizes change the width and the height to fill. Layout requests on the host come
    // when the content changes size or visibility.
    viewport()->installEventFilter(this);
    host_->installEventFilter(this);
    relayout();
}

bool KeloOverflowScroll::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == viewport() && event->type() == QEvent::Resize) ||
        (watched == host_ && event->type() == QEvent::LayoutRequest)) {
        relayout();
    }
    return QScrollArea::eventFilter(watched, event);
}

void KeloOverflowScroll::relayout() {
    // The flag stops relayout from running again inside itself while it resizes the host and
    // places the items.
    if (relayingOut_) return;
    relayingOut_ = true;
    const int width = viewport()->width();
    layout_->setViewportHeight(viewport()->height());
    // The host is exactly as wide as the visible area and as tall as the rule says.
    host_->resize(width, layout_->heightForWidth(width));
    layout_->setGeometry(host_->rect());
    relayingOut_ = false;
}

}  // namespace kelo
