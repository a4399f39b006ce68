/*
 * Implements the in-memory keyring for tests, with each member under one mutex. Also implements
 * the reader's load, which turns every lookup result other than a found UTF-8 item into nothing.
 */
#include "core/cursor/CursorSessionStore.hpp"

#include "core/support/KeyringReason.hpp"
#include "core/text/Utf8.hpp"

namespace kelo {

void MemoryCursorSessionStore::setSecret(std::optional<Bytes> secret) {
    const std::lock_guard lock(mutex_);
    secret_ = std::move(secret);
}

std::optional<Bytes> MemoryCursorSessionStore::secret() const {
    const std::lock_guard lock(mutex_);
    return secret_;
}

void MemoryCursorSessionStore::setState(State state) {
    const std::lock_guard lock(mutex_);
    state_ = state;
}

int MemoryCursorSessionStore::lookups() const {
    const std::lock_guard lock(mutex_);
    return lookups_;
}

CursorSessionLookup MemoryCursorSessionStore::lookupSession() {
    const std::lock_guard lock(mutex_);
    ++lookups_;
    // A locked or unavailable state answers before the secret is looked at, yet the lookup is
    // still counted.
    switch (state_) {
        case State::locked:
            return CursorSessionLookup::locked();
        case State::unavailable:
            return CursorSessionLookup::unavailable(KeyringReason::noService());
        case State::open:
            break;
    }
    if (!secret_) return CursorSessionLookup::notFound();
    return CursorSessionLookup::found(*secret_);
}

CursorSessionStoring MemoryCursorSessionStore::storeSession(std::string_view value) {
    const std::lock_guard lock(mutex_);
    switch (state_) {
        case State::locked:
            return CursorSessionStoring::locked();
        case State::unavailable:
            return CursorSessionStoring::unavailable(KeyringReason::noService());
        case State::open:
            break;
    }
    // Any earlier secret is replaced, and the value is not checked against the cookie rule.
    secret_ = Bytes(value.begin(), value.end());
    return CursorSessionStoring::stored();
}

void MemoryCursorSessionStore::deleteSession() {
    const std::lock_guard lock(mutex_);
    // Deleting while locked or unavailable leaves the secret in place.
    if (state_ == State::open) secret_.reset();
}

std::optional<std::string> CursorKeychain::load(CursorSessionStore& store) {
    const CursorSessionLookup answer = store.lookupSession();
    if (answer.kind != CursorSessionLookup::Kind::found) return std::nullopt;
    std::string value(answer.secret.begin(), answer.secret.end());
    // Only UTF-8 validity is checked here, so a value with a space still loads.
    if (!text::isValidUTF8(value)) return std::nullopt;
    return value;
}

}  // namespace kelo
