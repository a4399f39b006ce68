#pragma once

#include <memory>
#include <QColor>
#include <QIcon>
#include <QRect>
#include <QString>

class QMenu;

namespace kelo {

// The status item: a glyph, an optional title and a tooltip, with a menu that
// opens on a click. A glyph marked as a mask is a template: the item draws it
// in the colour that stands out on the tray's background.
class StatusItem {
public:
    virtual ~StatusItem() = default;
    // False where the desktop shows no tray; the item then draws nothing.
    virtual bool isAvailable() const = 0;
    virtual void setIcon(const QIcon& icon) = 0;
    // Tray icons carry no text; the title is kept for the tooltip only.
    virtual void setTitle(const QString& title) = 0;
    virtual void setToolTip(const QString& tooltip) = 0;
    virtual void setMenu(QMenu* menu) = 0;
    virtual void show() = 0;
    // The colour the template glyph is drawn in now; invalid before one is drawn.
    virtual QColor glyphColour() const { return {}; }
    // Where the tray shows the icon (global coordinates); invalid where it does not say.
    virtual QRect iconGeometry() const { return {}; }

    // White on a dark background, near black on a light one.
    static QColor templateTint(const QColor& background);
};

// On QSystemTrayIcon (the StatusNotifierItem or XEmbed tray of the desktop).
std::unique_ptr<StatusItem> makeTrayStatusItem();

}  // namespace kelo
