/*
 * Adapts one Secret Service item to the ClipboardKeyStore interface. The constructor binds a
 * SecretServiceItem to the history key's identity and the clipboard log; each key call forwards to
 * that item and maps its answer kind onto the matching clipboard answer, moving the secret or the
 * reason across. interrupt and resume pass straight through, so the store keeps the item's
 * blocking, threading and interruption rules unchanged.
 */
#include "Kelo/platform/SecretServiceKeyStore.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/SessionBus.hpp"

namespace kelo {

namespace {

// Fields in SecretItemIdentity order: service, account, label, content type, schema name, then the
// noun the item's failure log lines use.
SecretItemIdentity historyKeyItem() {
    return {ClipboardKeyStore::service, ClipboardKeyStore::account,           ClipboardKeyStore::label,
            "application/octet-stream", "app.kelo.Kelo.clipboard.HistoryKey", "a chave"};
}

}  // namespace

SecretServiceKeyStore::SecretServiceKeyStore(std::string busAddress)
    : item_(std::move(busAddress), historyKeyItem(), keloClipboardLog) {}

SecretServiceKeyStore::~SecretServiceKeyStore() = default;

std::unique_ptr<ClipboardKeyStore> SecretServiceKeyStore::onSessionBus(const SessionBus* bus) {
    // A null bus becomes an empty address, which the item treats as reaching nothing, so the store
    // still answers every call instead of failing to be made.
    return std::make_unique<SecretServiceKeyStore>(bus ? bus->address() : std::string());
}

ClipboardKeyLookup SecretServiceKeyStore::lookupKey() {
    SecretItemLookup answer = item_.lookup();
    switch (answer.kind) {
        case SecretItemLookup::Kind::found:
            return ClipboardKeyLookup::found(std::move(answer.secret));
        case SecretItemLookup::Kind::notFound:
            return ClipboardKeyLookup::notFound();
        case SecretItemLookup::Kind::locked:
            return ClipboardKeyLookup::locked();
        case SecretItemLookup::Kind::unavailable:
            // Breaking out for unavailable leaves a single return after the switch, which also
            // covers any kind value the cases do not list.
            break;
    }
    return ClipboardKeyLookup::unavailable(std::move(answer.reason));
}

ClipboardKeyStoring SecretServiceKeyStore::storeKey(const Bytes& key) {
    SecretItemStoring answer = item_.store(key);
    switch (answer.kind) {
        case SecretItemStoring::Kind::stored:
            return ClipboardKeyStoring::stored();
        case SecretItemStoring::Kind::locked:
            return ClipboardKeyStoring::locked();
        case SecretItemStoring::Kind::unavailable:
            break;
    }
    return ClipboardKeyStoring::unavailable(std::move(answer.reason));
}

void SecretServiceKeyStore::deleteKey() {
    item_.remove();
}

void SecretServiceKeyStore::interrupt() {
    item_.interrupt();
}

void SecretServiceKeyStore::resume() {
    item_.resume();
}

}  // namespace kelo
