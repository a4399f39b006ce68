#pragma once

#include "core/settings/Defaults.hpp"
#include "core/support/Expected.hpp"
#include "core/support/SerialQueue.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

class DiagnosticsLog;

// The user defaults kept in one JSON document, every value with its type
// (see docs/platform.md). Reads come from memory; a change schedules an
// atomic rewrite of the document on a worker queue, which waits `writeDelay`
// first, so every change made meanwhile (all of a launch, say) goes out in
// one write; setting the value a key already holds writes nothing.
//
// Reading at start never throws and never loses more than it must: each value
// is read on its own, and one that cannot be read is dropped alone, with its
// key and the reason in the log; a document cut short keeps every value
// before the cut. A document that was not read whole (a value dropped, a text
// that breaks off, or the document itself unreadable: not JSON, not ours, a
// newer version, larger than kMaxDocumentBytes) is first set aside unchanged
// as "<name>.unreadable-<stamp>", then the values kept are written back.
// Temporaries a killed write left behind are removed.
class JSONFileDefaults final : public MemoryDefaults {
public:
    // Where the errors also go while `log` does not forward them to the system
    // log (the start comes before that): (category "ajustes", sanitised
    // message). Called on the caller's thread or the write queue's.
    using ErrorSink = std::function<void(std::string_view category, std::string_view message)>;

    // A settings document holds a few kilobytes; past this it is not read.
    // The bound also bounds the start: the slowest document within it (all
    // tiny values) decodes in about 0.2 s.
    static constexpr std::size_t kMaxDocumentBytes = std::size_t{2} << 20;
    // JSON levels read; a value nested deeper is dropped.
    static constexpr std::size_t kMaxNesting = 64;

    static constexpr std::chrono::milliseconds kDefaultWriteDelay{1000};

    JSONFileDefaults(std::filesystem::path file, DiagnosticsLog* log, ErrorSink systemLog = {},
                     std::chrono::milliseconds writeDelay = kDefaultWriteDelay);
    ~JSONFileDefaults() override;  // writes what is pending

    // Blocks until every change made so far is on disk, without waiting out
    // the delay. True when the last write succeeded.
    bool synchronize();
    // How many times the document was written (diagnostics and tests).
    int writeCount() const { return writeCount_; }

    const std::filesystem::path& file() const { return file_; }

    struct DroppedValue {
        std::string key;
        std::string reason;  // short, Portuguese, for the log
        bool operator==(const DroppedValue&) const = default;
    };
    struct Decoded {
        DefaultsValue::Dictionary values;
        std::vector<DroppedValue> dropped;  // in key order
        // Why the text breaks off (cut short, or damaged part-way): what came
        // before was read, what came after is lost.
        std::optional<std::string> brokenOff;
        bool operator==(const Decoded&) const = default;
    };

    // The document's text for a set of values, and back; no file is touched.
    // decode gives every value it can read and the ones it dropped, or why the
    // document as a whole is unreadable. Neither throws.
    static std::string encode(const DefaultsValue::Dictionary& values);
    static Expected<Decoded, std::string> decode(std::string_view document);

private:
    void didChange() override;
    void load();
    void setAsideUnread(const std::string& why, const Decoded* partial);
    void reportError(const std::string& message);
    void writeNow();

    std::filesystem::path file_;
    DiagnosticsLog* log_;
    ErrorSink systemLog_;
    bool writesDisabled_ = false;
    std::atomic<bool> writePending_{false};
    std::atomic<bool> lastWriteOK_{true};
    std::atomic<int> writeCount_{0};
    std::chrono::milliseconds writeDelay_;
    // Cuts a queued write's delay short when someone waits for the disk.
    std::mutex flushMutex_;
    std::condition_variable flushRequested_;
    bool flushing_ = false;
    SerialQueue queue_{"app.kelo.defaults.io"};
};

}  // namespace kelo
