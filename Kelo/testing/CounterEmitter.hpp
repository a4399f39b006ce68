#pragma once

#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <QByteArray>
#include <QProcess>
#include <string>

namespace kelo::testing {

// The test program that publishes launcher counters on a private bus, started
// under a given executable (a copy named "slack" stands for Slack). Each line
// sent is one Update; it answers "ok" once the signal reached the bus.
class CounterEmitter {
public:
    CounterEmitter(PrivateBus& bus, const QString& program) {
        process_.setProcessEnvironment(bus.environment());
        process_.start(program, {});
        started_ = process_.waitForStarted(5000);
    }
    ~CounterEmitter() { quit(); }
    CounterEmitter(const CounterEmitter&) = delete;
    CounterEmitter& operator=(const CounterEmitter&) = delete;

    bool started() const { return started_; }
    // One Update; answers once it reached the bus.
    bool send(const std::string& line) {
        process_.write(QByteArray::fromStdString(line + "\n"));
        return processEventsUntil([this] { return process_.canReadLine(); }, 5000) &&
               process_.readLine().trimmed() == "ok";
    }
    void quit() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.closeWriteChannel();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished(2000);
    }

private:
    QProcess process_;
    bool started_ = false;
};

}  // namespace kelo::testing
