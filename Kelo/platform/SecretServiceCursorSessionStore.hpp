#pragma once

#include "core/cursor/CursorSessionStore.hpp"
#include "Kelo/platform/SecretServiceItem.hpp"

#include <memory>
#include <string>

namespace kelo {

class SessionBus;

// The Cursor session as one item of the Secret Service (SecretServiceItem):
// the attributes `service` and `account`, our label, the cookie value as a
// "text/plain" secret in the default collection. Every call blocks (also on
// an unlock prompt): call it off the main thread. Any thread.
class SecretServiceCursorSessionStore final : public CursorSessionStore {
public:
    // An empty address reaches nothing: every call answers "sem serviço".
    explicit SecretServiceCursorSessionStore(std::string busAddress);
    ~SecretServiceCursorSessionStore() override;

    // The store on the session bus the program was handed; without one every
    // call answers "sem serviço".
    static std::unique_ptr<CursorSessionStore> onSessionBus(const SessionBus* bus);

    CursorSessionLookup lookupSession() override;
    CursorSessionStoring storeSession(std::string_view value) override;
    void deleteSession() override;
    void interrupt() override;
    void resume() override;

private:
    SecretServiceItem item_;
};

}  // namespace kelo
