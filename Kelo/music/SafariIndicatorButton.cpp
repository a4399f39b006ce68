/*
 * Draws and drives the Safari indicator. stateOf asks the core SafariIndicator rule for a state
 * from the source's enabled flag and diagnosis. setState turns that state into tooltip, accessible
 * name and visibility, and paintEvent draws the matching glyph, amber for attention and tertiary
 * for a notice. A click only toggles the open flag and emits it; setOpen writes the flag back
 * without emitting.
 */
#include "Kelo/music/SafariIndicatorButton.hpp"

#include "core/nowplaying/SafariDiagnosis.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/SafariMediaSource.hpp"

#include <cmath>
#include <QPainter>

namespace kelo {

namespace {

constexpr double kPointSize = 12;

}  // namespace

SafariIndicatorButton::SafariIndicatorButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    // The flag flips before the emit, so listeners get the new value; two clicks from closed
    // report true, then false.
    connect(this, &QAbstractButton::clicked, this, [this] {
        open_ = !open_;
        emit openChanged(open_);
    });
    // Starts hidden, matching the default hidden state, until setState is called.
    setVisible(false);
}

QColor SafariIndicatorButton::amber() {
    static const QColor colour = QColor::fromRgbF(1.0f, 0.72f, 0.2f, 1.0f);
    return colour;
}

SafariIndicatorState SafariIndicatorButton::stateOf(const SafariMediaSource& safari) {
    const SafariDiagnosis& diagnosis = safari.diagnosis();
    return SafariIndicator::state(safari.isEnabled(), diagnosis.musicTabBannerText(), diagnosis.bannerNeedsAction());
}

std::string SafariIndicatorButton::symbolName(SafariIndicatorState state) {
    switch (state) {
        case SafariIndicatorState::attention:
            return "exclamationmark.circle.fill";
        case SafariIndicatorState::info:
            return "info.circle";
        case SafariIndicatorState::hidden:
            break;
    }
    // Hidden falls out of the switch to an empty name, and paintEvent returns before it would ask
    // for one.
    return {};
}

QString SafariIndicatorButton::helpText(SafariIndicatorState state) {
    switch (state) {
        case SafariIndicatorState::attention:
            return QStringLiteral("Safari precisa de atenção. Tocar para ver o motivo.");
        case SafariIndicatorState::info:
            return QStringLiteral("Aviso do Safari. Tocar para ver.");
        case SafariIndicatorState::hidden:
            break;
    }
    return {};
}

void SafariIndicatorButton::setState(SafariIndicatorState state) {
    state_ = state;
    setToolTip(helpText(state));
    setAccessibleName(helpText(state));
    // Hidden takes no room beside the state line.
    setVisible(state != SafariIndicatorState::hidden);
    update();
}

void SafariIndicatorButton::setOpen(bool open) {
    open_ = open;
}

QSize SafariIndicatorButton::sizeHint() const {
    // Rounded up so the glyph drawn at 12 points is not clipped by a truncated side.
    const int side = static_cast<int>(std::ceil(SymbolImage::sideForPointSize(kPointSize)));
    return {side, side};
}

void SafariIndicatorButton::paintEvent(QPaintEvent*) {
    if (state_ == SafariIndicatorState::hidden) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = state_ == SafariIndicatorState::attention ? amber() : KeloColor::tertiary();
    SymbolImage::paintCentred(painter, QRectF(rect()).center(), kPointSize, symbolName(state_), colour,
                              SymbolImage::Weight::semibold);
}

}  // namespace kelo
