#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kelo {

// The system log: the systemd journal under the identifier "app.kelo" with the
// category as a field, or standard error where no journal runs.
class SystemLog {
public:
    enum class Level { debug, info, notice, error, fault };

    virtual ~SystemLog() = default;
    // Callable from any thread, concurrently.
    virtual void write(std::string_view category, Level level, std::string_view message) = 0;

    // The process's log: the journal when its socket exists, else standard error.
    static std::shared_ptr<SystemLog> shared();
    // For tests: routes shared() elsewhere; nothing restores the real one.
    static void replaceShared(std::shared_ptr<SystemLog> log);
};

// Writes to the systemd journal (SYSLOG_IDENTIFIER=app.kelo, KELO_CATEGORY=<category>).
class JournalSystemLog final : public SystemLog {
public:
    void write(std::string_view category, Level level, std::string_view message) override;
    static bool available();
};

// One line per message on standard error: "app.kelo[category] message".
class StandardErrorSystemLog final : public SystemLog {
public:
    void write(std::string_view category, Level level, std::string_view message) override;
};

}  // namespace kelo
