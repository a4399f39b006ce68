/*
 * Lets the user pick a color from a frozen capture of each screen. pick grabs every screen and
 * covers each one with a ScreenLoupeOverlay that shows its still image and a magnifier; the first
 * overlay then takes the keyboard. A click on any overlay, or Escape, calls back into finish.
 * finish closes all overlays and hands the waiting callback either the color as RGB components or
 * nothing. Only one pick is pending at a time, and ColorPicking::system puts the portal picker in
 * front of the loupe when a bus is given.
 */
#include "Kelo/platform/ScreenLoupe.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/PortalColorPicker.hpp"

#include <cmath>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

namespace kelo {

namespace {

constexpr int magnifiedPixels = 11;  // odd: the picked pixel sits in the middle
// Each captured pixel becomes a 10 × 10 block, so the lens is 11 × 10 = 110 points square.
constexpr int magnification = 10;
constexpr int labelHeight = 22;

}  // namespace

ScreenLoupeOverlay::ScreenLoupeOverlay(QScreen* screen, QImage still, std::function<void(std::optional<QColor>)> finish)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint |
                           Qt::NoDropShadowWindowHint),
      still_(std::move(still)),
      finish_(std::move(finish)) {
    // close also disposes of the overlay, so ScreenLoupe never deletes one directly.
    setAttribute(Qt::WA_DeleteOnClose);
    // The still image covers every pixel on each paint, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Conta-gotas: clique numa cor; Esc cancela"));
    setGeometry(screen->geometry());
}

std::optional<QColor> ScreenLoupeOverlay::pixelAt(QPointF local) const {
    if (still_.isNull()) return std::nullopt;
    // A ratio of zero or less is treated as 1. Example: ratio 2 and local point (10.7, 3.2) give
    // device pixel (21, 6).
    const double ratio = still_.devicePixelRatio() > 0 ? still_.devicePixelRatio() : 1.0;
    const int x = static_cast<int>(std::floor(local.x() * ratio));
    const int y = static_cast<int>(std::floor(local.y() * ratio));
    // A point outside the captured image gives no color.
    if (x < 0 || y < 0 || x >= still_.width() || y >= still_.height()) return std::nullopt;
    return still_.pixelColor(x, y);
}

void ScreenLoupeOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(rect(), still_);
    if (!pointer_) return;
    const auto color = pixelAt(*pointer_);
    if (!color) return;
    // The magnifier beside the pointer, kept on the screen.
    const int side = magnifiedPixels * magnification;
    QPoint origin = *pointer_ + QPoint(24, 24);
    // The lens sits 24 points below and to the right of the pointer. It flips to the left, or
    // above, when it and its label would leave the widget.
    if (origin.x() + side > width()) origin.setX(pointer_->x() - 24 - side);
    if (origin.y() + side + labelHeight > height()) origin.setY(pointer_->y() - 24 - side - labelHeight);
    const QRect lens(origin, QSize(side, side));
    const double ratio = still_.devicePixelRatio() > 0 ? still_.devicePixelRatio() : 1.0;
    const QPoint centre(static_cast<int>(pointer_->x() * ratio), static_cast<int>(pointer_->y() * ratio));
    // The 11 × 11 source is centred on the pointer's device pixel, with 5 pixels on each side.
    const QRect source(centre - QPoint(magnifiedPixels / 2, magnifiedPixels / 2),
                       QSize(magnifiedPixels, magnifiedPixels));
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(lens), 10, 10);
    painter.save();
    painter.setClipPath(clip);
    painter.fillRect(lens, Qt::black);
    // Without smoothing, each source pixel scales into a crisp block instead of a blur.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(lens, still_.copy(source));
    // The picked pixel, outlined.
    const QRect middle(lens.topLeft() + QPoint(magnifiedPixels / 2, magnifiedPixels / 2) * magnification,
                       QSize(magnification, magnification));
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(middle.adjusted(-1, -1, 1, 1));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(middle.adjusted(-2, -2, 2, 2));
    painter.restore();
    painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
    painter.drawPath(clip);
    // The code under the lens.
    const QRect label(lens.left(), lens.bottom() + 4, side, labelHeight - 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 220));
    painter.drawRoundedRect(label, 6, 6);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.drawText(label, Qt::AlignCenter,
                     QString::fromStdString(ColorHex::hex(color->redF(), color->greenF(), color->blueF())));
}

