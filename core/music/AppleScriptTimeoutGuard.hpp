#pragma once

#include <string>
#include <string_view>

namespace kelo::AppleScriptTimeoutGuard {

// `source` inside a "with timeout of N seconds" block, so a target that hangs
// cannot hold the Apple Event queue. Left as it is when `seconds` is below 1,
// when it already has a time-out block, when it defines handlers ("on …" or
// "to …" lines; "on error" does not count) or when it is blank.
std::string guarded(std::string_view source, int seconds);

}  // namespace kelo::AppleScriptTimeoutGuard
