/*
 * Provides the Home tab module. It has no state of its own: each call to `makeTabView` builds a
 * new `HomeTabView` from the stored models and services. The view's add-shortcut and open-tab
 * callbacks reach the module through a weak pointer to `self_`. Once the module is destroyed the
 * lock fails, and the callbacks of views that outlive it do nothing. The owner's hooks are read at
 * call time, so they can be set after views exist.
 */
#include "Kelo/home/HomeModule.hpp"

#include "core/home/HomeTabPresentation.hpp"
#include "core/modules/ModuleDescriptor.hpp"
#include "Kelo/home/HomeTabView.hpp"

namespace kelo {

HomeModule::HomeModule(MusicModel& music, ClipboardModel& clipboard, ModuleRegistry& registry, HomeServices services)
    : descriptor_(ModuleDescriptors::home()),
      music_(music),
      clipboard_(clipboard),
      registry_(registry),
      services_(std::move(services)),
      self_(std::make_shared<HomeModule*>(this)) {}

QWidget* HomeModule::makeTabView(QWidget* parent) {
    auto* view = new HomeTabView(HomeTabModels{music_, clipboard_, registry_, services_.shortcuts, services_.tint,
                                               services_.makeAccessibilityCard, services_.openLink, services_.clock},
                                 parent);
    // The callbacks reach the module only while it lives.
    view->onAddShortcut = [alive = std::weak_ptr<HomeModule*>(self_)] {
        const auto module = alive.lock();
        // Does nothing when the module is gone or the owner has not set the hook.
        if (module && (*module)->onAddShortcut) (*module)->onAddShortcut();
    };
    view->onOpenTab = [alive = std::weak_ptr<HomeModule*>(self_)](const ModuleID& id) {
        const auto module = alive.lock();
        if (module && (*module)->onSelectTab) (*module)->onSelectTab(id);
    };
    return view;
}

std::string HomeModule::diagnosticSummary() const {
    return HomeTabPresentation::diagnosticSummary();
}

}  // namespace kelo
