// The user's list of allowed Safari hosts, and addresses read from Safari's tabs.
#include "core/nowplaying/SafariHostPolicy.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool startsWithWWW(const std::string& host) {
    return host.rfind("www.", 0) == 0;
}

// Normalising takes off one leading "www." only, so "www.www.a.com" is stored as
// "www.a.com" and reads back as "a.com"; every other host is a fixed point.
bool isFixedPoint(const std::string& host) {
    return startsWithWWW(host) || kelo::SafariHostPolicy::normalizeHost(host) == host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const kelo::SafariHostPolicy policy = kelo::SafariHostPolicy::parse(input);
    const auto& hosts = policy.hosts();
    if (hosts.size() > kelo::SafariHostPolicy::maxHosts) std::abort();
    for (std::size_t i = 0; i < hosts.size(); ++i) {
        // Stored hosts are normal forms, distinct, and admitted by their policy.
        if (!isFixedPoint(hosts[i])) std::abort();
        if (std::count(hosts.begin(), hosts.end(), hosts[i]) != 1) std::abort();
        if (!policy.allows(hosts[i])) std::abort();
    }
    // What the editor shows reads back to the same policy.
    if (std::none_of(hosts.begin(), hosts.end(), startsWithWWW) &&
        kelo::SafariHostPolicy::parse(policy.text()) != policy) {
        std::abort();
    }

    if (const auto host = kelo::SafariHostPolicy::normalizeHost(input)) {
        if (!isFixedPoint(*host)) std::abort();
    }
    if (const auto host = kelo::SafariHostPolicy::hostOfURL(input)) {
        if (host->empty() || host->back() == '.') std::abort();
        (void)policy.allows(*host);
        (void)kelo::SafariHostPolicy::supportsNext(*host);
    }
    return 0;
}
