#include "Kelo/platform/ICalendarLibrary.hpp"

// The test of a missing libical builds this file with a name that does not exist.
#ifndef KELO_LIBICAL_SONAME
#define KELO_LIBICAL_SONAME "libical.so.3"
#endif

namespace kelo::icalendar {

const IcalLibrary& ical() {
    static const IcalLibrary loaded =
        KELO_OPEN_LIBRARY(IcalLibrary, KELO_ICAL_FUNCTIONS, KELO_LIBICAL_SONAME, "libical");
    return loaded;
}

}  // namespace kelo::icalendar
