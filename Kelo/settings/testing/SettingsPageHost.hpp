#pragma once

#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <memory>
#include <QDir>
#include <QWidget>

namespace kelo::testing {

// The settings window at its real size (offscreen) showing one page built by
// its factory, as KeloApplication hands it in; the other tabs stay empty.
class SettingsPageHost {
public:
    SettingsPageHost(SettingsTab tab, SettingsPageFactory factory) {
        SettingsPages pages;
        pages.tabs[tab] = std::move(factory);
        navigation.setTab(tab);
        controller_ = std::make_unique<SettingsWindowController>([this, pages = std::move(pages)]() mutable {
            view_ = new SettingsView(prefs_, navigation, scheduler_, SettingsViewServices{}, std::move(pages));
            return view_;
        });
        controller_->show();
        processEventsFor(50);
    }
    ~SettingsPageHost() {
        if (controller_->window()) delete controller_->window();
    }
    SettingsPageHost(const SettingsPageHost&) = delete;
    SettingsPageHost& operator=(const SettingsPageHost&) = delete;

    SettingsView& view() const { return *view_; }
    QWidget* window() const { return controller_->window(); }
    template <typename T>
    T* find() const {
        return view_->page() ? view_->page()->findChild<T*>() : nullptr;
    }
    // The window's picture under build/artifacts/settings/<name>.png.
    bool save(const QString& name) const {
        processEventsFor(50);  // a page lays out what was added in its next turns
        const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
        QDir().mkpath(dir);
        return window()->grab().save(dir + "/" + name + ".png");
    }

    SettingsNavigation navigation;

private:
    MemoryDefaults defaults_;
    ShellPreferencesModel prefs_{ShellPreferencesStore(defaults_)};
    ManualScheduler scheduler_;
    std::unique_ptr<SettingsWindowController> controller_;
    SettingsView* view_ = nullptr;
};

}  // namespace kelo::testing
