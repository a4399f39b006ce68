#include "Kelo/platform/ICalendarLibrary.hpp"

// The test of a missing libical builds this file with a name that does not exist.
#ifndef KELO_LIBICAL_SONAME
#define KELO_LIBICAL_SONAME "libical.so.3"
#endif

namespace kelo::icalendar {

const IcalLibrary& ical() {
    static const IcalLibrary loaded = [] {
        SharedLibrary library(KELO_LIBICAL_SONAME);
        IcalLibrary api;
        bool found = true;
        KELO_ICAL_FUNCTIONS(KELO_FIND_LIBRARY_FUNCTION)
        if (!found) api.error = "libical indisponível: " + library.error();
        return api;
    }();
    return loaded;
}

}  // namespace kelo::icalendar
