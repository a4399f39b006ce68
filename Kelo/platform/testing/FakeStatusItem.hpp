/*
 * Records what the code under test does to a status item: the last icon, title, tooltip and menu,
 * whether show() ran and how many icons were set; availability is fixed at construction.
 */
#pragma once

#include "Kelo/platform/StatusItem.hpp"

#include <QIcon>
#include <QString>

namespace kelo {

class FakeStatusItem final : public StatusItem {
public:
    explicit FakeStatusItem(bool available = true) : available_(available) {}
    bool isAvailable() const override { return available_; }
    void setIcon(const QIcon& icon) override {
        this->icon = icon;
        ++iconSets;
    }
    void setTitle(const QString& title) override { this->title = title; }
    void setToolTip(const QString& tooltip) override { this->tooltip = tooltip; }
    void setMenu(QMenu* menu) override { this->menu = menu; }
    void show() override { shown = true; }

    QIcon icon;
    QString title, tooltip;
    QMenu* menu = nullptr;
    bool shown = false;
    int iconSets = 0;

private:
    bool available_;
};

}  // namespace kelo
