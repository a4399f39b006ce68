/*
 * Every member sits behind one mutex. Set-up calls fill the running apps, permission statuses and
 * replies; the backend calls log what was asked and answer from those maps, with defaults when
 * nothing matches. When a block flag is set, permission or script calls park in waitWhile and
 * count themselves in blocked_, so a test can wait for them with waitForBlockedCalls before
 * calling release().
 */
#pragma once

#include "core/music/AppleScriptTimeoutGuard.hpp"
#include "core/music/AutomationProbeBackoff.hpp"
#include "Kelo/platform/ScriptBackend.hpp"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace kelo {

// Scripted replies for the Apple Event queue's tests. Thread-safe: the queue
// calls it from its worker and its probe threads. A blocked call waits until
// `release()` (or the fake's destruction), like a system call that hangs.
class FakeScriptBackend final : public ScriptBackend {
public:
    ~FakeScriptBackend() override { release(); }

    // --- set-up -----------------------------------------------------------
    void setRunning(const std::string& bundleID, bool running) {
        std::lock_guard lock(mutex_);
        if (running) {
            running_.insert(bundleID);
        } else {
            running_.erase(bundleID);
        }
    }
    void setPermission(const std::string& bundleID, std::int32_t status) {
        std::lock_guard lock(mutex_);
        permissions_[bundleID] = status;
    }
    // The reply to `script`, matched as sent or inside the queue's time-out block.
    void setReply(const std::string& script, AppleScriptRunner::Outcome outcome) {
        std::lock_guard lock(mutex_);
        replies_[script] = outcome;
        // The guarded key is built with AutomationProbeTiming::scriptTimeoutSeconds; a script
        // wrapped with any other time-out finds no reply here and gets the default success.
        replies_[AppleScriptTimeoutGuard::guarded(script, AutomationProbeTiming::scriptTimeoutSeconds)] = outcome;
    }
    void setDataReply(const std::string& script, AppleScriptRunner::DataOutcome outcome) {
        std::lock_guard lock(mutex_);
        dataReplies_[script] = outcome;
        dataReplies_[AppleScriptTimeoutGuard::guarded(script, AutomationProbeTiming::scriptTimeoutSeconds)] = outcome;
    }
    // From now on permission calls (or scripts) wait until `release()`.
    void blockPermissions() {
        std::lock_guard lock(mutex_);
        blockPermissions_ = true;
    }
    void blockScripts() {
        std::lock_guard lock(mutex_);
        blockScripts_ = true;
    }
    // Lets every waiting call go on and stops blocking new ones.
    void release() {
        {
            std::lock_guard lock(mutex_);
            blockPermissions_ = false;
            blockScripts_ = false;
        }
        // Notifies after the lock is dropped; each waiter rechecks its flag under the lock, so
        // clearing the flags first is what lets it leave.
        changed_.notify_all();
    }

    // --- what happened ----------------------------------------------------
    int permissionCalls(const std::string& bundleID) const {
        std::lock_guard lock(mutex_);
        const auto it = permissionCalls_.find(bundleID);
        return it == permissionCalls_.end() ? 0 : it->second;
    }
    int runningChecks() const {
        std::lock_guard lock(mutex_);
        return runningChecks_;
    }
    std::vector<std::string> scripts() const {
        std::lock_guard lock(mutex_);
        return scripts_;
    }
    // Waits (up to `timeout`) until `count` calls are blocked.
    bool waitForBlockedCalls(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        // The predicate is rechecked on each notify from waitWhile or release; false means the
        // time-out passed with fewer than `count` calls parked.
        return changed_.wait_for(lock, timeout, [&] { return blocked_ >= count; });
    }

    // --- ScriptBackend ----------------------------------------------------
    bool isRunning(const std::string& bundleID) override {
        std::lock_guard lock(mutex_);
        ++runningChecks_;
        return running_.count(bundleID) != 0;
    }
    std::int32_t determinePermission(const std::string& bundleID, bool) override {
        std::unique_lock lock(mutex_);
        // Counted before any blocking, so a parked call already shows in permissionCalls.
        ++permissionCalls_[bundleID];
        waitWhile(lock, blockPermissions_);
        const auto it = permissions_.find(bundleID);
        // A bundle id with no status set gets 0.
        return it == permissions_.end() ? 0 : it->second;
    }
    AppleScriptRunner::Outcome runScript(const std::string& source) override {
        std::unique_lock lock(mutex_);
        // Scripts are logged as sent and before blocking, so parked ones already show in
        // scripts().
        scripts_.push_back(source);
        waitWhile(lock, blockScripts_);
        const auto it = replies_.find(source);
        // An unmatched script succeeds with an empty result.
        return it == replies_.end() ? AppleScriptRunner::Outcome::success("") : it->second;
    }
    AppleScriptRunner::DataOutcome runScriptData(const std::string& source) override {
        std::unique_lock lock(mutex_);
        scripts_.push_back(source);
        waitWhile(lock, blockScripts_);
        const auto it = dataReplies_.find(source);
        // An unmatched data script returns a default-constructed DataOutcome.
        return it == dataReplies_.end() ? AppleScriptRunner::DataOutcome{} : it->second;
    }

private:
    // Takes the flag by reference so the wait sees release() clearing the member itself. Notifying
    // on entry wakes waitForBlockedCalls, which shares the condition variable.
    void waitWhile(std::unique_lock<std::mutex>& lock, const bool& blocking) {
        if (!blocking) return;
        ++blocked_;
        changed_.notify_all();
        // wait releases the mutex while parked, so other calls and the test's reads still run
        // meanwhile.
        changed_.wait(lock, [&] { return !blocking; });
        --blocked_;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::set<std::string> running_;
    std::map<std::string, std::int32_t> permissions_;
    std::map<std::string, AppleScriptRunner::Outcome> replies_;
    std::map<std::string, AppleScriptRunner::DataOutcome> dataReplies_;
    std::map<std::string, int> permissionCalls_;
    std::vector<std::string> scripts_;
    int runningChecks_ = 0;
    // Calls parked right now; it drops again as each one leaves waitWhile.
    int blocked_ = 0;
    bool blockPermissions_ = false;
    bool blockScripts_ = false;
};

}  // namespace kelo
