/*
 * Sends log lines to the systemd journal or to standard error, and hands out one process-wide
 * SystemLog from a slot guarded by a mutex. shared() fills the slot on its first call, so the
 * choice between journal and terminal is made once; replaceShared swaps what later calls get.
 */
#include "Kelo/platform/SystemLog.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <syslog.h>
#include <systemd/sd-journal.h>
#include <unistd.h>

namespace kelo {

namespace {

// Maps each level to the syslog priority for the journal's PRIORITY field; fault is raised to
// LOG_CRIT. A value outside the enum falls back to LOG_INFO.
int priorityOf(SystemLog::Level level) {
    switch (level) {
        case SystemLog::Level::debug:
            return LOG_DEBUG;
        case SystemLog::Level::info:
            return LOG_INFO;
        case SystemLog::Level::notice:
            return LOG_NOTICE;
        case SystemLog::Level::error:
            return LOG_ERR;
        case SystemLog::Level::fault:
            return LOG_CRIT;
    }
    return LOG_INFO;
}

const char* levelName(SystemLog::Level level) {
    switch (level) {
        case SystemLog::Level::debug:
            return "debug";
        case SystemLog::Level::info:
            return "info";
        case SystemLog::Level::notice:
            return "notice";
        case SystemLog::Level::error:
            return "error";
        case SystemLog::Level::fault:
            return "fault";
    }
    return "info";
}

// Held by both shared() and replaceShared, so creating and swapping the log never overlap.
std::mutex sharedMutex;
std::shared_ptr<SystemLog>& sharedSlot() {
    static std::shared_ptr<SystemLog> slot;
    return slot;
}

}  // namespace

bool JournalSystemLog::available() {
    // The journal counts as present only when this process may write to its socket.
    return ::access("/run/systemd/journal/socket", W_OK) == 0;
}

void JournalSystemLog::write(std::string_view category, Level level, std::string_view message) {
    // The copies are needed because %s takes null-terminated strings, which a string_view need not
    // be.
    const std::string text(message);
    const std::string cat(category);
    sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%d", priorityOf(level), "SYSLOG_IDENTIFIER=app.kelo",
                    "KELO_CATEGORY=%s", cat.c_str(), nullptr);
}

// %.*s prints exactly size() bytes, so the views need no terminator here.
void StandardErrorSystemLog::write(std::string_view category, Level level, std::string_view message) {
    // One fprintf call per line keeps concurrent lines whole.
    std::fprintf(stderr, "app.kelo[%.*s] %s: %.*s\n", static_cast<int>(category.size()), category.data(),
                 levelName(level), static_cast<int>(message.size()), message.data());
}

std::shared_ptr<SystemLog> SystemLog::shared() {
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    // An empty slot, at first or after replaceShared with null, makes this call choose again.
    if (!slot) {
        // KELO_SYSTEM_LOG=stderr keeps the lines on the terminal (and in test output).
        const char* choice = std::getenv("KELO_SYSTEM_LOG");
        const bool forceStderr = choice && std::string_view(choice) == "stderr";
        if (!forceStderr && JournalSystemLog::available()) {
            slot = std::make_shared<JournalSystemLog>();
        } else {
            slot = std::make_shared<StandardErrorSystemLog>();
        }
    }
    return slot;
}

void SystemLog::replaceShared(std::shared_ptr<SystemLog> log) {
    std::lock_guard lock(sharedMutex);
    sharedSlot() = std::move(log);
}

}  // namespace kelo
