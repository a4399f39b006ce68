/*
 * Gives the app one shared in-memory diagnostics log and a set of named channels that write
 * straight to the system log.
 */
#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/platform/SystemLog.hpp"

#include <string>
#include <string_view>

namespace kelo {

// The process-wide diagnostics log: 200 lines, 30 errors, the current date.
namespace KeloLog {
// Returns the same instance on every call, created on first use.
DiagnosticsLog& shared();
}

// A fixed system-log channel: goes to the system log only, never to the in-memory log.
class SystemLogChannel {
public:
    // Only the pointer is stored, so the category string must outlive the channel; the string
    // literals below do.
    explicit constexpr SystemLogChannel(const char* category) : category_(category) {}
    void debug(std::string_view message) const { write(SystemLog::Level::debug, message); }
    void info(std::string_view message) const { write(SystemLog::Level::info, message); }
    void notice(std::string_view message) const { write(SystemLog::Level::notice, message); }
    void error(std::string_view message) const { write(SystemLog::Level::error, message); }
    void fault(std::string_view message) const { write(SystemLog::Level::fault, message); }
    const char* category() const { return category_; }

private:
    // Each level method funnels here and passes the category unchanged to the shared SystemLog.
    void write(SystemLog::Level level, std::string_view message) const {
        SystemLog::shared()->write(category_, level, message);
    }
    const char* category_;
};

// Constant channels, one per category name, usable from any file that includes this header.
inline constexpr SystemLogChannel keloAppLog{"app"};
inline constexpr SystemLogChannel keloClipboardLog{"clipboard"};
inline constexpr SystemLogChannel keloLyricsLog{"letras"};
inline constexpr SystemLogChannel keloDisplayLog{"display"};
inline constexpr SystemLogChannel keloSplitLog{"split"};
inline constexpr SystemLogChannel keloCursorLog{"cursor"};

}  // namespace kelo
