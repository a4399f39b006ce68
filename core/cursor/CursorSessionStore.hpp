#pragma once

#include "core/support/Bytes.hpp"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// What the keyring answered when asked for the Cursor session.
struct CursorSessionLookup {
    enum class Kind { found, notFound, locked, unavailable };
    Kind kind = Kind::notFound;
    Bytes secret;  // found: the item's secret, as stored
    std::string reason;  // unavailable: "sem serviço", "erro <code>", …

    static CursorSessionLookup found(Bytes secret) { return {Kind::found, std::move(secret), {}}; }
    static CursorSessionLookup notFound() { return {Kind::notFound, {}, {}}; }
    static CursorSessionLookup locked() { return {Kind::locked, {}, {}}; }
    static CursorSessionLookup unavailable(std::string reason) { return {Kind::unavailable, {}, std::move(reason)}; }
    bool operator==(const CursorSessionLookup&) const = default;
};

struct CursorSessionStoring {
    enum class Kind { stored, locked, unavailable };
    Kind kind = Kind::stored;
    std::string reason;  // unavailable

    static CursorSessionStoring stored() { return {Kind::stored, {}}; }
    static CursorSessionStoring locked() { return {Kind::locked, {}}; }
    static CursorSessionStoring unavailable(std::string reason) { return {Kind::unavailable, std::move(reason)}; }
    bool operator==(const CursorSessionStoring&) const = default;
};

// Where the Cursor web session is kept: one item of the user's keyring
// holding the value of the session cookie as UTF-8 text (the value only,
// without the cookie's name). A back end may block, also on an unlock
// prompt: call it off the main thread.
class CursorSessionStore {
public:
    static constexpr const char* service = "app.kelo.Kelo.cursor";
    static constexpr const char* account = "session";
    static constexpr const char* label = "Kelo: sessão do Cursor";

    virtual ~CursorSessionStore() = default;

    // The item with `service` and `account`, if any.
    virtual CursorSessionLookup lookupSession() = 0;
    // Adds or replaces the item (with `label`).
    virtual CursorSessionStoring storeSession(std::string_view value) = 0;
    // Removes the item; no item is no error.
    virtual void deleteSession() = 0;

    // Ends at once a call that waits, and every call until resume(): they
    // answer unavailable("interrompido"). Any thread.
    virtual void interrupt() {}
    virtual void resume() {}
};

// A keyring in memory, for tests: at most one item, and it can be made to
// answer locked or unavailable. Counts lookups. Any thread.
class MemoryCursorSessionStore final : public CursorSessionStore {
public:
    enum class State { open, locked, unavailable };

    void setSecret(std::optional<Bytes> secret);
    void setValue(std::string_view value) { setSecret(Bytes(value.begin(), value.end())); }
    std::optional<Bytes> secret() const;
    void setState(State state);
    int lookups() const;

    CursorSessionLookup lookupSession() override;
    CursorSessionStoring storeSession(std::string_view value) override;
    void deleteSession() override;

private:
    mutable std::mutex mutex_;
    std::optional<Bytes> secret_;
    State state_ = State::open;
    int lookups_ = 0;
};

// The session as the reader uses it.
namespace CursorKeychain {

// The stored cookie value. No item, a locked or unavailable keyring, and
// bytes that are not UTF-8 all give nothing: there is no other place a
// session is ever read from.
std::optional<std::string> load(CursorSessionStore& store);

}  // namespace CursorKeychain

}  // namespace kelo
