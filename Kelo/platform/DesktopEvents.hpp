#pragma once

#include <cstdint>
#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>

class QScreen;

namespace kelo {

// The desktop's moments at which the shell looks again: a workspace switch,
// another window becoming active, a window opened or closed, the active
// window entering or leaving full screen (or moving while in it), the machine
// waking from sleep, a screen added, removed, moved or resized. Signals arrive
// on the main thread.
class DesktopEvents final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Wake comes from logind's PrepareForSleep on the system bus.
    explicit DesktopEvents(QObject* parent = nullptr);
    // The same with a bus of the caller's choice; an unconnected one gives no wake events.
    explicit DesktopEvents(const QDBusConnection& systemBus, QObject* parent = nullptr);
    ~DesktopEvents() override;

    // False without an X11 display: no workspace or active-window events then.
    bool watchesDesktop() const { return watchingX11_; }
    bool watchesSleep() const { return watchingSleep_; }
    // True while a window manager announces EWMH (_NET_SUPPORTING_WM_CHECK): its
    // root and active-window properties then tell every change of the desktop.
    bool windowManagerSpeaksEWMH() const { return ewmh_; }
    // The active window followed for its state; 0 for none or one of Kelo's own.
    std::uint32_t followedWindow() const { return followed_; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void workspaceChanged();
    void activeWindowChanged();
    void windowListChanged();
    void activeWindowStateChanged();
    void windowManagerChanged();
    void didWake();
    void screensChanged();

private slots:
    void prepareForSleep(bool starting);

private:
    void watchX11();
    void watchSleep(const QDBusConnection& bus);
    void watchScreen(QScreen* screen);
    void readWindowManager();
    void followActiveWindow();
    bool readFullScreen(std::uint32_t window);
    void unfollow();

    bool watchingX11_ = false;
    bool watchingSleep_ = false;
    std::uint32_t root_ = 0;
    std::uint32_t currentDesktopAtom_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
    std::uint32_t clientListAtom_ = 0;
    std::uint32_t supportingCheckAtom_ = 0;
    std::uint32_t wmStateAtom_ = 0;
    std::uint32_t fullScreenAtom_ = 0;
    bool ewmh_ = false;
    std::uint32_t followed_ = 0;
    std::uint32_t followedMaskBefore_ = 0;
    bool followedIsFullScreen_ = false;
};

}  // namespace kelo