void ScreenLoupeOverlay::mouseMoveEvent(QMouseEvent* event) {
    pointer_ = event->position().toPoint();
    update();
}

void ScreenLoupeOverlay::leaveEvent(QEvent*) {
    pointer_.reset();
    update();
}

void ScreenLoupeOverlay::mousePressEvent(QMouseEvent* event) {
    if (!finish_) return;
    // finish_ is moved out and cleared before the call, so a second press cannot finish twice and
    // the callback may close this overlay.
    auto finish = std::move(finish_);
    finish_ = nullptr;
    // Any button other than the left one cancels.
    finish(event->button() == Qt::LeftButton ? pixelAt(event->position()) : std::nullopt);
}

void ScreenLoupeOverlay::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || !finish_) return;
    auto finish = std::move(finish_);
    finish_ = nullptr;
    finish(std::nullopt);
}

ScreenLoupe::~ScreenLoupe() {
    for (auto& overlay : overlays_) {
        // Open overlays are closed so that none outlives the loupe whose finish their callbacks
        // call.
        if (overlay) overlay->close();
    }
}

void ScreenLoupe::pick(Done done) {
    // One loupe at a time; the newer asker replaces an older one that never answered.
    if (isShown()) finish(std::nullopt);
    done_ = std::move(done);
    const auto screens = QGuiApplication::screens();
    for (QScreen* screen : screens) {
        QImage still = screen->grabWindow(0).toImage();
        // One unreadable screen aborts the whole pick; finish closes any overlays already made.
        if (still.isNull()) {
            keloClipboardLog.notice("conta-gotas: não deu para ler a tela " + screen->name().toStdString());
            finish(std::nullopt);
            return;
        }
        auto* overlay =
            new ScreenLoupeOverlay(screen, std::move(still), [this](std::optional<QColor> color) { finish(color); });
        overlays_.emplace_back(overlay);
    }
    if (overlays_.empty()) {
        finish(std::nullopt);
        return;
    }
    for (auto& overlay : overlays_) {
        overlay->show();
        overlay->raise();
    }
    // Esc needs the keyboard, which a window the window manager does not manage must take itself.
    QPointer<ScreenLoupeOverlay> first = overlays_.front();
    // Deferred to the event loop so the windows are shown first; the QPointer covers an overlay
    // closed in the meantime.
    QTimer::singleShot(0, first, [first] {
        if (!first) return;
        first->activateWindow();
        first->grabKeyboard();
    });
}

void ScreenLoupe::finish(std::optional<QColor> color) {
    for (auto& overlay : overlays_) {
        if (!overlay) continue;
        overlay->releaseKeyboard();
        overlay->close();
    }
    overlays_.clear();
    // done_ is taken out first, so a done that starts a new pick keeps the done_ it sets.
    Done done = std::move(done_);
    done_ = nullptr;
    if (!done) return;
    if (!color) {
        done(std::nullopt);
        return;
    }
    // toRgb turns any other color spec into RGB before the components are read.
    const QColor srgb = color->toRgb();
    done(ColorComponents{srgb.redF(), srgb.greenF(), srgb.blueF()});
}

std::shared_ptr<ColorPicking> ColorPicking::loupe() {
    return std::make_shared<ScreenLoupe>();
}

std::shared_ptr<ColorPicking> ColorPicking::system(std::shared_ptr<SessionBus> bus) {
    auto fallback = loupe();
    // Without a session bus, only the loupe is offered.
    if (!bus) return fallback;
    return std::make_shared<PortalColorPicker>(std::move(bus), std::move(fallback));
}

}  // namespace kelo
