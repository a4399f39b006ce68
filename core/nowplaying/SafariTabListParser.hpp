#pragma once

#include "core/nowplaying/SafariHostPolicy.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One readable tab of the tab list.
struct SafariTabRef {
    std::int64_t windowID = 0;
    // Counted from 1 within its window.
    std::int64_t tabIndex = 0;
    // As the reply gave it.
    std::string url;
    // Lower case, from `SafariHostPolicy::hostOfURL`.
    std::string host;

    bool operator==(const SafariTabRef&) const = default;
};

// Counts over one tab-list reply, for the diagnosis.
struct SafariTabListStats {
    // Distinct window ids among well-formed records.
    std::int64_t windows = 0;
    // Well-formed records.
    std::int64_t tabs = 0;
    // Of these, http or https addresses with a host.
    std::int64_t httpTabs = 0;
    // Of these, hosts the policy admits.
    std::int64_t allowedTabs = 0;

    bool operator==(const SafariTabListStats&) const = default;
};

// Reads the tab-list script's reply: records ended by U+001E, fields split by
// U+001F (window id, tab index, address). Malformed records are skipped.
namespace SafariTabListParser {

// The allowed tabs in reply order, at most `limit` (none for a limit below 1).
std::vector<SafariTabRef> parse(std::string_view reply, const SafariHostPolicy& policy, int limit);
SafariTabListStats stats(std::string_view reply, const SafariHostPolicy& policy);

}  // namespace SafariTabListParser

}  // namespace kelo
