#pragma once

#include <string>
#include <string_view>

namespace kelo::SystemNowPlayingAppNames {

// The name shown for an application's bundle identifier: the known names
// (browsers and players), else the identifier's last non-empty dot-separated
// piece, else the identifier itself.
std::string displayName(std::string_view bundleID);

}  // namespace kelo::SystemNowPlayingAppNames
