// Safari's tab-list reply: records of window id, tab index and address.
#include "core/nowplaying/SafariTabListParser.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    // Static, so the standard policy is built once and shared by every run; it does not depend on
    // the input.
    static const kelo::SafariHostPolicy policy = kelo::SafariHostPolicy::standard();
    const auto refs = kelo::SafariTabListParser::parse(reply, policy, 12);
    const auto stats = kelo::SafariTabListParser::stats(reply, policy);
    if (refs.size() > 12) std::abort();
    // The counts must nest: allowed tabs among http ones, http ones among all tabs, and no more
    // windows than tabs.
    if (!(stats.allowedTabs <= stats.httpTabs && stats.httpTabs <= stats.tabs && stats.windows <= stats.tabs)) {
        std::abort();
    }
    // parse must return exactly min(12, allowedTabs) refs, so parse and stats agree on which tabs
    // are allowed: 20 allowed tabs give 12 refs, 3 give 3.
    if (static_cast<std::int64_t>(refs.size()) != std::min<std::int64_t>(12, stats.allowedTabs)) std::abort();
    for (const auto& ref : refs) {
        if (ref.host.empty() || !policy.allows(ref.host)) std::abort();
        // A ref's host must be what hostOfURL reads from its own url, so a ref never names a host
        // other than its address's.
        if (kelo::SafariHostPolicy::hostOfURL(ref.url) != ref.host) std::abort();
    }
    if (kelo::SafariTabListParser::parse(reply, policy, 1).size() > 1) std::abort();
    return 0;
}
