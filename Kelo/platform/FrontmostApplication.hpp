#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// An application as the desktop shows it: the window through which it is
// frontmost, its process and its identifier (X11: WM_CLASS's class name).
struct RunningApplication {
    std::uint32_t window = 0;
    std::optional<std::int32_t> pid;
    std::optional<std::string> identifier;
    // The application's id on this desktop, as its desktop entry is named
    // ("org.gnome.Nautilus"): X11's _GTK_APPLICATION_ID, else
    // _KDE_NET_WM_DESKTOP_FILE, else WM_CLASS's class name.
    std::optional<std::string> applicationID = std::nullopt;
    // The name people know it by: its desktop entry's Name (in the user's
    // language when the entry has one), else WM_CLASS's class name.
    std::optional<std::string> name = std::nullopt;
    bool operator==(const RunningApplication&) const = default;
};

// Who is frontmost, and handing the focus to an application. Main thread only.
class FrontmostApplication {
public:
    virtual ~FrontmostApplication() = default;

    // The application of the active window; none when no window is active.
    virtual std::optional<RunningApplication> frontmost() = 0;
    // Asks the window manager to activate the application's window, as a pager
    // would. False when that window is gone or there is no desktop to ask.
    virtual bool activate(const RunningApplication& application) = 0;
    // The first window the desktop lists for a process, to activate it; none
    // when the process shows none (X11: _NET_CLIENT_LIST and _NET_WM_PID).
    virtual std::optional<RunningApplication> application(std::int32_t pid) = 0;

    virtual std::int32_t ownPID() const = 0;
    virtual std::optional<std::string> ownIdentifier() const = 0;

    bool isOwn(const RunningApplication& application) const { return application.pid == ownPID(); }
    // Identifiers compare as texts; two absent identifiers count as equal.
    static bool sameIdentifier(const std::optional<std::string>& a, const std::optional<std::string>& b) {
        return a == b;
    }

    // The desktop's (X11: EWMH _NET_ACTIVE_WINDOW, _NET_WM_PID and WM_CLASS),
    // naming applications from the desktop entries of the XDG data folders.
    static std::shared_ptr<FrontmostApplication> system();
    // The same, naming applications from the desktop entries in these folders.
    static std::shared_ptr<FrontmostApplication> x11(std::vector<std::string> applicationFolders);
};

}  // namespace kelo
