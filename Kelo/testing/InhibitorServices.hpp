#pragma once

#include "Kelo/testing/PrivateBus.hpp"

#include <memory>
#include <QDBusConnection>
#include <QProcess>
#include <QThread>
#include <string>
#include <vector>

namespace kelo::testing {

class RecordingInhibitor;

// A desktop inhibitor service (ScreenSaver, GNOME's SessionManager,
// PowerManagement) owning `name` on a private bus, served from a thread of its
// own so a caller that blocks on it is still answered. It records each call
// ("Inhibit Kelo <reason>", "UnInhibit 100") and answers Inhibit with cookies
// 100, 101, … — or never, or with the wrong type.
class InhibitorService {
public:
    enum class Answer { cookie, never, wrongType };

    InhibitorService(PrivateBus& bus, const QString& name, const QString& path, Answer answer = Answer::cookie);
    ~InhibitorService();
    InhibitorService(const InhibitorService&) = delete;
    InhibitorService& operator=(const InhibitorService&) = delete;

    bool ok() const { return ok_; }
    std::vector<std::string> calls() const;

private:
    PrivateBus& bus_;
    QDBusConnection connection_;
    QThread thread_;
    std::unique_ptr<RecordingInhibitor> inhibitor_;
    bool ok_ = false;
};

// python3-dbusmock's logind on a private bus standing for the system bus.
class MockLogind {
public:
    explicit MockLogind(PrivateBus& systemBus);
    ~MockLogind();

    bool isRunning() const { return running_; }
    // "what/mode/who/why" of each inhibitor logind holds now; {"error"} when it does not answer.
    std::vector<std::string> inhibitors();

private:
    PrivateBus& bus_;
    QProcess process_;
    bool running_ = false;
};

}  // namespace kelo::testing
