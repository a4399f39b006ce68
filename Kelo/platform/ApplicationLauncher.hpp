#pragma once

#include "core/support/Expected.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <QObject>
#include <string>
#include <vector>

class QSocketNotifier;

namespace kelo {

// Starts a desktop application that lives on its own.
class ApplicationLaunching {
public:
    virtual ~ApplicationLaunching() = default;
    // `program` is an absolute path; the arguments reach it as they are,
    // never through a shell. The process id, or why it did not start.
    virtual Expected<std::int32_t, std::string> launch(const std::string& program,
                                                       const std::vector<std::string>& arguments) = 0;
};

// ChildProcess::spawnDetached (its own session, standard streams on
// /dev/null). Each child is reaped when it exits, seen through its pidfd on
// the main thread, so a player the user closes later leaves no zombie behind.
// Main thread only.
class DetachedApplicationLauncher final : public QObject, public ApplicationLaunching {
    Q_OBJECT
public:
    explicit DetachedApplicationLauncher(QObject* parent = nullptr);
    ~DetachedApplicationLauncher() override;

    Expected<std::int32_t, std::string> launch(const std::string& program,
                                               const std::vector<std::string>& arguments) override;

    // Children still running, for tests.
    std::size_t watchedCount() const { return children_.size(); }

private:
    struct Child;
    void reap(std::int32_t pid);

    std::map<std::int32_t, std::unique_ptr<Child>> children_;
    // Reaped, freed at the next turn of the event loop or with the launcher.
    std::vector<std::unique_ptr<Child>> reaped_;
};

}  // namespace kelo
