#pragma once

#include "core/support/SharedLibrary.hpp"

#include <libical/ical.h>
#include <string>

// libical, which pulls in ICU, opened at the calendar's first use instead of
// at start: only the agenda module reads calendars.
// clang-format off
#define KELO_ICAL_FUNCTIONS(F) \
    F(icalerror_set_errors_are_fatal) F(icalparser_parse_string) \
    F(icalcomponent_free) F(icalcomponent_isa) F(icalcomponent_remove_component) \
    F(icalcomponent_get_first_component) F(icalcomponent_get_next_component) \
    F(icalcomponent_get_first_property) F(icalcomponent_get_next_property) \
    F(icalcomponent_get_timezone) F(icalcomponent_get_uid) F(icalcomponent_get_status) \
    F(icalcomponent_get_summary) F(icalcomponent_get_description) F(icalcomponent_get_location) \
    F(icalproperty_get_first_parameter) F(icalproperty_get_dtstart) F(icalproperty_get_dtend) \
    F(icalproperty_get_duration) F(icalproperty_get_recurrenceid) F(icalproperty_get_rrule) \
    F(icalproperty_get_rdate) F(icalproperty_get_exdate) F(icalproperty_get_attendee) \
    F(icalproperty_get_conference) F(icalproperty_get_url) F(icalproperty_get_x) F(icalproperty_get_x_name) \
    F(icalparameter_get_tzid) F(icalparameter_get_partstat) \
    F(icalrecur_iterator_new) F(icalrecur_iterator_set_start) F(icalrecur_iterator_next) F(icalrecur_iterator_free) \
    F(icaltime_null_time) F(icaltime_is_null_time) F(icaltime_is_utc) F(icaltime_adjust) \
    F(icaltime_as_timet_with_zone) F(icaltime_from_timet_with_zone) F(icaldurationtype_as_int) \
    F(icaltimezone_get_utc_timezone) F(icaltimezone_get_builtin_timezone) \
    F(icaltimezone_get_builtin_timezone_from_tzid)
// clang-format on

namespace kelo::icalendar {

struct IcalLibrary {
    KELO_LIBRARY_FUNCTIONS(KELO_ICAL_FUNCTIONS)
    std::string error;  // why it is not there
    bool isOpen() const { return error.empty(); }
};

// Opened once, whichever thread asks first. Its process-wide state (error
// mode, zone cache) stays the reader's to keep to one queue.
const IcalLibrary& ical();

}  // namespace kelo::icalendar
