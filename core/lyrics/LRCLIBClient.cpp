/*
 * Talks to the lyrics service through an injected HTTP loader. Static helpers build the get,
 * search and free-text search addresses from a track query and decode replies. perform() is the
 * single path every request takes: it spaces requests by the monotonic clock, retries under the
 * retry policy, and maps statuses and transport errors to LyricsRequestError. get(), search() and
 * fetchBest() return results directly. lookup() walks the planner's attempts and records each one
 * as a step. lastRequestAt_ carries the spacing across all calls on one client.
 */
#include "core/lyrics/LRCLIBClient.hpp"

#include "core/lyrics/LRCLIBMatcher.hpp"
#include "core/lyrics/LyricsService.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

namespace kelo {

namespace {

using text::WhitespaceSet;

// Only white space is trimmed; a line break at either end stays in the value.
std::string trimmedField(std::string_view value) {
    return text::trimmed(value, WhitespaceSet::whitespaces);
}

// Gives a view over the bytes without copying, valid only while `bytes` lives.
std::string_view asText(const Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isCancellation(const LyricsRequestError& error) {
    return std::holds_alternative<LyricsCancellation>(error);
}

// The longest wait the default sleep takes at once; keeps the conversion to
// nanoseconds in range whatever a policy says.
constexpr double longestSleep = 24 * 60 * 60;

}  // namespace

std::string LRCLIBConfiguration::makeUserAgent(std::string_view version, std::string_view projectAddress) {
    return "Kelo/" + std::string(version) + " (" + std::string(projectAddress) + ")";
}

LRCLIBConfiguration LRCLIBConfiguration::standard(URL baseURL, std::string_view version,
                                                  std::string_view projectAddress) {
    LRCLIBConfiguration config;
    config.baseURL = std::move(baseURL);
    config.userAgent = makeUserAgent(version, projectAddress);
    return config;
}

LRCLIBClient::LRCLIBClient(std::shared_ptr<HTTPDataLoading> http, LRCLIBConfiguration config, Sleep sleep,
                           Jitter jitter, UptimeClock now, RetryHook onRetry)
    : http_(std::move(http)),
      config_(std::move(config)),
      sleep_(std::move(sleep)),
      jitter_(std::move(jitter)),
      now_(std::move(now)),
      onRetry_(std::move(onRetry)) {}

// A stop request or the timeout ends the wait. The predicate is always false, so a spurious
// wake-up goes back to waiting instead of returning early.
void LRCLIBClient::defaultSleep(double seconds, std::stop_token stop) {
    // Written as a negation, so NaN and negative values return at once.
    if (!(seconds > 0)) return;
    // Capping at one day before the cast keeps huge values, e.g. 1e300 seconds, from overflowing
    // the nanosecond count.
    const auto duration = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(std::min(seconds, longestSleep)));
    // The mutex and condition variable are local and nothing notifies them; only the stop token
    // can cut the wait short.
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, duration, [] { return false; });
}

double LRCLIBClient::defaultJitter() {
    // One engine per thread, seeded once, so concurrent callers share no generator state.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    // uniform_real_distribution draws from a half-open range; an upper bound just above 0.3 lets
    // 0.3 itself come out.
    return std::uniform_real_distribution<double>(0.0, std::nextafter(0.3, 1.0))(engine);
}

std::string LRCLIBClient::makeGetURL(const URL& base, const TrackQuery& query) {
    std::vector<URLQueryItem> items = {{"track_name", trimmedField(query.title)},
                                       {"artist_name", trimmedField(query.artist)}};
    if (query.album) {
        std::string album = trimmedField(*query.album);
        // An album that trims to empty is left out rather than sent blank.
        if (!album.empty()) items.push_back({"album_name", std::move(album)});
    }
    // The comparison comes first, so NaN and huge values never reach the rounding.
    if (query.duration && *query.duration >= 1 && *query.duration <= 3600) {
        // For example 2.5 goes out as "3", while 0.9 or 3600.5 send no duration at all.
        if (const auto seconds = roundedInt64(*query.duration)) {
            items.push_back({"duration", text::formatInteger(*seconds)});
        }
    }
    return makeURL(base, "/api/get", items);
}

