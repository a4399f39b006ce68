#pragma once

#include "core/cursor/CursorUsage.hpp"
#include "core/support/HTTPDataLoading.hpp"

#include <optional>
#include <stop_token>
#include <string_view>

namespace kelo {

// One reading: its outcome, and the HTTP status when a reply came that was
// not a refused redirect.
struct CursorFetchResult {
    CursorReadOutcome outcome;
    std::optional<int> status;

    bool operator==(const CursorFetchResult&) const = default;
};

// The request for the usage summary and what its reply means.
namespace CursorUsageFetch {

inline constexpr std::string_view userAgent = "Kelo/0.1 (Linux)";
inline constexpr double idleTimeoutSeconds = 15;
inline constexpr double totalTimeoutSeconds = 20;
inline constexpr int maxRedirectHops = 5;

// GET of the usage address with the session cookie. A cookie value that is
// not valid gives noSession and nothing is sent. Redirects are followed only
// to https addresses of the service's domain; any other one ends the reading
// as redirectBlocked, without a status. Blocks: call it on a worker.
CursorFetchResult fetch(HTTPDataLoading& http, std::string_view cookieValue, std::stop_token stop = {});

}  // namespace CursorUsageFetch

}  // namespace kelo
