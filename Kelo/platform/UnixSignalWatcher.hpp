#pragma once

#include <functional>
#include <initializer_list>
#include <QObject>

class QSocketNotifier;

namespace kelo {

// Turns SIGTERM, SIGINT and SIGHUP into a call on the main thread, so a logout or
// Ctrl+C quits through the normal stop steps instead of killing the process.
class UnixSignalWatcher final : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(std::initializer_list<int> signalNumbers, std::function<void(int)> onSignal,
                               QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

private:
    void readSignal();

    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kelo
