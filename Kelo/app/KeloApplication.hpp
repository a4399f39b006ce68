#pragma once

#include "Kelo/app/AppDelegate.hpp"

#include <memory>

namespace kelo {

class DesktopEvents;
class FullScreenMonitor;
class GlobalHotKeys;
class IslandActivityModel;
class KeloScreens;
class MissionControlMonitor;
class MusicModel;
class NotesModel;
class ScreenIdentity;
class XDGAutostartLoginItem;

// The whole program on this desktop: the platform services, the delegate and
// everything they are built from. `main` makes one; end-to-end tests make one
// in their own process on a test X server. Needs a QApplication.
class KeloApplication {
public:
    // `defaults` is where settings live (the user's own in `main`).
    explicit KeloApplication(Defaults& defaults);
    ~KeloApplication();

    // Runs the launch sequence in the next turn of the event loop and the stop
    // sequence when the application is about to quit.
    void launchSoon();
    AppDelegate& delegate() { return *delegate_; }

    // The module a tab id makes: the built ones, and a placeholder tab for the rest.
    std::shared_ptr<KeloModule> makeModule(const ModuleID& id);
    NotesModel& notesModel() { return *notes_; }

private:
    Defaults& defaults_;
    std::unique_ptr<GlobalHotKeys> hotKeys_;
    std::unique_ptr<XDGAutostartLoginItem> loginItems_;
    std::unique_ptr<KeloScreens> screens_;
    std::unique_ptr<ScreenIdentity> identity_;
    std::unique_ptr<DesktopEvents> desktopEvents_;
    std::unique_ptr<FullScreenMonitor> fullScreen_;
    std::unique_ptr<MissionControlMonitor> missionControl_;
    std::unique_ptr<MusicModel> music_;
    std::unique_ptr<NotesModel> notes_;
    std::unique_ptr<IslandActivityModel> island_;
    std::unique_ptr<AppDelegate> delegate_;
};

}  // namespace kelo
