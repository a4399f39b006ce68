#pragma once

#include "core/agenda/MeetingHosts.hpp"

#include <string_view>

namespace kelo {

// Whether a found meeting link may be opened.
namespace MeetingLinkValidator {

inline constexpr const auto& allowedHosts = MeetingHosts::allowed;

// An https address with no user information whose host is one of the allowed
// hosts or a subdomain of one. Port, path and query are not looked at.
bool isSafe(std::string_view link);

}  // namespace MeetingLinkValidator

}  // namespace kelo
