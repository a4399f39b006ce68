#pragma once

#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <variant>

namespace kelo {

// What a reading of the Cursor plan gave. The service's reply format is not
// published, so every field is optional and absent unless it was read.
struct CursorUsage {
    std::optional<std::string> membership;  // plan name, at most 60 characters
    std::optional<bool> isUnlimited;
    std::optional<double> planUsed;  // in the service's own unit
    std::optional<double> planLimit;
    std::optional<double> planPercent;  // 0 to 100 and beyond
    std::optional<double> autoPercent;
    std::optional<double> apiPercent;
    std::optional<double> onDemandUsedCents;  // US cents
    std::optional<double> onDemandLimitCents;
    std::optional<Date> cycleStart;
    std::optional<Date> cycleEnd;

    // A cycle start alone tells the user nothing: it does not count.
    bool hasAnything() const;

    bool operator==(const CursorUsage&) const = default;
};

// Why a reading failed; `reason` is the Portuguese sentence the tab shows
// after "Não consegui ler: " and the log keeps.
struct CursorReadFailure {
    enum class Kind {
        notAuthenticated,  // 401 or 403, with the status
        http,  // any other status but 200, with the status
        network,  // no reply, with a detail ("erro -1001")
        noSession,
        notJSON,
        notObject,
        noKnownFields,
        tooLarge,
        redirectBlocked,
    };

    Kind kind = Kind::notJSON;
    int status = 0;  // notAuthenticated and http only
    std::string detail;  // network only

    static CursorReadFailure notAuthenticated(int status) { return {Kind::notAuthenticated, status, {}}; }
    static CursorReadFailure http(int status) { return {Kind::http, status, {}}; }
    static CursorReadFailure network(std::string detail) { return {Kind::network, 0, std::move(detail)}; }
    static CursorReadFailure noSession() { return {Kind::noSession, 0, {}}; }
    static CursorReadFailure notJSON() { return {Kind::notJSON, 0, {}}; }
    static CursorReadFailure notObject() { return {Kind::notObject, 0, {}}; }
    static CursorReadFailure noKnownFields() { return {Kind::noKnownFields, 0, {}}; }
    static CursorReadFailure tooLarge() { return {Kind::tooLarge, 0, {}}; }
    static CursorReadFailure redirectBlocked() { return {Kind::redirectBlocked, 0, {}}; }

    std::string reason() const;
    // The way out is to log in again.
    bool suggestsLogin() const { return kind == Kind::notAuthenticated || kind == Kind::noSession; }

    bool operator==(const CursorReadFailure&) const = default;
};

// The result of every parse and classification: a record or a failure.
using CursorReadOutcome = std::variant<CursorUsage, CursorReadFailure>;

}  // namespace kelo
