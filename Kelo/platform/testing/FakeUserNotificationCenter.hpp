/*
 * add logs each request and either reports a simulated error for identifiers in failingIdentifiers
 * or stores it as pending, replacing a pending request with the same identifier. removePending
 * drops matching ids, while removeDelivered only logs them. respond hands a response to
 * onResponse, and the counters and logs let tests check each call.
 */
#pragma once

#include "Kelo/platform/UserNotificationCenter.hpp"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kelo {

// A notification center for tests: keeps the pending requests in order of
// addition, answers every call at once and records each one.
class FakeUserNotificationCenter final : public UserNotificationCenter {
public:
    bool isAvailable() const override { return available; }

    void add(UserNotificationRequest request,
             std::function<void(const std::optional<std::string>& error)> completion) override {
        ++addCalls;
        added.push_back(request);
        std::optional<std::string> error;
        // A failing identifier is still logged in `added` and counted, but pending keeps any
        // earlier request with that identifier.
        if (failingIdentifiers.count(request.identifier)) {
            error = "falha simulada";
        } else {
            // Re-adding an identifier removes the old request and appends the new one, moving it
            // to the end: pending [a, b] plus a gives [b, a].
            std::erase_if(pending, [&](const auto& r) { return r.identifier == request.identifier; });
            pending.push_back(std::move(request));
        }
        // A null completion is skipped.
        if (completion) completion(error);
    }

    void pendingIdentifiers(std::function<void(const std::vector<std::string>&)> completion) override {
        ++pendingReads;
        if (completion) completion(identifiers());
    }

    void removePending(const std::vector<std::string>& ids) override {
        ++removePendingCalls;
        removedPending.push_back(ids);
        std::erase_if(pending,
                      [&](const auto& r) { return std::find(ids.begin(), ids.end(), r.identifier) != ids.end(); });
    }

    // Delivered notifications are not held; this only logs the ids.
    void removeDelivered(const std::vector<std::string>& ids) override { removedDelivered.push_back(ids); }

    void capabilities(std::function<void(const UserNotificationCapabilities&)> completion) override {
        ++capabilityReads;
        if (completion) completion(capabilityAnswer);
    }

    std::vector<std::string> identifiers() const {
        std::vector<std::string> out;
        for (const auto& r : pending) out.push_back(r.identifier);
        return out;
    }
    // Every call that changes or reads the pending list.
    int centerCalls() const { return addCalls + pendingReads + removePendingCalls; }

    // As if the user acted on a shown notification.
    void respond(const UserNotificationResponse& response) {
        if (onResponse) onResponse(response);
    }

    bool available = true;
    // Default answer: outcome `answered`, the list {"body", "actions"} and an empty third member.
    UserNotificationCapabilities capabilityAnswer{
        UserNotificationCapabilities::Outcome::answered, {"body", "actions"}, {}};
    std::set<std::string> failingIdentifiers;

    std::vector<UserNotificationRequest> pending;
    std::vector<UserNotificationRequest> added;
    std::vector<std::vector<std::string>> removedPending;
    std::vector<std::vector<std::string>> removedDelivered;
    int addCalls = 0;
    int pendingReads = 0;
    int removePendingCalls = 0;
    int capabilityReads = 0;
};

}  // namespace kelo
