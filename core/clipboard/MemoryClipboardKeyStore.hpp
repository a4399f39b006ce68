#pragma once

#include "core/clipboard/ClipboardKeyStore.hpp"

#include <optional>

namespace kelo {

// A keyring in memory, for tests: holds at most one item and can be made to
// answer locked or unavailable. Counts every call.
class MemoryClipboardKeyStore final : public ClipboardKeyStore {
public:
    enum class State { open, locked, unavailable };

    MemoryClipboardKeyStore() = default;
    explicit MemoryClipboardKeyStore(Bytes storedSecret) : secret(std::move(storedSecret)) {}

    std::optional<Bytes> secret;  // the item's secret, any length
    State state = State::open;
    std::string unavailableReason = ClipboardKeyError::noServiceReason();

    int lookups = 0;
    int stores = 0;
    int deletes = 0;

    ClipboardKeyLookup lookupKey() override;
    ClipboardKeyStoring storeKey(const Bytes& key) override;
    void deleteKey() override;
};

}  // namespace kelo
