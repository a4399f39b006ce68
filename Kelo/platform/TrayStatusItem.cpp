#include "Kelo/platform/StatusItem.hpp"

#include <QMenu>
#include <QSystemTrayIcon>

namespace kelo {

namespace {

class TrayStatusItem final : public StatusItem {
public:
    bool isAvailable() const override { return QSystemTrayIcon::isSystemTrayAvailable(); }
    void setIcon(const QIcon& icon) override { tray_.setIcon(icon); }
    void setTitle(const QString& title) override {
        title_ = title;
        refreshToolTip();
    }
    void setToolTip(const QString& tooltip) override {
        tooltip_ = tooltip;
        refreshToolTip();
    }
    void setMenu(QMenu* menu) override { tray_.setContextMenu(menu); }
    void show() override { tray_.show(); }

private:
    void refreshToolTip() { tray_.setToolTip(title_.isEmpty() ? tooltip_ : title_ + " — " + tooltip_); }

    QSystemTrayIcon tray_;
    QString title_;
    QString tooltip_;
};

}  // namespace

std::unique_ptr<StatusItem> makeTrayStatusItem() {
    return std::make_unique<TrayStatusItem>();
}

}  // namespace kelo
