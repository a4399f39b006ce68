#pragma once

#include "core/settings/Defaults.hpp"
#include "core/support/SerialQueue.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

namespace kelo {

class DiagnosticsLog;

// The user defaults kept in one JSON document, every value with its type
// (see docs/defaults-format.md). Reads come from memory; each change schedules
// an atomic rewrite of the document on a worker queue, and quick changes
// coalesce into one write. An unreadable document is set aside under a new
// name with a log line, never overwritten.
class JSONFileDefaults final : public MemoryDefaults {
public:
    JSONFileDefaults(std::filesystem::path file, DiagnosticsLog* log);
    ~JSONFileDefaults() override;  // writes what is pending

    // Blocks until every change made so far is on disk. True when the last write succeeded.
    bool synchronize();

    const std::filesystem::path& file() const { return file_; }

    // The document's text for a set of values, and back; exposed for tests and tools.
    static std::string encode(const DefaultsValue::Dictionary& values);
    static std::optional<DefaultsValue::Dictionary> decode(std::string_view document);

private:
    void didChange() override;
    void load();
    void writeNow();

    std::filesystem::path file_;
    DiagnosticsLog* log_;
    bool writesDisabled_ = false;
    std::atomic<bool> writePending_{false};
    std::atomic<bool> lastWriteOK_{true};
    SerialQueue queue_{"app.kelo.defaults.io"};
};

}  // namespace kelo
