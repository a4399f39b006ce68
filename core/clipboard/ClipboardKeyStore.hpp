#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"
#include "core/support/KeyringReason.hpp"
#include "core/support/SecureRandom.hpp"

#include <cstdint>
#include <string>

namespace kelo {

// What the keyring answered when asked for the history key. Only notFound
// lets a new key be made: a locked or absent keyring must never cost the
// history that the stored key still opens.
struct ClipboardKeyLookup {
    enum class Kind { found, notFound, locked, unavailable };
    Kind kind = Kind::notFound;
    Bytes secret;  // found: the item's secret, as stored (any length)
    std::string reason;  // unavailable: "sem serviço" or "erro <code>"

    static ClipboardKeyLookup found(Bytes secret) { return {Kind::found, std::move(secret), {}}; }
    static ClipboardKeyLookup notFound() { return {Kind::notFound, {}, {}}; }
    static ClipboardKeyLookup locked() { return {Kind::locked, {}, {}}; }
    static ClipboardKeyLookup unavailable(std::string reason) { return {Kind::unavailable, {}, std::move(reason)}; }
    bool operator==(const ClipboardKeyLookup&) const = default;
};

// What the keyring answered when asked to keep a new key.
struct ClipboardKeyStoring {
    enum class Kind { stored, locked, unavailable };
    Kind kind = Kind::stored;
    std::string reason;  // unavailable

    static ClipboardKeyStoring stored() { return {Kind::stored, {}}; }
    static ClipboardKeyStoring locked() { return {Kind::locked, {}}; }
    static ClipboardKeyStoring unavailable(std::string reason) { return {Kind::unavailable, std::move(reason)}; }
    bool operator==(const ClipboardKeyStoring&) const = default;
};

// Why no history key is available; summary() is the sentence the model shows and logs.
struct ClipboardKeyError {
    enum class Kind { locked, unavailable, randomFailed, badKeyData };
    Kind kind = Kind::unavailable;
    std::string reason;  // unavailable
    std::int64_t code = 0;  // randomFailed

    // The reasons a keyring back end gives for `unavailable`.
    static std::string noServiceReason() { return KeyringReason::noService(); }
    // The keyring has no default collection and creating one was refused.
    static std::string noDefaultCollectionReason() { return KeyringReason::noDefaultCollection(); }
    // The call was stopped (the module went off, Kelo is quitting).
    static std::string interruptedReason() { return KeyringReason::interrupted(); }
    static std::string errorCodeReason(std::int64_t code) { return KeyringReason::errorCode(code); }

    // "chaveiro (Secret Service) recusou: bloqueado" / ": sem serviço" / ": erro 5",
    // "falha ao gerar chave aleatória (-1)",
    // "chave no chaveiro (Secret Service) com formato inesperado".
    std::string summary() const;
    bool operator==(const ClipboardKeyError&) const = default;
};

// The history key and whether this call made it (so the model can tell the
// user an older history will no longer open).
struct ClipboardHistoryKey {
    Bytes bytes;
    bool created = false;
    bool operator==(const ClipboardHistoryKey&) const = default;
};

// Where the 256-bit history key is kept: one item of the user's keyring.
// A back end answers the three calls; loadOrCreate is the rule on top.
// Called at activation and at erase, off the main thread: a back end may
// block (the Secret Service waits while it asks the user to unlock).
class ClipboardKeyStore {
public:
    static constexpr const char* service = "app.kelo.Kelo.clipboard";
    static constexpr const char* account = "history-key-v1";
    static constexpr const char* label = "Kelo: chave do histórico do Clipboard";
    static constexpr std::size_t keyLength = 32;

    virtual ~ClipboardKeyStore() = default;

    // The item with `service` and `account`, if any.
    virtual ClipboardKeyLookup lookupKey() = 0;
    // Adds the item (with `label`) holding these bytes.
    virtual ClipboardKeyStoring storeKey(const Bytes& key) = 0;
    // Removes the item; no item is no error, and the outcome is not reported.
    virtual void deleteKey() = 0;

    // Ends at once a call that waits (on the user's answer to a prompt, or on a
    // service that never answers), and every call made until resume(): they
    // answer unavailable(interruptedReason()). Any thread.
    virtual void interrupt() {}
    virtual void resume() {}

    // The stored key when it is 32 bytes; badKeyData (the item left alone)
    // for any other length; only when no item exists, 32 new random bytes
    // stored as the key. Locked and unavailable keyrings create nothing.
    Expected<ClipboardHistoryKey, ClipboardKeyError>
    loadOrCreate(const SecureRandomSource& random = systemSecureRandom());
};

}  // namespace kelo
