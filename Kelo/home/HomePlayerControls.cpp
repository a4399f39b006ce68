/*
 * Draws one round player button and lays out the row of them. HomeControlIcon paints a white
 * symbol over a circular hover fill. When its symbol changes, it cross-fades from the old symbol
 * to the new one, driven by the `swap_` value. HomePlayerControls builds one icon per entry of
 * `HomeTilePresentation::playerControls` between two stretches, so the row stays centred. When a
 * button is clicked, the control reads the entry at that button's index for the current playing
 * state and passes its command to `onCommand`. `setPlaying` swaps the symbols through `apply`.
 */
#include "Kelo/home/HomePlayerControls.hpp"

#include "core/home/HomeTilePresentation.hpp"
#include "core/home/KeloHomeBento.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <algorithm>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

namespace {

// The platform's symbol replacement, as a short cross-fade.
constexpr double kSwapSeconds = 0.2;

}  // namespace

HomeControlIcon::HomeControlIcon(std::string symbol, double size, std::string label, QWidget* parent)
    : KeloHoverButton(parent),
      symbol_(std::move(symbol)),
      size_(size) {
    // Each step of the cross-fade asks for a repaint, since `paintEvent` reads `swap_` directly.
    swap_.onChange = [this] { update(); };
    setFixedSize(sizeHint());
    const QString text = QString::fromStdString(label);
    setToolTip(text);
    setAccessibleName(text);
}

void HomeControlIcon::setSymbol(std::string symbol, std::string label) {
    const QString text = QString::fromStdString(label);
    setToolTip(text);
    setAccessibleName(text);
    // The label is refreshed even when the symbol stays, but the same symbol returns here so a
    // running cross-fade is not restarted.
    if (symbol == symbol_) return;
    previousSymbol_ = std::move(symbol_);
    symbol_ = std::move(symbol);
    // Under Reduce Motion, or while hidden, the value jumps to 1, so only the new symbol is drawn.
    if (KeloEnvironment::reduceMotion(this) || !isVisible()) {
        swap_.setImmediately(1);
    } else {
        // Restarting from 0 shows the old symbol fully and the new one not at all before easing
        // toward 1.
        swap_.setImmediately(0);
        swap_.animateTo(1, MotionCurve::easeOut(kSwapSeconds));
    }
    update();
}

QSize HomeControlIcon::sizeHint() const {
    const int side = static_cast<int>(HomeTilePresentation::controlSide);
    return {side, side};
}

// Clicks count only inside the ellipse inscribed in the square, so the corners of the widget do
// not press it.
bool HomeControlIcon::hitButton(const QPoint& pos) const {
    QPainterPath circle;
    circle.addEllipse(QRectF(rect()));
    return circle.contains(QPointF(pos));
}

void HomeControlIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(KeloHomeBento::disabledOpacity);
    const QRectF bounds(rect());
    const double hover = hoverProgress();
    if (hover > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(
            QColor::fromRgbF(1, 1, 1, static_cast<float>(HomeTilePresentation::controlHoverFillOpacity * hover)));
        painter.drawEllipse(bounds);
    }
    // `base` already holds the disabled opacity, so the fade multiplies it: disabled at 0.4 with
    // progress 0.25 draws the old symbol at 0.3 and the new one at 0.1.
    const double base = painter.opacity();
    const double progress = std::clamp(swap_.value(), 0.0, 1.0);
    // There is nothing to fade out once progress reaches 1, or before any symbol has been
    // replaced.
    if (progress < 1 && !previousSymbol_.empty()) {
        painter.setOpacity(base * (1 - progress));
        SymbolImage::paintCentred(painter, bounds.center(), size_, previousSymbol_, Qt::white,
                                  SymbolImage::Weight::semibold);
    }
    painter.setOpacity(base * progress);
    SymbolImage::paintCentred(painter, bounds.center(), size_, symbol_, Qt::white, SymbolImage::Weight::semibold);
}

HomePlayerControls::HomePlayerControls(QWidget* parent) : QWidget(parent) {
    setFixedHeight(static_cast<int>(KeloHomeBento::playerControlsHeight));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(static_cast<int>(HomeTilePresentation::controlSpacing));
    row->addStretch(1);
    // The buttons are built for the not-playing state, which matches `playing_`'s initial false.
    const auto buttons = HomeTilePresentation::playerControls(false);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        controls_[i] = new HomeControlIcon(buttons[i].symbol, buttons[i].size, buttons[i].label, this);
        row->addWidget(controls_[i], 0, Qt::AlignVCenter);
        // The lambda captures only the index. The command is looked up at click time, so it
        // follows `playing_` after `setPlaying`.
        connect(controls_[i], &QAbstractButton::clicked, this, [this, i] {
            const auto current = HomeTilePresentation::playerControls(playing_);
            if (onCommand) onCommand(current[i].command);
        });
    }
    row->addStretch(1);
}

void HomePlayerControls::setPlaying(bool playing) {
    // An unchanged state returns early, so no cross-fade is restarted.
    if (playing == playing_) return;
    playing_ = playing;
    apply();
}

void HomePlayerControls::apply() {
    const auto buttons = HomeTilePresentation::playerControls(playing_);
    for (std::size_t i = 0; i < buttons.size(); ++i) controls_[i]->setSymbol(buttons[i].symbol, buttons[i].label);
}

}  // namespace kelo
