/*
 * A test keyring. Each call bumps its counter first, so refused calls are counted too; state picks
 * the answer, and only the open state reads, replaces or clears secret.
 */
#include "core/clipboard/MemoryClipboardKeyStore.hpp"

namespace kelo {

ClipboardKeyLookup MemoryClipboardKeyStore::lookupKey() {
    ++lookups;
    switch (state) {
        case State::locked:
            return ClipboardKeyLookup::locked();
        case State::unavailable:
            return ClipboardKeyLookup::unavailable(unavailableReason);
        case State::open:
            break;
    }
    // An empty optional means there is no item; an empty Bytes still counts as found.
    return secret ? ClipboardKeyLookup::found(*secret) : ClipboardKeyLookup::notFound();
}

ClipboardKeyStoring MemoryClipboardKeyStore::storeKey(const Bytes& key) {
    ++stores;
    switch (state) {
        case State::locked:
            return ClipboardKeyStoring::locked();
        case State::unavailable:
            return ClipboardKeyStoring::unavailable(unavailableReason);
        case State::open:
            break;
    }
    secret = key;
    return ClipboardKeyStoring::stored();
}

void MemoryClipboardKeyStore::deleteKey() {
    ++deletes;
    // When locked or unavailable, a delete leaves the secret in place and reports nothing.
    if (state == State::open) secret.reset();
}

}  // namespace kelo
