#pragma once

#include "core/lyrics/LRCLIBClient.hpp"
#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/lyrics/LyricsDiskCache.hpp"
#include "core/lyrics/LyricsFailure.hpp"
#include "core/lyrics/LyricsNegativeCache.hpp"
#include "core/lyrics/LyricsResult.hpp"
#include "core/lyrics/LyricsRetryPolicy.hpp"
#include "core/lyrics/TrackQuery.hpp"
#include "core/support/Date.hpp"
#include "core/support/Expected.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/SerialQueue.hpp"

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelo {

// A lookup in flight. cancel() stops its waits and its transfer; once cancel()
// has run on the main thread, the completion is never called. An empty handle
// (default-constructed) cancels nothing.
class LyricsLookupHandle {
public:
    LyricsLookupHandle() = default;

    void cancel() const;
    bool isCancelled() const;

private:
    friend class LyricsService;
    struct State {
        std::stop_source stop;
        std::atomic<bool> cancelled{false};
    };
    explicit LyricsLookupHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}

    std::shared_ptr<State> state_;
};

// The one way the app gets lyrics: memory, then recent transient failures, then
// disk, then the network; what the network says goes into the right caches.
//
// Its state lives on one worker ("app.kelo.lyrics"), where the client, the sleeps
// and the disk run one job at a time; results reach the caller on the main
// thread through the executor, which must outlive the service.
class LyricsService {
public:
    using LookupCompletion = std::function<void(LyricsLookupResult)>;
    using LyricsCompletion = std::function<void(Expected<LyricsResult, LyricsRequestError>)>;

    // `now` dates disk entries (wall clock); `uptime` times the negative cache
    // (monotonic). No disk cache: answers from memory and the network only.
    LyricsService(std::unique_ptr<LRCLIBClient> client, int capacity, LyricsRetryPolicy retryPolicy,
                  std::optional<LyricsDiskCache> disk, MainExecutor& main, DateClock now = currentDate,
                  UptimeClock uptime = systemUptime);
    // Stops what runs, finishes what is queued (each answering at once as
    // cancelled) and joins the worker; no completion runs afterwards.
    ~LyricsService();

    LyricsService(const LyricsService&) = delete;
    LyricsService& operator=(const LyricsService&) = delete;

    // The lookup behind the lyrics panel; `ignoreCache` drops what is cached for
    // the track (memory, negative, disk) and goes to the network.
    LyricsLookupHandle lookup(TrackQuery query, bool ignoreCache, LookupCompletion completion);
    // Memory, else get and search straight through the client; client errors unchanged.
    LyricsLookupHandle lyrics(TrackQuery query, LyricsCompletion completion);

    const LyricsRetryPolicy& retryPolicy() const { return retryPolicy_; }
    MainExecutor& mainExecutor() const { return main_; }

    // Returns once everything queued so far has run (its completion posted).
    void waitUntilIdle();

    // A record to a result: synced text that parses with time tags wins, then
    // plain text, then the instrumental flag; anything else is "not found".
    static LyricsResult map(const std::optional<LRCLIBTrack>& track);

private:
    // Worker only.
    LyricsLookupResult lookupNow(const TrackQuery& query, bool ignoreCache, std::stop_token stop);
    Expected<LyricsResult, LyricsRequestError> lyricsNow(const TrackQuery& query, std::stop_token stop);
    void store(LyricsResult result, const std::string& key);
    void forget(const std::string& key);

    template <typename Result>
    LyricsLookupHandle enqueue(std::function<Result(std::stop_token)> work, std::function<void(Result)> completion);

    std::unique_ptr<LRCLIBClient> client_;
    std::unordered_map<std::string, LyricsResult> cache_;
    std::unordered_map<std::string, std::vector<LookupStep>> stepsCache_;
    std::deque<std::string> order_;  // first insertion order of cache_'s keys
    int capacity_;
    DateClock now_;
    UptimeClock uptime_;
    LyricsNegativeCache negative_;
    LyricsRetryPolicy retryPolicy_;
    std::optional<LyricsDiskCache> disk_;
    MainExecutor& main_;
    std::stop_source shutdown_;
    std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
    SerialQueue queue_{"app.kelo.lyrics"};  // last: its jobs use everything above
};

}  // namespace kelo
