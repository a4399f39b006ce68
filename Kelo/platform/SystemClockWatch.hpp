#pragma once

#include <QObject>

class QSocketNotifier;

namespace kelo {

// Tells when the wall clock is set (by hand, NTP stepping it, a time zone
// daemon): a timerfd on the real-time clock with cancel-on-set, armed far in
// the future, wakes only then. Main thread; without timerfd nothing is told.
class SystemClockWatch final : public QObject {
    Q_OBJECT
public:
    explicit SystemClockWatch(QObject* parent = nullptr);
    ~SystemClockWatch() override;

    bool isWatching() const { return fd_ >= 0; }

signals:
    void clockSet();

private:
    bool arm();
    void readable();

    int fd_ = -1;
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace kelo
