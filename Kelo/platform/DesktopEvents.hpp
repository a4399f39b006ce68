#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>

class QScreen;

namespace kelo {

// The desktop's moments at which the shell looks again: a workspace switch,
// another window becoming active, the machine waking from sleep, a screen
// added, removed, moved or resized. Signals arrive on the main thread.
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

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void workspaceChanged();
    void activeWindowChanged();
    void didWake();
    void screensChanged();

private slots:
    void prepareForSleep(bool starting);

private:
    void watchX11();
    void watchSleep(const QDBusConnection& bus);
    void watchScreen(QScreen* screen);

    bool watchingX11_ = false;
    bool watchingSleep_ = false;
    std::uint32_t root_ = 0;
    std::uint32_t currentDesktopAtom_ = 0;
    std::uint32_t activeWindowAtom_ = 0;
};

}  // namespace kelo
