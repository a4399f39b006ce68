/*
 * Stands in for the Apple Event sender: scripts and permission checks are only recorded, and the
 * test later answers the oldest matching one, on its own thread. Answered requests stay in their
 * vectors, so indices stay stable and sources() still lists them. Answering a permission also
 * stores its status in the cache, so later cachedState calls see it.
 */
#pragma once

#include "Kelo/music/AppleEventSending.hpp"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelo::testing {

// The Apple Event queue as a test drives it: requests wait until the test
// answers them, on the test's (main) thread, in any order.
class FakeAppleEvents final : public AppleEventSending {
public:
    // Only one of the two completions is set, depending on whether runScript or runScriptData sent
    // it.
    struct Script {
        std::string source;
        std::function<void(AppleScriptRunner::Outcome)> completion;
        std::function<void(AppleScriptRunner::DataOutcome)> dataCompletion;
        // Set before the completion runs, so a completion that sends a new script with the same
        // prefix does not get answered again.
        bool answered = false;
    };
    struct Permission {
        std::string bundleID;
        bool askUserIfNeeded = false;
        std::function<void(std::int32_t)> completion;
        bool answered = false;
    };

    void runScript(std::string source, std::function<void(AppleScriptRunner::Outcome)> completion) override {
        scripts.push_back({std::move(source), std::move(completion), nullptr});
    }
    void runScriptData(std::string source, std::function<void(AppleScriptRunner::DataOutcome)> completion) override {
        scripts.push_back({std::move(source), nullptr, std::move(completion)});
    }
    void checkPermission(std::string bundleID, bool askUserIfNeeded,
                         std::function<void(std::int32_t)> completion) override {
        permissions.push_back({std::move(bundleID), askUserIfNeeded, std::move(completion)});
    }
    std::optional<AutomationState> cachedState(const std::string& bundleID) const override {
        const auto it = cached.find(bundleID);
        if (it == cached.end()) return std::nullopt;
        return it->second;
    }

    // Scripts not answered yet whose text starts with `prefix`.
    std::vector<std::size_t> pendingScripts(const std::string& prefix = {}) const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < scripts.size(); ++i) {
            // A match at position 0 means "starts with"; the default empty prefix matches every
            // waiting script.
            if (!scripts[i].answered && scripts[i].source.rfind(prefix, 0) == 0) out.push_back(i);
        }
        return out;
    }
    std::vector<std::size_t> pendingPermissions(const std::string& bundleID = {}) const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < permissions.size(); ++i) {
            if (!permissions[i].answered && (bundleID.empty() || permissions[i].bundleID == bundleID)) {
                out.push_back(i);
            }
        }
        return out;
    }
    // Answers the oldest waiting script that starts with `prefix`.
    void answerScript(const std::string& prefix, AppleScriptRunner::Outcome outcome) {
        // The script must have come from runScript: one sent through runScriptData has no plain
        // completion to call.
        Script& s = scripts.at(first(pendingScripts(prefix)));
        s.answered = true;
        s.completion(std::move(outcome));
    }
    void answerData(const std::string& prefix, AppleScriptRunner::DataOutcome outcome) {
        Script& s = scripts.at(first(pendingScripts(prefix)));
        s.answered = true;
        s.dataCompletion(std::move(outcome));
    }
    void answerPermission(const std::string& bundleID, std::int32_t status) {
        Permission& p = permissions.at(first(pendingPermissions(bundleID)));
        p.answered = true;
        // Cached before the completion runs, so code reacting to the answer already reads the new
        // state.
        cached.insert_or_assign(bundleID, AutomationState(status));
        p.completion(status);
    }
    // Texts of every script sent so far.
    std::vector<std::string> sources() const {
        std::vector<std::string> out;
        for (const Script& s : scripts) out.push_back(s.source);
        return out;
    }

    std::vector<Script> scripts;
    std::vector<Permission> permissions;
    std::map<std::string, AutomationState> cached;

private:
    static std::size_t first(const std::vector<std::size_t>& pending) {
        // Fails loudly when a test answers a request that the code never sent or that was already
        // answered.
        if (pending.empty()) throw std::logic_error("nothing waiting to be answered");
        return pending.front();
    }
};

}  // namespace kelo::testing
