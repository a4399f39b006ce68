/*
 * Reads the program's own code signature once, on a background serial queue, and hands out copies
 * under a mutex. prefetch claims the single read through started_. The read runs outside the lock,
 * and both fields are stored in one locked step, so readers see both absent or both present.
 */
#include "Kelo/app/SigningInfo.hpp"

namespace kelo {

void SigningInfoCache::prefetch() {
    {
        std::lock_guard lock(mutex_);
        if (started_) return;
        started_ = true;
    }
    queue_.async([this] {
        // Read outside the lock; store both values together.
        const auto signature = reader_();
        std::lock_guard lock(mutex_);
        cached_ = signature.summary;
        cachedClass_ = signature.certificateClass;
    });
}

std::optional<std::string> SigningInfoCache::cached() const {
    std::lock_guard lock(mutex_);
    return cached_;
}

std::optional<std::string> SigningInfoCache::cachedClass() const {
    std::lock_guard lock(mutex_);
    return cachedClass_;
}

void SigningInfoCache::waitForRead() {
    queue_.sync([] {});
}

SigningInfoCache& SigningInfo::shared() {
    // A function-local static, built on the first call and reading through CodeSignature::readOwn.
    static SigningInfoCache cache(&CodeSignature::readOwn);
    return cache;
}

}  // namespace kelo
