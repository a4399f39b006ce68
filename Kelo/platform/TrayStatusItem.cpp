/*
 * Puts the status item on QSystemTrayIcon and tints template glyphs so they stand out on the tray.
 * Each retint picks a colour, the tray's own hint when it gives one, else black or white by
 * contrast with the background read from the screen under the icon, and repaints the glyph only
 * when that colour changed. Retints run when the glyph is set, three times after show() while the
 * tray embeds the icon, and on each application palette change.
 */
#include "Kelo/platform/StatusItem.hpp"

#include "Kelo/platform/x11/X11SystemTray.hpp"

#include <cmath>
#include <optional>
#include <QCursor>
#include <QGuiApplication>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

namespace kelo {

namespace {

// WCAG relative luminance of an sRGB colour.
double luminance(const QColor& c) {
    // Turns an sRGB channel in 0...1 into linear light before the weighting.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

QIcon tinted(const QIcon& mask, const QColor& colour) {
    QIcon icon;
    for (const QSize& size : mask.availableSizes()) {
        QPixmap pixmap = mask.pixmap(size);
        QPainter painter(&pixmap);
        // SourceIn keeps each pixel's alpha from the mask and takes the colour from the fill, so
        // the glyph's shape survives in the new colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), colour);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

class TrayStatusItem final : public QObject, public StatusItem {
public:
    TrayStatusItem() {
        // A click opens the menu, as the status item of the original does; the
        // tray's own context-menu click keeps working too.
        connect(&tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            // Context clicks are left to the context menu the tray got in setMenu.
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) openMenu();
        });
        qApp->installEventFilter(this);
    }

    // A new desktop palette may bring a tray of another colour.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) retint();
        // Returning false lets the palette change reach every other receiver too.
        return false;
    }

    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void setIcon(const QIcon& icon) override {
        icon_ = icon;
        // Forgetting the last colour makes the new glyph get tinted even if the colour is
        // unchanged.
        tintedFor_.reset();
        retint();
    }
    void setTitle(const QString& title) override {
        title_ = title;
        refreshToolTip();
    }
    void setToolTip(const QString& tooltip) override {
        tooltip_ = tooltip;
        refreshToolTip();
    }
    void setMenu(QMenu* menu) override {
        menu_ = menu;
        tray_.setContextMenu(menu);
    }
    void show() override {
        tray_.show();
        // The tray embeds the icon a moment later; only then its background can be read.
        QPointer<TrayStatusItem> self(this);
        for (int ms : {250, 1000, 3000}) {
            // The timers are tied to this object and the QPointer is checked as well, so none acts
            // on a destroyed item.
            QTimer::singleShot(ms, this, [self] {
                if (self) self->retint();
            });
        }
    }
    QColor glyphColour() const override { return tintedFor_.value_or(QColor()); }
    QRect iconGeometry() const override { return tray_.geometry(); }

private:
    void openMenu() {
        if (!menu_) return;
        const QRect icon = tray_.geometry();
        // One pixel below the icon's bottom-left corner; at the pointer when the tray gives no
        // place for the icon.
        menu_->popup(icon.isValid() ? icon.bottomLeft() + QPoint(0, 1) : QCursor::pos());
    }

    // The background the icon sits on: what the screen shows under the icon's
    // corners (the glyph never reaches them), else the desktop's palette.
    QColor background() const {
        const QRect icon = tray_.geometry();
        // More than two pixels each way keeps the four corners distinct and clear of the glyph.
        if (icon.isValid() && icon.width() > 2 && icon.height() > 2) {
            if (QScreen* screen = QGuiApplication::screenAt(icon.center())) {
                // grabWindow with window 0 grabs the screen itself, in coordinates relative to
                // that screen.
                const QRect local = icon.translated(-screen->geometry().topLeft());
                const QImage shot =
                    screen->grabWindow(0, local.x(), local.y(), local.width(), local.height()).toImage();
                if (shot.width() > 2 && shot.height() > 2) {
                    double r = 0, g = 0, b = 0;
                    const int w = shot.width() - 1, h = shot.height() - 1;
                    for (QPoint p : {QPoint(0, 0), QPoint(w, 0), QPoint(0, h), QPoint(w, h)}) {
                        const QColor c = shot.pixelColor(p);
                        r += c.redF();
                        g += c.greenF();
                        b += c.blueF();
                    }
                    return QColor::fromRgbF(static_cast<float>(r / 4), static_cast<float>(g / 4),
                                            static_cast<float>(b / 4));
                }
            }
        }
        return QGuiApplication::palette().color(QPalette::Window);
    }

    void retint() {
        if (icon_.isNull()) return;
        // Full-colour icons go to the tray unchanged, with no tint colour recorded.
        if (!icon_.isMask()) {
            tray_.setIcon(icon_);
            return;
        }
        const QColor colour = X11SystemTray::iconColourHint().value_or(StatusItem::templateTint(background()));
        // Same colour as last time: the icon already drawn is kept.
        if (tintedFor_ == colour) return;
        tintedFor_ = colour;
        tray_.setIcon(tinted(icon_, colour));
    }

    void refreshToolTip() { tray_.setToolTip(title_.isEmpty() ? tooltip_ : title_ + " — " + tooltip_); }

    QSystemTrayIcon tray_;
    QPointer<QMenu> menu_;
    QIcon icon_;
    std::optional<QColor> tintedFor_;
    QString title_;
    QString tooltip_;
};

}  // namespace

QColor StatusItem::templateTint(const QColor& background) {
    // Black or white, whichever stands out more; near black and near white keep the tray's softness.
    const double l = luminance(background);
    const double overWhite = 1.05 / (l + 0.05);
    const double overBlack = (l + 0.05) / 0.05;
    // Mid grey 128 has luminance about 0.21, giving 1.05/0.26 ≈ 4.0 against white and 0.26/0.05 ≈
    // 5.3 against black, so the glyph turns near black; the two ratios meet near luminance 0.18.
    return overWhite >= overBlack ? QColor(255, 255, 255) : QColor(20, 20, 20);
}

std::unique_ptr<StatusItem> makeTrayStatusItem() {
    return std::make_unique<TrayStatusItem>();
}

}  // namespace kelo
