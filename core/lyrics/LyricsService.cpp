/*
 * Runs lyrics lookups one at a time on a serial worker and hands each answer to the main executor.
 * lookup and lyrics both go through enqueue, which links each handle's stop source to the
 * service's shutdown and posts the completion unless the handle was cancelled or the service
 * destroyed. lookupNow checks memory, then the negative cache, then disk before the client, and
 * fills the caches from the client's answer. lyricsNow uses only memory and the client.
 */
#include "core/lyrics/LyricsService.hpp"

#include "core/lyrics/LRCLIBMatcher.hpp"
#include "core/lyrics/LRCParser.hpp"
#include "core/lyrics/LyricsCachePolicy.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo {

namespace {

bool hasText(const std::optional<std::string>& text) {
    return text && !text::isBlank(*text);
}

}  // namespace

void LyricsLookupHandle::cancel() const {
    // An empty handle has no state and does nothing; the flag suppresses the completion on the
    // main thread, while the stop request reaches the running work.
    if (!state_) return;
    state_->cancelled = true;
    state_->stop.request_stop();
}

bool LyricsLookupHandle::isCancelled() const {
    return state_ && state_->cancelled;
}

LyricsResult LyricsService::map(const std::optional<LRCLIBTrack>& track) {
    if (!track) return LyricsResult::notFound();
    if (hasText(track->syncedLyrics)) {
        // Synced text that parses without time tags is not used as synced; the record then falls
        // through to plain text, the instrumental flag or not found.
        LyricsDocument document = LRCParser::parse(*track->syncedLyrics);
        if (document.isSynced) return LyricsResult::synced(std::move(document));
    }
    if (hasText(track->plainLyrics)) return LyricsResult::plain(*track->plainLyrics);
    if (track->instrumental.value_or(false)) return LyricsResult::instrumental();
    return LyricsResult::notFound();
}

// negative_ reads the parameter before it is moved into retryPolicy_, because members initialise
// in declaration order and negative_ is declared first.
LyricsService::LyricsService(std::unique_ptr<LRCLIBClient> client, int capacity, LyricsRetryPolicy retryPolicy,
                             std::optional<LyricsDiskCache> disk, MainExecutor& main, DateClock now, UptimeClock uptime)
    : client_(std::move(client)),
      capacity_(capacity),
      now_(std::move(now)),
      uptime_(std::move(uptime)),
      negative_(retryPolicy.negativeCacheTTL, 100),
      retryPolicy_(std::move(retryPolicy)),
      disk_(std::move(disk)),
      main_(main) {}

// alive_ goes false first, so completions already posted to the main executor drop their results;
// the shutdown stop then reaches every running job's linked stop source.
LyricsService::~LyricsService() {
    *alive_ = false;
    shutdown_.request_stop();
    queue_.stop();
}

void LyricsService::waitUntilIdle() {
    queue_.sync([] {});
}

template <typename Result>
LyricsLookupHandle LyricsService::enqueue(std::function<Result(std::stop_token)> work,
                                          std::function<void(Result)> completion) {
    auto state = std::make_shared<LyricsLookupHandle::State>();
    queue_.async([this, state, work = std::move(work), completion = std::move(completion)]() mutable {
        // Shutting down stops this job as its own cancel would, but leaves the handle alone.
        std::stop_callback linked(shutdown_.get_token(), [state] { state->stop.request_stop(); });
        Result result = work(state->stop.get_token());
        // The completion captures the shared alive_ flag rather than relying on the service, so a
        // completion posted before destruction checks the flag and does not touch the destroyed
        // service.
        main_.post([state, alive = alive_, completion = std::move(completion), result = std::move(result)]() mutable {
            if (*alive && !state->cancelled && completion) completion(std::move(result));
        });
    });
    return LyricsLookupHandle(std::move(state));
}

LyricsLookupHandle LyricsService::lookup(TrackQuery query, bool ignoreCache, LookupCompletion completion) {
    return enqueue<LyricsLookupResult>([this, query = std::move(query), ignoreCache](
                                           std::stop_token stop) { return lookupNow(query, ignoreCache, stop); },
                                       std::move(completion));
}

