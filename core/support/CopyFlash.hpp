#pragma once

#include "core/support/Date.hpp"

#include <chrono>
#include <cstdint>
#include <optional>

namespace kelo {

// The short "copied" highlight of one item. The owner calls begin() on a copy
// and schedules expire() with the returned token a second later; a token from
// an older begin() never ends a newer flash, so stale expiries need no cancelling.
template <typename ItemID>
struct CopyFlash {
    static constexpr std::chrono::seconds duration{1};

    std::optional<ItemID> itemID;
    std::optional<Date> startedAt;
    std::int64_t token = 0;

    std::int64_t begin(ItemID item, Date now) {
        ++token;
        itemID = std::move(item);
        startedAt = now;
        return token;
    }

    // Ends the flash only when `expected` is still the latest token and an item is flashing.
    bool expire(std::int64_t expected) {
        if (expected != token || !itemID) return false;
        itemID.reset();
        startedAt.reset();
        return true;
    }

    // Ends the flash at once and voids every pending expiry.
    void clear() {
        ++token;
        itemID.reset();
        startedAt.reset();
    }

    // A moment before the start (the wall clock went back) is not flashing.
    bool isActive(const ItemID& item, Date now) const {
        if (!itemID || !startedAt || !(*itemID == item)) return false;
        const auto elapsed = now - *startedAt;
        return elapsed >= Date::duration::zero() && elapsed < duration;
    }

    bool operator==(const CopyFlash&) const = default;
};

}  // namespace kelo