std::string LRCLIBClient::makeSearchURL(const URL& base, const TrackQuery& query) {
    return makeURL(base, "/api/search",
                   {{"track_name", trimmedField(query.title)}, {"artist_name", trimmedField(query.artist)}});
}

std::string LRCLIBClient::makeSearchTextURL(const URL& base, const TrackQuery& query) {
    // Only the ends of the joined text are trimmed, so a title ending in a space gives two spaces
    // before the artist.
    return makeURL(base, "/api/search", {{"q", trimmedField(query.title + " " + query.artist)}});
}

std::optional<std::string> LRCLIBClient::parseMessage(const Bytes& body) {
    // With exceptions off, bad JSON yields a discarded value, which is not an object and so falls
    // through to the raw text.
    const nlohmann::json value = nlohmann::json::parse(asText(body), nullptr, /*allow_exceptions=*/false);
    if (value.is_object()) {
        const auto message = value.find("message");
        // A string message is returned untrimmed, even when empty; a non-string or null message
        // falls through.
        if (message != value.end() && message->is_string()) return message->get<std::string>();
    }
    // substr stops at the body's end; a 300-byte cut through a multi-byte character makes the head
    // invalid, which gives no message.
    const std::string_view head = asText(body).substr(0, 300);
    if (!text::isValidUTF8(head)) return std::nullopt;
    std::string message = text::trimmed(head, WhitespaceSet::whitespacesAndNewlines);
    if (message.empty()) return std::nullopt;
    return message;
}

Expected<LRCLIBTrack, LRCLIBError> LRCLIBClient::decodeTrack(const Bytes& body) {
    auto track = decodeLRCLIBTrack(asText(body));
    if (!track) return Unexpected{LRCLIBError::decoding(track.error())};
    return std::move(*track);
}

Expected<std::vector<LRCLIBTrack>, LRCLIBError> LRCLIBClient::decodeTracks(const Bytes& body) {
    auto tracks = decodeLRCLIBTrackList(asText(body));
    if (!tracks) return Unexpected{LRCLIBError::decoding(tracks.error())};
    return std::move(*tracks);
}

HTTPRequest LRCLIBClient::makeRequest(const std::string& url) const {
    HTTPRequest request;
    request.url = url;
    request.method = "GET";
    request.headers = {{"User-Agent", config_.userAgent}, {"Accept", "application/json"}};
    if (config_.appID) request.headers.emplace_back("Lrclib-App-Id", *config_.appID);
    request.idleTimeoutSeconds = config_.requestTimeout;
    request.totalTimeoutSeconds = config_.totalRequestTimeout;
    request.maxBodyBytes = config_.maxReplyBytes;
    // Any https hop within the count; the transport refuses every other scheme.
    request.redirects.maxHops = config_.maxRedirects;
    return request;
}

