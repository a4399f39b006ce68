#pragma once

#include "core/clipboard/ClipboardKeyStore.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kelo {

class SessionBus;

// The clipboard history key as one item of the Secret Service (gnome-keyring,
// KeePassXC, KWallet's bridge …) on the session bus at `busAddress`, through
// libsecret: the attributes `service` and `account`, the label, a binary
// secret in the default collection.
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
// Any thread may use the store, also concurrently.
// A locked collection or a refused unlock answers `locked`, no service on the
// bus `unavailable("sem serviço")`, any other failure `unavailable("erro <code>")`
// (logged with its text). One attempt each: nothing is retried, and the key is
// never written anywhere else.
class SecretServiceKeyStore final : public ClipboardKeyStore {
public:
    // An empty address reaches nothing: every call answers "sem serviço".
    explicit SecretServiceKeyStore(std::string busAddress);
    ~SecretServiceKeyStore() override;

    // The store on the session bus the program was handed; without one every
    // call answers "sem serviço".
    static std::unique_ptr<ClipboardKeyStore> onSessionBus(const SessionBus* bus);

    const std::string& busAddress() const { return busAddress_; }

    ClipboardKeyLookup lookupKey() override;
    ClipboardKeyStoring storeKey(const Bytes& key) override;
    void deleteKey() override;
    void interrupt() override;
    void resume() override;

private:
    struct Waiting;
    template <typename Answer>
    Answer runAbandonable(std::function<Answer()> work, Answer interrupted);

    std::string busAddress_;
    std::shared_ptr<Waiting> waiting_;
};

}  // namespace kelo
