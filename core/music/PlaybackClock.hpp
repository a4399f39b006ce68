#pragma once

#include <string>

namespace kelo {

// The times beside a progress bar.
namespace PlaybackClock {

// Whole seconds (truncated, not below 0, 0 when not finite) as "m:ss" below
// an hour and "h:mm:ss" from an hour: 61 → "1:01", 3661 → "1:01:01".
std::string text(double seconds);

}  // namespace PlaybackClock

}  // namespace kelo
