#pragma once

#include "core/modules/ModuleID.hpp"

#include <optional>
#include <QObject>

namespace kelo {

// The selected tab, shared by every panel. Main thread only.
class ShellUIState final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<ModuleID>& selectedTab() const { return selectedTab_; }
    void setSelectedTab(std::optional<ModuleID> tab) {
        if (tab == selectedTab_) return;
        selectedTab_ = std::move(tab);
        emit selectedTabChanged();
    }

signals:
    void selectedTabChanged();

private:
    std::optional<ModuleID> selectedTab_;
};

}  // namespace kelo
