#pragma once

#include "core/clipboard/ClipboardKeyStore.hpp"

#include "Kelo/platform/SecretServiceItem.hpp"

#include <memory>
#include <string>

namespace kelo {

class SessionBus;

// The clipboard history key as one item of the Secret Service
// (SecretServiceItem): the attributes `service` and `account`, the label, a
// binary secret in the default collection. Every call blocks (see
// SecretServiceItem): call it off the main thread. Any thread may use the
// store, also concurrently.
class SecretServiceKeyStore final : public ClipboardKeyStore {
public:
    // An empty address reaches nothing: every call answers "sem serviço".
    explicit SecretServiceKeyStore(std::string busAddress);
    ~SecretServiceKeyStore() override;

    // The store on the session bus the program was handed; without one every
    // call answers "sem serviço".
    static std::unique_ptr<ClipboardKeyStore> onSessionBus(const SessionBus* bus);

    const std::string& busAddress() const { return item_.busAddress(); }

    ClipboardKeyLookup lookupKey() override;
    ClipboardKeyStoring storeKey(const Bytes& key) override;
    void deleteKey() override;
    void interrupt() override;
    void resume() override;

private:
    SecretServiceItem item_;
};

}  // namespace kelo
