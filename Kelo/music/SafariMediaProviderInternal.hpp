#pragma once

// What the SafariMediaProvider*.cpp files share; not part of the provider's interface.

#include "core/nowplaying/SafariScripts.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/platform/ScriptBackend.hpp"

#include <string>

namespace kelo::safari_provider {

using Kind = SafariSourceStatus::Kind;

inline const std::string kSafari(SafariScripts::bundleID);

inline int errorNumber(const AppleScriptRunner::Outcome& outcome) {
    return outcome.errorCode.value_or(0);
}

}  // namespace kelo::safari_provider
