#pragma once

#include <memory>
#include <QIcon>
#include <QString>

class QMenu;

namespace kelo {

// The status item: a glyph, an optional title and a tooltip, with a menu.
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
};

// On QSystemTrayIcon (the StatusNotifierItem or XEmbed tray of the desktop).
std::unique_ptr<StatusItem> makeTrayStatusItem();

}  // namespace kelo
