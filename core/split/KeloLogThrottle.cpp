/*
 * Remembers the last logged time and refuses calls within the interval.
 */
#include "core/split/KeloLogThrottle.hpp"

namespace kelo {

bool KeloLogThrottle::shouldLog(double now) {
    if (last && now - *last < interval) return false;
    last = now;
    return true;
}

}  // namespace kelo
