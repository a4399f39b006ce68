#pragma once

#include "core/caffeine/PowerAssertionProviding.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kelo {

class SessionBus;

// Keep-awake on this desktop. The display kind suspends the X server's own
// blanking and DPMS timer and asks the screen locker (org.freedesktop.ScreenSaver)
// or GNOME's session manager (idle flag) where one owns its name; the system
// kind takes logind's "idle" inhibitor (never "sleep": a suspend the user asks
// for still happens) and the desktop's PowerManagement inhibitor where one
// runs. A kind is granted when at least one of its mechanisms took it. Only
// names with an owner are asked, each call bounded by `callTimeoutMs`.
// Nothing is asked before the first assertion. Main thread; whatever is
// still held is given back on destruction.
class DesktopPowerAssertions final : public PowerAssertionProviding {
public:
    static constexpr int callTimeoutMs = 500;

    struct Connections {
        // None: the desktop inhibitors are not asked.
        std::shared_ptr<SessionBus> session;
        // None: logind is not asked.
        std::shared_ptr<SessionBus> system;
        // Whether to suspend the X server's timer on Qt's X connection.
        bool xServer = true;
    };

    explicit DesktopPowerAssertions(Connections connections);
    ~DesktopPowerAssertions() override;
    DesktopPowerAssertions(const DesktopPowerAssertions&) = delete;
    DesktopPowerAssertions& operator=(const DesktopPowerAssertions&) = delete;

    std::optional<std::uint32_t> createAssertion(PowerAssertionKind kind, const std::string& reason) override;
    bool release(std::uint32_t id) override;

    // What the assertion `id` holds ("xserver", "screensaver", "gnome-session",
    // "logind", "powermanagement"); empty for an unknown id.
    std::vector<std::string> mechanisms(std::uint32_t id) const;

private:
    struct Impl;
    Impl& impl();

    Connections connections_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kelo
