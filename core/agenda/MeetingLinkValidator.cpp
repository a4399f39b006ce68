#include "core/agenda/MeetingLinkValidator.hpp"

#include "core/support/URL.hpp"

namespace kelo::MeetingLinkValidator {

bool isSafe(std::string_view link) {
    // The strict parser refuses blanks, non-ASCII and stray "%", and gives
    // the scheme and the host in lower case.
    const auto url = URL::parse(link);
    if (!url || url->scheme != "https" || url->host.empty()) return false;
    if (url->userInfo) return false;  // even an empty one: "https://@meet.google.com/…"
    for (std::string_view host : allowedHosts) {
        if (isHostWithin(url->host, host)) return true;
    }
    return false;
}

}  // namespace kelo::MeetingLinkValidator