// Loops until a reply is accepted or a final error comes up. Accepted means any 2xx, or 404 when
// allow404 is set. The attempt counts from 1 and goes to the policy, which uses it with the
// outcome, Retry-After and jitter to choose a wait or none. Every rejected attempt reaches
// onRetry_, including the last, whose wait is none. Cancellations and out-of-range statuses skip
// the hook.
LRCLIBClient::Result<LRCLIBClient::Reply> LRCLIBClient::perform(const std::string& url, bool allow404,
                                                                std::stop_token stop) {
    const LyricsRetryPolicy& policy = config_.retryPolicy;
    for (int attempt = 1;; ++attempt) {
        if (stop.stop_requested()) return Unexpected{LyricsCancellation{}};

        // Spacing runs on the monotonic clock and never waits longer than the
        // interval itself, whatever the clock says.
        const double interval = config_.minRequestInterval;
        if (interval > 0 && lastRequestAt_) {
            const double elapsed = now_() - *lastRequestAt_;
            // With an interval of 0.3 and 0.1 s elapsed, the wait is 0.2. A clock that went back
            // gives a negative elapsed, which the clamp caps at 0.3. A NaN or infinite elapsed
            // waits not at all.
            const double wait = std::isfinite(elapsed) ? std::clamp(interval - elapsed, 0.0, interval) : 0.0;
            if (wait > 0) sleep_(wait, stop);
        }
        // The spacing sleep may have ended on a stop.
        if (stop.stop_requested()) return Unexpected{LyricsCancellation{}};

        auto loaded = http_->load(makeRequest(url), stop);
        // Stamped after every exchange, failed or not, so the next attempt or call is spaced from
        // its end.
        lastRequestAt_ = now_();

        std::optional<double> wait;
        if (loaded) {
            HTTPResponse& response = *loaded;
            const int status = response.status;
            // Not an HTTP status at all: it fails at once, without consulting the policy or
            // calling the hook.
            if (status < 100 || status > 599) return Unexpected{LRCLIBError::invalidResponse()};
            const bool accepted = (status >= 200 && status <= 299) || (status == 404 && allow404);
            if (accepted) {
                // A cut 404 body is still accepted, because the callers that allow 404 read no
                // body for it. Any other cut accepted body is unreadable and is not retried.
                if (response.bodyWasCut() && status != 404) {
                    return Unexpected{LRCLIBError::decoding(
                        "dataCorrupted: the reply is larger than " + text::formatUnsigned(config_.maxReplyBytes) +
                        " bytes (" + text::formatUnsigned(*response.oversizedBodyBytes) + " bytes)")};
                }
                return Reply{std::move(response.body), status};
            }
            const std::optional<double> retryAfter = LyricsRetryPolicy::parseRetryAfter(response.header("Retry-After"));
            const LyricsRetryOutcome outcome = LyricsRetryOutcome::http(status);
            wait = policy.delay(attempt, outcome, retryAfter, jitter_());
            if (onRetry_) onRetry_(LyricsRetryEvent{attempt, policy.maxAttempts, outcome, wait});
            if (!wait) {
                // Out of retries: 503 and 429 keep the Retry-After value, and any other status
                // carries the body's message if one can be found.
                if (status == 503) return Unexpected{LRCLIBError::serverBusy(retryAfter)};
                if (status == 429) return Unexpected{LRCLIBError::rateLimited(retryAfter)};
                return Unexpected{LRCLIBError::badStatus(status, parseMessage(response.body))};
            }
        } else {
            const URLError error = loaded.error();
            // A transport cancellation becomes the caller's cancellation, skipping the policy and
            // the hook.
            if (error.code == URLErrorCode::cancelled) return Unexpected{LyricsCancellation{}};
            const LyricsRetryOutcome outcome = LyricsRetryOutcome::network(error.code);
            wait = policy.delay(attempt, outcome, std::nullopt, jitter_());
            if (onRetry_) onRetry_(LyricsRetryEvent{attempt, policy.maxAttempts, outcome, wait});
            if (!wait) return Unexpected{error};
        }

        // After this sleep, the spacing check at the top of the next round waits only for whatever
        // part of the interval is still left.
        sleep_(*wait, stop);
        if (stop.stop_requested()) return Unexpected{LyricsCancellation{}};
    }
}

LRCLIBClient::Result<std::optional<LRCLIBTrack>> LRCLIBClient::get(const TrackQuery& query, std::stop_token stop) {
    auto reply = perform(makeGetURL(config_.baseURL, query), /*allow404=*/true, stop);
    if (!reply) return Unexpected{reply.error()};
    // A 404 is a clean miss, not an error, and its body is ignored.
    if (reply->status == 404) return std::optional<LRCLIBTrack>();
    auto track = decodeTrack(reply->body);
    if (!track) return Unexpected{track.error()};
    return std::optional<LRCLIBTrack>(std::move(*track));
}

LRCLIBClient::Result<std::vector<LRCLIBTrack>> LRCLIBClient::search(const TrackQuery& query, std::stop_token stop) {
    auto reply = perform(makeSearchURL(config_.baseURL, query), /*allow404=*/false, stop);
    if (!reply) return Unexpected{reply.error()};
    auto tracks = decodeTracks(reply->body);
    if (!tracks) return Unexpected{tracks.error()};
    return std::move(*tracks);
}

