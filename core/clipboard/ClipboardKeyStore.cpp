/*
 * Builds the Portuguese summaries shown for key errors and applies the load-or-create rule over a
 * keyring back end. The key is looked up first, and only a 32-byte secret is accepted. A fresh
 * random key is made and stored only when the keyring reports that no item exists.
 */
#include "core/clipboard/ClipboardKeyStore.hpp"

#include "core/text/NumberText.hpp"

namespace kelo {

std::string ClipboardKeyError::summary() const {
    switch (kind) {
        case Kind::locked:
            return "chaveiro (Secret Service) recusou: bloqueado";
        case Kind::unavailable:
            return "chaveiro (Secret Service) recusou: " + reason;
        case Kind::randomFailed:
            return "falha ao gerar chave aleatória (" + text::formatInteger(code) + ")";
        case Kind::badKeyData:
            return "chave no chaveiro (Secret Service) com formato inesperado";
    }
    // Reached only for a kind value outside the enum.
    return {};
}

Expected<ClipboardHistoryKey, ClipboardKeyError> ClipboardKeyStore::loadOrCreate(const SecureRandomSource& random) {
    using Kind = ClipboardKeyError::Kind;
    ClipboardKeyLookup lookup = lookupKey();
    switch (lookup.kind) {
        case ClipboardKeyLookup::Kind::found:
            // A stored secret of the wrong length is wiped from memory and reported, and nothing
            // is written, so the keyring item is left untouched.
            if (lookup.secret.size() != keyLength) {
                eraseSecret(lookup.secret);
                return Unexpected{ClipboardKeyError{Kind::badKeyData, {}, 0}};
            }
            return ClipboardHistoryKey{std::move(lookup.secret), false};
        case ClipboardKeyLookup::Kind::locked:
            return Unexpected{ClipboardKeyError{Kind::locked, {}, 0}};
        case ClipboardKeyLookup::Kind::unavailable:
            return Unexpected{ClipboardKeyError{Kind::unavailable, lookup.reason, 0}};
        case ClipboardKeyLookup::Kind::notFound:
            break;
    }
    // Only the notFound case reaches this point; every other lookup outcome has already returned.
    Bytes key(keyLength);
    // The random source's error code is carried into code, which summary() prints in parentheses.
    if (auto filled = random(key.data(), key.size()); !filled) {
        return Unexpected{ClipboardKeyError{Kind::randomFailed, {}, filled.error()}};
    }
    const ClipboardKeyStoring stored = storeKey(key);
    switch (stored.kind) {
        case ClipboardKeyStoring::Kind::stored:
            return ClipboardHistoryKey{std::move(key), true};
        case ClipboardKeyStoring::Kind::locked:
            // A key the keyring would not keep is wiped and not returned.
            eraseSecret(key);
            return Unexpected{ClipboardKeyError{Kind::locked, {}, 0}};
        case ClipboardKeyStoring::Kind::unavailable:
            eraseSecret(key);
            return Unexpected{ClipboardKeyError{Kind::unavailable, stored.reason, 0}};
    }
    // Reached only for a storing kind outside the enum.
    return Unexpected{ClipboardKeyError{Kind::unavailable, ClipboardKeyError::noServiceReason(), 0}};
}

}  // namespace kelo
