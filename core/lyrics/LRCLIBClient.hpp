#pragma once

#include "core/lyrics/LRCLIBTrack.hpp"
#include "core/lyrics/LyricsFailure.hpp"
#include "core/lyrics/LyricsLookup.hpp"
#include "core/lyrics/LyricsRetryPolicy.hpp"
#include "core/lyrics/TrackQuery.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Date.hpp"
#include "core/support/Expected.hpp"
#include "core/support/HTTPDataLoading.hpp"
#include "core/support/URL.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// How the lyrics client reaches the service.
struct LRCLIBConfiguration {
    URL baseURL;  // only scheme, host and port are used
    std::string userAgent;
    std::optional<std::string> appID;  // the "Lrclib-App-Id" header, sent only when present
    LyricsRetryPolicy retryPolicy;
    double requestTimeout = 8;  // idle limit of each request, seconds
    double minRequestInterval = 0.3;  // from the end of one exchange to the next request; 0 or less: none
    // Bounds on one request, so a slow or huge reply cannot hold the client.
    double totalRequestTimeout = 20;
    std::size_t maxReplyBytes = 2 * 1024 * 1024;  // a longer reply is unreadable
    int maxRedirects = 3;  // https hops only

    // "Kelo/<version> (<project address>)".
    static std::string makeUserAgent(std::string_view version, std::string_view projectAddress);
    // The system's values around the service's address, the version and the project's page.
    static LRCLIBConfiguration standard(URL baseURL, std::string_view version, std::string_view projectAddress);

    bool operator==(const LRCLIBConfiguration&) const = default;
};

// The one piece of code that talks to the lyrics service: builds the request
// addresses, spaces requests, retries what the policy allows, decodes records
// and runs the lookup plan.
//
// Not thread-safe: the lyrics service calls it from its one worker. Every
// blocking call takes a stop token; a stop ends the spacing or retry wait and
// the transfer, and the call answers with LyricsCancellation.
class LRCLIBClient {
public:
    // Waits `seconds` (0 or less: not at all), returning early on a stop request.
    using Sleep = std::function<void(double seconds, std::stop_token stop)>;
    // A random fraction handed to the retry policy.
    using Jitter = std::function<double()>;
    using RetryHook = std::function<void(const LyricsRetryEvent&)>;
    template <typename T>
    using Result = Expected<T, LyricsRequestError>;

    LRCLIBClient(std::shared_ptr<HTTPDataLoading> http, LRCLIBConfiguration config, Sleep sleep = defaultSleep,
                 Jitter jitter = defaultJitter, UptimeClock now = systemUptime, RetryHook onRetry = {});

    const LRCLIBConfiguration& configuration() const { return config_; }

    // The exact record, else the best search match.
    Result<std::optional<LRCLIBTrack>> fetchBest(const TrackQuery& query, std::stop_token stop = {});
    // None for a 404.
    Result<std::optional<LRCLIBTrack>> get(const TrackQuery& query, std::stop_token stop = {});
    Result<std::vector<LRCLIBTrack>> search(const TrackQuery& query, std::stop_token stop = {});
    // Runs the lookup plan; never fails, every outcome is in the lookup.
    LyricsLookup lookup(const TrackQuery& query, std::stop_token stop = {});

    // Request addresses: base scheme, host and port; the operation's path and query.
    static std::string makeGetURL(const URL& base, const TrackQuery& query);
    static std::string makeSearchURL(const URL& base, const TrackQuery& query);
    static std::string makeSearchTextURL(const URL& base, const TrackQuery& query);

    // The "message" of a JSON error body, else its first 300 bytes trimmed (none
    // when those are not valid UTF-8 or blank).
    static std::optional<std::string> parseMessage(const Bytes& body);
    // Failures are LRCLIBError::decoding with the decoder's text.
    static Expected<LRCLIBTrack, LRCLIBError> decodeTrack(const Bytes& body);
    static Expected<std::vector<LRCLIBTrack>, LRCLIBError> decodeTracks(const Bytes& body);

    static void defaultSleep(double seconds, std::stop_token stop);
    // Uniform in 0…0.3.
    static double defaultJitter();

private:
    struct Reply {
        Bytes body;
        int status = 0;
    };

    Result<Reply> perform(const std::string& url, bool allow404, std::stop_token stop);
    HTTPRequest makeRequest(const std::string& url) const;

    std::shared_ptr<HTTPDataLoading> http_;
    LRCLIBConfiguration config_;
    Sleep sleep_;
    Jitter jitter_;
    UptimeClock now_;
    std::optional<double> lastRequestAt_;  // monotonic seconds; the end of the last exchange
    RetryHook onRetry_;
};

}  // namespace kelo