LRCLIBClient::Result<std::optional<LRCLIBTrack>> LRCLIBClient::fetchBest(const TrackQuery& query,
                                                                         std::stop_token stop) {
    auto exact = get(query, stop);
    // An error or an exact record ends the call here; the exact record comes back whether it has
    // lyrics or not.
    if (!exact || *exact) return exact;
    auto found = search(query, stop);
    if (!found) return Unexpected{found.error()};
    // When no candidate matches, the result is an empty optional, not an error.
    return LRCLIBMatcher::best(*found, query);
}

LyricsLookup LRCLIBClient::lookup(const TrackQuery& query, std::stop_token stop) {
    using Kind = LyricsAttempt::Kind;
    LyricsLookup lookup;
    // Drops any track but keeps the steps already recorded.
    const auto cancelled = [&lookup] {
        lookup.track.reset();
        lookup.failure = LyricsFailure::other("cancelada");
        return lookup;
    };
    // The step carries a status only for a bad-status error; decoding, network and other errors
    // record none.
    const auto failed = [&lookup](const std::string& label, const LyricsRequestError& error) {
        const LyricsFailure failure = LyricsFailure::classify(error);
        std::optional<int> status;
        if (const auto* service = std::get_if<LRCLIBError>(&error)) {
            if (service->kind == LRCLIBError::Kind::badStatus) status = service->status;
        }
        lookup.steps.push_back({label, status, std::nullopt, LookupNote::error(failure)});
        lookup.failure = failure;
        return lookup;
    };

    // Attempts run in the planner's order; the first usable record ends the run, and so does the
    // first failure.
    for (const LyricsAttempt& attempt : LyricsLookupPlanner::plan(query)) {
        if (stop.stop_requested()) return cancelled();
        const std::string label = attempt.label();

        if (attempt.kind == Kind::get) {
            auto reply = perform(makeGetURL(config_.baseURL, attempt.query), /*allow404=*/true, stop);
            if (!reply) return isCancellation(reply.error()) ? cancelled() : failed(label, reply.error());
            // A miss is recorded with its status and no count, then the next attempt runs.
            if (reply->status == 404) {
                lookup.steps.push_back({label, 404, std::nullopt, std::nullopt});
                continue;
            }
            auto track = decodeTrack(reply->body);
            if (!track) return failed(label, track.error());
            // A record that the lyrics mapping calls notFound is noted and skipped, so later
            // attempts can still find lyrics.
            if (LyricsService::map(*track).kind == LyricsResult::Kind::notFound) {
                lookup.steps.push_back({label, reply->status, 1, std::string(LookupNote::recordWithoutLyrics)});
                continue;
            }
            lookup.steps.push_back({label, reply->status, 1, std::string(LookupNote::used)});
            lookup.track = std::move(*track);
            return lookup;
        }

        const std::string url = attempt.kind == Kind::search ? makeSearchURL(config_.baseURL, attempt.query)
                                                             : makeSearchTextURL(config_.baseURL, attempt.query);
        auto reply = perform(url, /*allow404=*/false, stop);
        if (!reply) return isCancellation(reply.error()) ? cancelled() : failed(label, reply.error());
        auto tracks = decodeTracks(reply->body);
        if (!tracks) return failed(label, tracks.error());
        // Clamped so a huge list cannot overflow the int count.
        const int count = static_cast<int>(std::min<std::size_t>(tracks->size(), std::numeric_limits<int>::max()));
        std::optional<LRCLIBTrack> best = LRCLIBMatcher::best(*tracks, attempt.query);
        if (!best) {
            // An empty list and a list with no match get different notes.
            const std::string_view note = tracks->empty() ? LookupNote::empty : LookupNote::noneMatched;
            lookup.steps.push_back({label, reply->status, count, std::string(note)});
            continue;
        }
        lookup.steps.push_back({label, reply->status, count, std::string(LookupNote::candidateChosen)});
        lookup.track = std::move(best);
        return lookup;
    }
    // Every attempt ran without a usable record, leaving neither a track nor a failure.
    return lookup;
}

}  // namespace kelo
