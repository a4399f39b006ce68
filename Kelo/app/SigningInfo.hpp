#pragma once

#include "core/support/SerialQueue.hpp"
#include "Kelo/platform/CodeSignature.hpp"

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace kelo {

// The signature summary and certificate class, read once in the background.
// Readers copy what is there and use their own fallback while it is absent.
class SigningInfoCache {
public:
    using Reader = std::function<CodeSignature::OwnSignature()>;
    explicit SigningInfoCache(Reader reader) : reader_(std::move(reader)) {}

    // Starts the read the first time; later calls do nothing.
    void prefetch();
    // Both absent until the read has finished, then both present.
    std::optional<std::string> cached() const;
    std::optional<std::string> cachedClass() const;
    // Blocks until a started read has stored its values (tests).
    void waitForRead();

private:
    Reader reader_;
    mutable std::mutex mutex_;
    bool started_ = false;
    std::optional<std::string> cached_;
    std::optional<std::string> cachedClass_;
    SerialQueue queue_{"app.kelo.signing"};
};

// The process's own.
namespace SigningInfo {
SigningInfoCache& shared();
inline void prefetch() {
    shared().prefetch();
}
inline std::optional<std::string> cached() {
    return shared().cached();
}
inline std::optional<std::string> cachedClass() {
    return shared().cachedClass();
}
}  // namespace SigningInfo

}  // namespace kelo
