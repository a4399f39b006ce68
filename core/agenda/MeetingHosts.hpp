#pragma once

#include <array>
#include <string_view>

namespace kelo {

// The providers' published meeting hosts, in one place: the link patterns are
// built from them and the allow-list checks against them.
namespace MeetingHosts {

// Google Meet's meeting host.
inline constexpr std::string_view googleMeet = "meet.google.com";
// Zoom's domain with its two endings; personal and company links sit on subdomains.
inline constexpr std::array<std::string_view, 2> zoom = {"zoom.us", "zoom.com"};
// Microsoft Teams, work or school accounts.
inline constexpr std::string_view teams = "teams.microsoft.com";
// Microsoft Teams, personal accounts.
inline constexpr std::string_view teamsConsumer = "teams.live.com";

// Hosts a link may be opened on, each with its subdomains, in this order.
inline constexpr std::array<std::string_view, 5> allowed = {googleMeet, zoom[0], zoom[1], teams, teamsConsumer};

}  // namespace MeetingHosts

}  // namespace kelo
