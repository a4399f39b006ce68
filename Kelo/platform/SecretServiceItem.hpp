#pragma once

#include "core/support/Bytes.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kelo {

// Which item of the Secret Service a store keeps: found by the attributes
// `service` and `account` alone, written under `label` with `contentType`.
struct SecretItemIdentity {
    std::string service;
    std::string account;
    std::string label;
    std::string contentType;
    // The schema name written with a new item (searches ignore it).
    std::string schemaName;
    // How the log names the secret in a failure line ("a chave").
    std::string noun;
};

// What the keyring answered when asked for the item. `reason` (unavailable)
// is one of KeyringReason's texts.
struct SecretItemLookup {
    enum class Kind { found, notFound, locked, unavailable };
    Kind kind = Kind::notFound;
    Bytes secret;
    std::string reason;
};

struct SecretItemStoring {
    enum class Kind { stored, locked, unavailable };
    Kind kind = Kind::stored;
    std::string reason;
};

// One item of the Secret Service (gnome-keyring, KeePassXC, KWallet's
// bridge …) on the session bus at `busAddress`, through libsecret, in the
// default collection.
//
// libsecret reaches the service only through GLib's shared session-bus
// connection, which GLib opens from DBUS_SESSION_BUS_ADDRESS. So every call
// first checks that this is the bus it was given (by the server's guid when
// the address names one, else by the address itself) and answers "sem
// serviço" when it is not; it never touches another bus.
//
// Every call opens the service anew and blocks until it answers, also while
// the keyring asks the user to unlock or to make a keyring: call it off the
// main thread. interrupt() ends the waiting calls at once (their prompt is
// left to the user, never dismissed), so quitting never waits on the keyring.
// Any thread may use the item, also concurrently.
// A locked collection or a refused unlock answers `locked`, no service on the
// bus `unavailable("sem serviço")`, any other failure `unavailable("erro <code>")`
// (logged with its text on `log`). One attempt each: nothing is retried, and
// the secret is never written anywhere else.
// libsecret is opened at the process's first call; where it cannot be, every
// call answers "sem serviço" and logs why.
class SecretServiceItem {
public:
    // An empty address reaches nothing: every call answers "sem serviço".
    SecretServiceItem(std::string busAddress, SecretItemIdentity identity, SystemLogChannel log);
    ~SecretServiceItem();

    SecretServiceItem(const SecretServiceItem&) = delete;
    SecretServiceItem& operator=(const SecretServiceItem&) = delete;

    const std::string& busAddress() const { return busAddress_; }
    const SecretItemIdentity& identity() const { return identity_; }

    SecretItemLookup lookup();
    // Makes the default keyring first when there is none (the service asks the user).
    SecretItemStoring store(const Bytes& secret);
    // No item is no error, and the outcome is not reported.
    void remove();

    // Ends at once every waiting call and every call made until resume():
    // they answer unavailable("interrompido").
    void interrupt();
    void resume();

    // For tests: the file libsecret is opened from ("libsecret-1.so.0"). Only
    // the process's first call opens it, so this must come before any.
    static void useLibraryForTests(const char* soname);

private:
    struct Waiting;
    template <typename Answer>
    Answer runAbandonable(std::function<Answer()> work, Answer interrupted);

    std::string busAddress_;
    SecretItemIdentity identity_;
    SystemLogChannel log_;
    std::shared_ptr<Waiting> waiting_;
};

}  // namespace kelo
