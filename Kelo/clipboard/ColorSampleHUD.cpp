/*
 * Shows a short-lived capsule that confirms a copied colour code. ColorSampleHUD::show builds a
 * frameless top-level window that takes no input and has the HUD's fixed size, places it near the
 * top of the screen under the pointer and fills it with a ColorSampleHUDView, which paints the
 * swatch, the code and the word. The shared instance tracks the current capsule in window_, and
 * show dismisses any earlier one first. A single-shot timer owned by the window calls dismiss
 * after feedbackDuration seconds; closing the window deletes it together with its view and that
 * timer.
 */
#include "Kelo/clipboard/ColorSampleHUD.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/WindowInput.hpp"

#include <cmath>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace kelo {

namespace {

QColor colorOf(const ColorComponents& c) {
    // Each channel is forced into 0–1 before QColor sees it: 1.4 becomes 1, -0.2 becomes 0, and
    // NaN or infinity becomes 0.
    const auto unit = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : 0.0; };
    return QColor::fromRgbF(static_cast<float>(unit(c.red)), static_cast<float>(unit(c.green)),
                            static_cast<float>(unit(c.blue)));
}

// The view, its size hint and the window all use this size, so the view fills the window exactly
// under the zero-margin layout.
QSize hudSize() {
    return {static_cast<int>(ColorHex::hudWidth), static_cast<int>(ColorHex::hudHeight)};
}

}  // namespace

ColorSampleHUDView::ColorSampleHUDView(std::string code, ColorComponents color, QWidget* parent)
    : QWidget(parent),
      code_(std::move(code)),
      color_(color) {
    setFixedSize(hudSize());
    setAccessibleName(QString::fromStdString(ColorHex::copiedAnnouncement(code_)));
}

QSize ColorSampleHUDView::sizeHint() const {
    return hudSize();
}

void ColorSampleHUDView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(ColorHex::hudFillOpacity)));
    painter.drawRoundedRect(bounds, ColorHex::hudCornerRadius, ColorHex::hudCornerRadius);

    // The default family's digits are of equal width already (Qt 6.4 cannot ask for tabular figures).
    const QFont codeFont = keloFont(11, QFont::Medium);
    const QFont wordFont = keloFont(11);
    const QString codeText = QString::fromStdString(code_);
    const QString word = QStringLiteral("Copiado");
    const double swatch = ColorHex::hudSwatchSize;
    const double codeWidth = QFontMetricsF(codeFont).horizontalAdvance(codeText);
    const double wordWidth = QFontMetricsF(wordFont).horizontalAdvance(word);
    const double content = swatch + ColorHex::hudSpacing + codeWidth + ColorHex::hudSpacing + wordWidth;
    // Centres the swatch–code–word row. When the row is wider than the capsule, x stays at the
    // left padding instead of going below it.
    double x = std::max(ColorHex::hudHorizontalPadding, (bounds.width() - content) / 2);
    const double midY = bounds.height() / 2;

    painter.setBrush(colorOf(color_));
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, static_cast<float>(ColorHex::swatchStrokeOpacity)),
                        ColorHex::swatchStrokeWidth));
    painter.drawEllipse(QRectF(x, midY - swatch / 2, swatch, swatch));
    x += swatch + ColorHex::hudSpacing;
    painter.setFont(codeFont);
    painter.setPen(KeloColor::primary());
    // The rect is the measured advance plus one pixel over the full height, so AlignVCenter puts
    // the text on the same midline as the swatch.
    painter.drawText(QRectF(x, 0, codeWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, codeText);
    x += codeWidth + ColorHex::hudSpacing;
    painter.setFont(wordFont);
    painter.setPen(KeloColor::secondary());
    painter.drawText(QRectF(x, 0, wordWidth + 1, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, word);
}

ColorSampleHUD& ColorSampleHUD::shared() {
    // Created on the first call and never deleted, so every caller shares one instance for the
    // rest of the process.
    static auto* hud = new ColorSampleHUD;
    return *hud;
}

QRect ColorSampleHUD::place(const QRect& available, QSize size) {
    // QRect::center rounds down on an even width, hence the +1. With available 0..1919 and width
    // 170, the centre is 959, so x = 959 + 1 − 85 = 875, which leaves 875 pixels on each side.
    return {available.center().x() + 1 - size.width() / 2, available.top() + static_cast<int>(ColorHex::hudTopGap),
            size.width(), size.height()};
}

void ColorSampleHUD::show(const std::string& code, const ColorComponents& color) {
    // Closes any capsule still shown, so a newer colour replaces the old one at once and the old
    // timer is deleted with it.
    dismiss();
    // Above the panels (shown after them, unmanaged like them, so on every
    // desktop), never taking the keyboard or the pointer.
    auto* window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                            Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                                            Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint);
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    // With a compositor, the corners outside the painted rounded rect stay transparent; without
    // one, the mask below cuts the window instead.
    const bool composited = WindowInput::compositorRunning();
    if (composited) window->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* view = new ColorSampleHUDView(code, color, window);
    layout->addWidget(view);
    window->setAccessibleName(view->accessibleName());
    window->setFixedSize(hudSize());
    if (!composited) {
        // Without a compositor the corners would be black: the window is cut to the capsule.
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(hudSize())), ColorHex::hudCornerRadius,
                               ColorHex::hudCornerRadius);
        window->setMask(QRegion(capsule.toFillPolygon().toPolygon()));
    }
    // Prefers the screen under the pointer, then the primary screen. If neither exists, no
    // geometry is set.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) window->setGeometry(place(screen->availableGeometry(), hudSize()));
    window->show();
    window->raise();
    window_ = window;
    keloClipboardLog.notice("anúncio: " + ColorHex::copiedAnnouncement(code));

    // Parented to the window, so a capsule closed early takes its timer with it, and an old timer
    // can never dismiss a newer capsule.
    hide_ = new QTimer(window);
    hide_->setSingleShot(true);
    connect(hide_, &QTimer::timeout, this, &ColorSampleHUD::dismiss);
    hide_->start(static_cast<int>(ColorHex::feedbackDuration * 1000));
}

void ColorSampleHUD::dismiss() {
    // Closing the window deletes it because of WA_DeleteOnClose; window_ is a QPointer and would
    // also clear itself once that happens.
    hide_ = nullptr;
    if (window_) window_->close();
    window_ = nullptr;
}

}  // namespace kelo
