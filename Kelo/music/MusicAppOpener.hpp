#pragma once

#include "core/app/DesktopEntryLookup.hpp"
#include "core/music/CoverOpenRecord.hpp"
#include "core/music/MusicOpenPlanner.hpp"
#include "core/music/PlayerDirectory.hpp"
#include "core/support/Date.hpp"
#include "core/support/Expected.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

class AppleEventSending;
class ApplicationLaunching;
class DiagnosticsLog;
class FrontmostApplication;
class PlayerRaising;

// What the opener is built over.
struct MusicAppOpenerEnvironment {
    PlayerRaising& raiser;
    std::shared_ptr<FrontmostApplication> frontmost;
    ApplicationLaunching& launcher;
    AppleEventSending& appleEvents;
    DiagnosticsLog& log;
    PlayerDirectory directory;
    // The XDG "applications" folders, most important first ($XDG_DATA_HOME's, then $XDG_DATA_DIRS').
    std::vector<std::filesystem::path> applicationDirectories;
    // Where a program named without a path is looked for ($PATH).
    std::vector<std::filesystem::path> executableDirectories;
    // Whether an application runs now (Safari's tab path).
    std::function<bool(const std::string& bundleID)> isRunning;
    // Whether Kelo is the active application.
    std::function<bool()> isKeloActive;
    DateClock clock = currentDate;
};

// Carries out a cover click: brings the application that plays forward, or
// starts it. A running player takes MPRIS's Raise when it can, else its
// window (by the bus name owner's process) is activated; a player that does
// not run starts from its desktop entry, "<id>.desktop" by exact id in the
// application folders, its Exec split by the desktop-entry rules and started
// without a shell. The last attempt is kept for the diagnostics.
//
// The record's method keeps its historical values: "NSRunningApplication.activate"
// for a running player brought forward (or one found nowhere),
// "NSWorkspace.openApplication" for a start from its desktop entry, and
// "Safari (aba via AppleScript)" for a Safari source. Main thread only.
class MusicAppOpener {
public:
    explicit MusicAppOpener(MusicAppOpenerEnvironment environment);
    ~MusicAppOpener();

    MusicAppOpener(const MusicAppOpener&) = delete;
    MusicAppOpener& operator=(const MusicAppOpener&) = delete;

    // `done` runs once, on the main thread, when the attempt has ended,
    // whatever the result; `none` only records "sem fonte" and calls nothing.
    void perform(const MusicOpenAction& action, std::function<void()> done);
    void activate(const std::string& bundleID, CoverOpenMethod method, std::function<void()> done);
    void focusSafariTab(std::int64_t windowID, std::int64_t tabIndex, std::function<void()> done);

    const std::optional<CoverOpenRecord>& lastRecord() const { return lastRecord_; }

    // The desktop entry that starts `bundleID`: the program's absolute path
    // and its arguments, or why there is none (logged by the caller).
    using Launch = DesktopLaunch;
    using Missing = DesktopEntryLookup::Missing;
    Expected<Launch, std::pair<Missing, std::string>> findLaunch(const std::string& bundleID) const;

private:
    void finish(CoverOpenResult result, std::optional<CoverOpenMethod> method, const std::function<void()>& done);
    void launchFromDesktopEntry(const std::string& bundleID, CoverOpenMethod method, const std::function<void()>& done);

    MusicAppOpenerEnvironment env_;
    std::optional<CoverOpenRecord> lastRecord_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kelo
