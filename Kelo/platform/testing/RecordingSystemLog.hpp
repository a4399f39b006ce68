/*
 * Collects log entries in a vector under a mutex, so writes from other threads and the test's
 * reads don't race. entries() returns a copy, messages() filters one category in order, and
 * count() builds on messages() to tally the messages that contain a substring.
 */
#pragma once

#include "Kelo/platform/SystemLog.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace kelo {

// Keeps what reaches the system log, from any thread.
class RecordingSystemLog final : public SystemLog {
public:
    struct Entry {
        std::string category;
        Level level = Level::info;
        std::string message;
    };

    void write(std::string_view category, Level level, std::string_view message) override {
        std::lock_guard lock(mutex_);
        entries_.push_back({std::string(category), level, std::string(message)});
    }

    std::vector<Entry> entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }
    // The messages of one category, in order.
    std::vector<std::string> messages(std::string_view category) const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const Entry& e : entries_) {
            if (e.category == category) out.push_back(e.message);
        }
        return out;
    }
    // How many messages of a category contain `part`.
    int count(std::string_view category, std::string_view part) const {
        int n = 0;
        // Takes no lock itself: messages() copies under the lock and the counting runs on that
        // copy. Each message counts once, however often `part` appears in it.
        for (const std::string& m : messages(category)) n += m.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        entries_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
};

}  // namespace kelo