LyricsLookupHandle LyricsService::lyrics(TrackQuery query, LyricsCompletion completion) {
    return enqueue<Expected<LyricsResult, LyricsRequestError>>(
        [this, query = std::move(query)](std::stop_token stop) { return lyricsNow(query, stop); },
        std::move(completion));
}

LyricsLookupResult LyricsService::lookupNow(const TrackQuery& query, bool ignoreCache, std::stop_token stop) {
    const std::string key = query.cacheKey();
    const std::string diskKey = LyricsCachePolicy::key(query);

    // A forced refresh clears the track from all three caches before the network run, so an older
    // cached answer cannot stand in for it.
    if (ignoreCache) {
        negative_.remove(key);
        forget(key);
        if (disk_) disk_->remove(diskKey);
    } else {
        if (const auto hit = cache_.find(key); hit != cache_.end()) {
            const auto steps = stepsCache_.find(key);
            return {hit->second, std::nullopt, steps == stepsCache_.end() ? std::vector<LookupStep>() : steps->second,
                    /*fromCache=*/true, /*fromDisk=*/false};
        }
        if (const auto failed = negative_.lookup(key, uptime_())) {
            return {std::nullopt, failed->failure, failed->steps, /*fromCache=*/true, /*fromDisk=*/false};
        }
        if (disk_) {
            // A disk hit is copied into memory so the next lookup stops at the first check; it
            // reports no steps and sets both cache flags.
            if (const auto entry = disk_->read(diskKey, now_())) {
                LyricsResult result = entry->result();
                store(result, key);
                return {std::move(result), std::nullopt, {}, /*fromCache=*/true, /*fromDisk=*/true};
            }
        }
    }

    LyricsLookup run = client_->lookup(query, stop);
    if (!run.failure) {
        LyricsResult result = map(run.track);
        store(result, key);
        // A stopped run still fills memory but writes nothing to disk.
        if (!stop.stop_requested() && disk_) disk_->write(LyricsDiskEntry::from(run.track, now_()), diskKey);
        stepsCache_[key] = run.steps;
        return {std::move(result), std::nullopt, std::move(run.steps), /*fromCache=*/false, /*fromDisk=*/false};
    }
    // Only server-side failures are remembered, and never from a stopped run, so a cancelled or
    // client-side failure is tried again on the next lookup.
    if (run.failure->isServerSide() && !stop.stop_requested()) {
        negative_.store(key, *run.failure, run.steps, uptime_());
    }
    return {std::nullopt, std::move(run.failure), std::move(run.steps), /*fromCache=*/false, /*fromDisk=*/false};
}

Expected<LyricsResult, LyricsRequestError> LyricsService::lyricsNow(const TrackQuery& query, std::stop_token stop) {
    const std::string key = query.cacheKey();
    // This path has no negative cache and no disk; when get finds no record, search runs and the
    // best match is mapped.
    if (const auto hit = cache_.find(key); hit != cache_.end()) return hit->second;
    auto record = client_->get(query, stop);
    if (!record) return Unexpected{record.error()};
    std::optional<LRCLIBTrack> track = std::move(*record);
    if (!track) {
        auto found = client_->search(query, stop);
        if (!found) return Unexpected{found.error()};
        track = LRCLIBMatcher::best(*found, query);
    }
    LyricsResult result = map(track);
    store(result, key);
    return result;
}

void LyricsService::store(LyricsResult result, const std::string& key) {
    // Eviction follows first insertion, not use, so replacing a key keeps its place: with capacity
    // 2, storing a, b, a, c evicts a. A capacity of 0 or less empties the cache on every store.
    if (!cache_.contains(key)) order_.push_back(key);
    cache_[key] = std::move(result);
    while (!order_.empty() && static_cast<long long>(order_.size()) > capacity_) {
        const std::string oldest = std::move(order_.front());
        order_.pop_front();
        cache_.erase(oldest);
        stepsCache_.erase(oldest);
    }
}

void LyricsService::forget(const std::string& key) {
    cache_.erase(key);
    stepsCache_.erase(key);
    std::erase(order_, key);
}

}  // namespace kelo
