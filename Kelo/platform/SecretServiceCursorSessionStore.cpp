/*
 * Adapts one Secret Service item to the Cursor session store. The constructor binds a
 * SecretServiceItem to the bus address and the session's identity. Each call forwards to that item
 * and maps its answer kind onto the matching Cursor session answer; only the unavailable case
 * carries the item's reason along. interrupt makes pending and later calls answer "interrompido"
 * at once until resume clears it.
 */
#include "Kelo/platform/SecretServiceCursorSessionStore.hpp"

#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/SessionBus.hpp"

namespace kelo {

namespace {

// Searches match only the service and account attributes, not the schema name, so a client storing
// under the same pair finds this same item.
SecretItemIdentity sessionItem() {
    return {CursorSessionStore::service,    CursorSessionStore::account,
            CursorSessionStore::label,      "text/plain",
            "app.kelo.Kelo.cursor.Session", "a sessão"};
}

}  // namespace

SecretServiceCursorSessionStore::SecretServiceCursorSessionStore(std::string busAddress)
    : item_(std::move(busAddress), sessionItem(), keloCursorLog) {}

SecretServiceCursorSessionStore::~SecretServiceCursorSessionStore() = default;

std::unique_ptr<CursorSessionStore> SecretServiceCursorSessionStore::onSessionBus(const SessionBus* bus) {
    // With no bus the address is empty, and every call then answers unavailable ("sem serviço")
    // instead of reaching whatever bus GLib would open.
    return std::make_unique<SecretServiceCursorSessionStore>(bus ? bus->address() : std::string());
}

CursorSessionLookup SecretServiceCursorSessionStore::lookupSession() {
    SecretItemLookup answer = item_.lookup();
    switch (answer.kind) {
        case SecretItemLookup::Kind::found:
            return CursorSessionLookup::found(std::move(answer.secret));
        case SecretItemLookup::Kind::notFound:
            return CursorSessionLookup::notFound();
        case SecretItemLookup::Kind::locked:
            return CursorSessionLookup::locked();
        case SecretItemLookup::Kind::unavailable:
            // Falls through to the shared return so the item's reason text, such as "sem serviço",
            // reaches the caller.
            break;
    }
    return CursorSessionLookup::unavailable(std::move(answer.reason));
}

CursorSessionStoring SecretServiceCursorSessionStore::storeSession(std::string_view value) {
    // The view's characters are copied as raw bytes, with no terminator added.
    SecretItemStoring answer = item_.store(Bytes(value.begin(), value.end()));
    switch (answer.kind) {
        case SecretItemStoring::Kind::stored:
            return CursorSessionStoring::stored();
        case SecretItemStoring::Kind::locked:
            return CursorSessionStoring::locked();
        case SecretItemStoring::Kind::unavailable:
            break;
    }
    return CursorSessionStoring::unavailable(std::move(answer.reason));
}

void SecretServiceCursorSessionStore::deleteSession() {
    item_.remove();
}

void SecretServiceCursorSessionStore::interrupt() {
    item_.interrupt();
}

void SecretServiceCursorSessionStore::resume() {
    item_.resume();
}

}  // namespace kelo
