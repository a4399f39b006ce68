#pragma once

#include <filesystem>
#include <functional>
#include <QObject>

class QSocketNotifier;

namespace kelo {

// One Kelo per user session. The first start holds a lock in the runtime
// folder (released by the kernel however the process ends) and listens on a
// socket beside it; a later start finds the lock taken, asks the first to
// open its panel and leaves. The folder is the user's own (0700), so only
// the user's processes can reach the socket. Main thread only.
//
// A plain Unix stream socket with a line of text each way: no network
// library on the start for so little.
class SingleInstance final : public QObject {
    Q_OBJECT
public:
    enum class Role {
        primary,  // we hold the lock and listen
        secondary,  // another Kelo holds it
        unavailable,  // no lock could be made (the folder is unusable): run alone
    };

    explicit SingleInstance(std::filesystem::path runtimeFolder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // $XDG_RUNTIME_DIR/Kelo, or a folder of the user's own under /tmp.
    static std::filesystem::path defaultRuntimeFolder();

    Role claim();
    // A second start: asks the first to open its panel. False when it did not
    // answer within the time.
    bool askPrimaryToOpenPanel(int timeoutMs = 1000);

    // Called on the primary when a later start asks.
    std::function<void()> onOpenPanelRequest;

    std::filesystem::path lockPath() const { return folder_ / "kelo.lock"; }
    std::filesystem::path socketPath() const { return folder_ / "kelo.socket"; }

private:
    void listen();
    void acceptConnections();

    std::filesystem::path folder_;
    int lockFD_ = -1;
    int listenFD_ = -1;
    QSocketNotifier* listening_ = nullptr;
};

}  // namespace kelo
