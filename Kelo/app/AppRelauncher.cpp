#include "Kelo/app/AppRelauncher.hpp"

#include "Kelo/app/AppSigningProbe.hpp"
#include "Kelo/platform/ChildProcess.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <cerrno>
#include <fcntl.h>
#include <QCoreApplication>
#include <system_error>
#include <unistd.h>

namespace kelo {

Expected<int, std::string> AppRelauncher::startHelper(const std::string& executable, double delay,
                                                      double exitWaitLimit) {
    int lifeline[2];
    // Close-on-exec on both ends: no other child may hold the write end, or the
    // helper would wait for that child as well.
    if (::pipe2(lifeline, O_CLOEXEC) != 0) return Unexpected{std::generic_category().message(errno)};
    const auto pid = ChildProcess::spawnDetached(RelaunchCommand::executable,
                                                 RelaunchCommand::arguments(executable, delay, exitWaitLimit),
                                                 {{lifeline[0], RelaunchCommand::lifelineDescriptor}});
    ::close(lifeline[0]);
    if (!pid) {
        ::close(lifeline[1]);
        return Unexpected{pid.error()};
    }
    return lifeline[1];
}

void AppRelauncher::relaunch() {
    const auto lifeline = startHelper(AppIdentity::bundlePath());
    if (!lifeline) {
        KeloLog::shared().log("app", "não consegui relançar: " + lifeline.error());
        return;
    }
    // The lifeline stays open on purpose: the process's exit closes it, after every stop step.
    QCoreApplication::exit(0);  // whatever window is open, as every quit
}

}  // namespace kelo
