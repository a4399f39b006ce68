/*
 * Turns one parsed VCALENDAR into the occurrences that overlap a half-open window of seconds.
 * FileReader::run first removes VTIMEZONE parts with non-yearly rules. It then groups VEVENTs by
 * UID into a Series: a master, plus overrides keyed by the instant they replace. Next it expands
 * each series in order of the UID's first appearance: spanOf gives start and length, each RRULE
 * runs through libical's iterator, RDATE adds starts, EXDATE removes them, and overrides replace
 * matching starts. The caller owns the seen UIDs, step budget and deadline, which are shared
 * across files and changed here; every skip or cut adds a message to `problems`.
 */
#include "Kelo/platform/ICalendarEvents.hpp"

#include "core/text/Utf8.hpp"
#include "Kelo/platform/ICalendarLibrary.hpp"
#include "Kelo/platform/ICalendarReader.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <fmt/format.h>
#include <map>
#include <memory>
#include <utility>

namespace kelo::icalendar {

// Unequal lengths fail at once; each byte goes through std::tolower cast to unsigned char, because
// a negative char other than EOF is undefined for it.
bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Copies, then lowers each byte in place with the same unsigned char cast as iequals.
std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// Default length of an all-day event without DTEND or DURATION, and the unit endOf rounds all-day
// lengths to.
constexpr std::int64_t day = 86400;

using Seconds = std::int64_t;

// Frees through the loaded library's function table, so unique_ptr never calls a linked libical
// symbol.
struct ComponentFree {
    void operator()(icalcomponent* c) const { ical().icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

struct IteratorFree {
    void operator()(icalrecur_iterator* i) const { ical().icalrecur_iterator_free(i); }
};
using Iterator = std::unique_ptr<icalrecur_iterator, IteratorFree>;

Date dateAt(Seconds s) {
    return Date(std::chrono::seconds(s));
}

Seconds secondsAt(Date d) {
    // floor rounds toward earlier times, so half a second before the epoch gives -1, not 0.
    return std::chrono::floor<std::chrono::seconds>(d.time_since_epoch()).count();
}

std::optional<std::string> textOf(const char* s) {
    // Null means the property or value is absent; any other text goes through text::repairedUTF8.
    if (!s) return std::nullopt;
    return text::repairedUTF8(s);
}

// A time as the file gives it, with the zone it is read in (none: local).
struct Moment {
    icaltimetype time = ical().icaltime_null_time();
    // Null with unknownZone false means a date or floating time, read as local; unknownZone true
    // means a TZID was named but not found.
    icaltimezone* zone = nullptr;
    bool unknownZone = false;
};

icaltimezone* zoneNamed(const char* tzid, icalcomponent* calendar) {
    // Null or empty TZID gives no zone. The UTC aliases map to libical's UTC zone in any case.
    // Other names try the file's own VTIMEZONE first, then libical's builtin zones by location,
    // then by tzid form; null if all fail.
    if (!tzid || !*tzid) return nullptr;
    if (iequals(tzid, "UTC") || iequals(tzid, "GMT") || iequals(tzid, "Etc/UTC") || iequals(tzid, "Etc/GMT") ||
        iequals(tzid, "Z")) {
        return ical().icaltimezone_get_utc_timezone();
    }
    icaltimezone* zone = calendar ? ical().icalcomponent_get_timezone(calendar, tzid) : nullptr;
    if (!zone) zone = ical().icaltimezone_get_builtin_timezone(tzid);
    if (!zone) zone = ical().icaltimezone_get_builtin_timezone_from_tzid(tzid);
    return zone;
}

// The zone of a time property: its TZID from the file's VTIMEZONE or the system's database.
Moment momentOf(icalproperty* property, icaltimetype time, icalcomponent* calendar) {
    Moment m;
    m.time = time;
    // A date never carries a zone, and a UTC time takes UTC whatever TZID it lists. Without a TZID
    // the time stays floating.
    if (time.is_date) return m;
    if (ical().icaltime_is_utc(time)) {
        m.zone = ical().icaltimezone_get_utc_timezone();
        return m;
    }
    icalparameter* tzid = ical().icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!tzid) return m;
    m.zone = zoneNamed(ical().icalparameter_get_tzid(tzid), calendar);
    m.unknownZone = m.zone == nullptr;
    return m;
}

bool plausible(const icaltimetype& t) {
    // Rejects null times and out-of-range fields before any conversion; hour 24 and second 60
    // still pass.
    return !ical().icaltime_is_null_time(t) && t.year >= 1900 && t.year <= 2200 && t.month >= 1 && t.month <= 12 &&
           t.day >= 1 && t.day <= 31 && t.hour >= 0 && t.hour <= 24 && t.minute >= 0 && t.minute <= 60 &&
           t.second >= 0 && t.second <= 60;
}

// Local wall time to UTC seconds (the machine's zone).
std::optional<Seconds> localSeconds(const icaltimetype& t) {
    // For a date the time fields stay zero, so the day starts at local midnight. mktime normalizes
    // out-of-range fields.
    std::tm tm{};
    tm.tm_year = t.year - 1900;
    tm.tm_mon = t.month - 1;
    tm.tm_mday = t.day;
    if (!t.is_date) {
        tm.tm_hour = t.hour;
        tm.tm_min = t.minute;
        tm.tm_sec = t.second;
    }
    // -1 lets mktime decide whether DST applies at that wall time.
    tm.tm_isdst = -1;
    // mktime's -1 is also a real result, one second before the epoch, so only -1 with errno set
    // counts as failure.
    errno = 0;
    const std::time_t r = std::mktime(&tm);
    if (r == static_cast<std::time_t>(-1) && errno != 0) return std::nullopt;
    return static_cast<Seconds>(r);
}

std::optional<Seconds> secondsOf(const icaltimetype& time, icaltimezone* zone) {
    if (!plausible(time)) return std::nullopt;
    // Dates and floating times are read in the machine's zone; only zoned times go through
    // libical.
    if (time.is_date || !zone) return localSeconds(time);
    return static_cast<Seconds>(ical().icaltime_as_timet_with_zone(time, zone));
}

// The wall time of `s` in the zone a rule runs in: the zone's, or local when floating.
icaltimetype wallTime(Seconds s, icaltimezone* zone, bool isDate) {
    // The reverse of secondsOf for the iterator's start. Zoned timed rules get the wall clock in
    // their zone; dates and floating rules use localtime_r, and dates keep zero time fields.
    if (zone && !isDate) return ical().icaltime_from_timet_with_zone(static_cast<time_t>(s), 0, zone);
    const std::time_t t = static_cast<std::time_t>(s);
    std::tm tm{};
    localtime_r(&t, &tm);
    icaltimetype out = ical().icaltime_null_time();
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.is_date = isDate ? 1 : 0;
    if (!isDate) {
        out.hour = tm.tm_hour;
        out.minute = tm.tm_min;
        out.second = tm.tm_sec;
    }
    return out;
}

MeetingAttendance attendanceFrom(icalparameter_partstat status) {
    // Only these four PARTSTAT values map; any other answer becomes none.
    switch (status) {
        case ICAL_PARTSTAT_NEEDSACTION:
            return MeetingAttendance::pending;
        case ICAL_PARTSTAT_ACCEPTED:
            return MeetingAttendance::accepted;
        case ICAL_PARTSTAT_DECLINED:
            return MeetingAttendance::declined;
        case ICAL_PARTSTAT_TENTATIVE:
            return MeetingAttendance::tentative;
        default:
            return MeetingAttendance::none;
    }
}

// The answer of the first attendee whose mailto is one of the user's addresses.
MeetingAttendance attendanceIn(icalcomponent* event, const std::vector<std::string>& addresses) {
    // Compares against addresses already trimmed, stripped of mailto: and lowered, so each
    // attendee gets the same treatment before the lookup. Only the first matching attendee decides
    // the answer.
    if (addresses.empty()) return MeetingAttendance::none;
    for (icalproperty* p = ical().icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); p;
         p = ical().icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
        const char* value = ical().icalproperty_get_attendee(p);
        if (!value) continue;
        std::string_view address(value);
        if (address.size() >= 7 && iequals(address.substr(0, 7), "mailto:")) address.remove_prefix(7);
        const std::string mine = lowered(address);
        if (std::find(addresses.begin(), addresses.end(), mine) == addresses.end()) continue;
        icalparameter* status = ical().icalproperty_get_first_parameter(p, ICAL_PARTSTAT_PARAMETER);
        // No PARTSTAT means the invitation still waits for an answer.
        return status ? attendanceFrom(ical().icalparameter_get_partstat(status)) : MeetingAttendance::pending;
    }
    return MeetingAttendance::none;
}

std::optional<std::string> conferenceOf(icalcomponent* event) {
    // CONFERENCE wins when its first instance has text. Otherwise the first X-GOOGLE-CONFERENCE is
    // used, even if its value is null.
    if (icalproperty* p = ical().icalcomponent_get_first_property(event, ICAL_CONFERENCE_PROPERTY)) {
        if (auto text = textOf(ical().icalproperty_get_conference(p))) return text;
    }
    for (icalproperty* p = ical().icalcomponent_get_first_property(event, ICAL_X_PROPERTY); p;
         p = ical().icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = ical().icalproperty_get_x_name(p);
        if (name && iequals(name, "X-GOOGLE-CONFERENCE")) return textOf(ical().icalproperty_get_x(p));
    }
    return std::nullopt;
}

std::optional<std::string> urlOf(icalcomponent* event) {
    // Only the first URL property is read.
    icalproperty* p = ical().icalcomponent_get_first_property(event, ICAL_URL_PROPERTY);
    return p ? textOf(ical().icalproperty_get_url(p)) : std::nullopt;
}

// The fields of an occurrence: an override's own, else its series'.
void fillFields(CalendarOccurrence& o, icalcomponent* event, icalcomponent* series) {
    // Takes the override's value when the property is present, even if empty, else the series'. An
    // override without SUMMARY shows the series title.
    const auto pick = [&](auto read) {
        auto value = read(event);
        if (!value && series) value = read(series);
        return value;
    };
    o.title = pick([](icalcomponent* c) { return textOf(ical().icalcomponent_get_summary(c)); });
    o.url = pick(urlOf);
    o.notes = pick([](icalcomponent* c) { return textOf(ical().icalcomponent_get_description(c)); });
    o.location = pick([](icalcomponent* c) { return textOf(ical().icalcomponent_get_location(c)); });
    o.structuredLocation = pick(conferenceOf);
}

// The start, the end and the length of one VEVENT.
struct Span {
    Moment start;
    Seconds startSeconds = 0;
    // endOf rounds an all-day length to whole days rather than using it raw.
    Seconds length = 0;  // seconds; whole days for an all-day event
    bool isAllDay = false;
};

// Records a problem and gives nothing when DTSTART is missing or invalid, DTEND is invalid, or the
// end comes first. Length comes from DTEND, else DURATION, else one day for a date, else zero (an
// instant). An unknown zone is only a warning.
std::optional<Span> spanOf(icalcomponent* event, icalcomponent* calendar, std::vector<std::string>& problems,
                           const std::string& label) {
    icalproperty* dtstart = ical().icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!dtstart) {
        problems.push_back(label + " sem DTSTART");
        return std::nullopt;
    }
    Span span;
    span.start = momentOf(dtstart, ical().icalproperty_get_dtstart(dtstart), calendar);
    if (span.start.unknownZone) problems.push_back(label + ": fuso desconhecido, lido como hora local");
    const auto start = secondsOf(span.start.time, span.start.zone);
    if (!start) {
        problems.push_back(label + ": DTSTART inválido");
        return std::nullopt;
    }
    span.startSeconds = *start;
    span.isAllDay = span.start.time.is_date != 0;
    if (icalproperty* dtend = ical().icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
        const Moment end = momentOf(dtend, ical().icalproperty_get_dtend(dtend), calendar);
        const auto endSeconds = secondsOf(end.time, end.zone);
        if (!endSeconds) {
            problems.push_back(label + ": DTEND inválido");
            return std::nullopt;
        }
        // Both ends are converted on their own, so an all-day span crossing a DST change in local
        // time is 23 or 25 hours; endOf absorbs this.
        span.length = *endSeconds - span.startSeconds;
    } else if (icalproperty* duration = ical().icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
        span.length = ical().icaldurationtype_as_int(ical().icalproperty_get_duration(duration));
    } else if (span.isAllDay) {
        span.length = day;
    }
    if (span.length < 0) {
        problems.push_back(label + ": DTEND antes de DTSTART");
        return std::nullopt;
    }
    return span;
}

// The end of an occurrence that starts at `start` (wall time `wall` for an all-day one).
Seconds endOf(const Span& span, Seconds start, icaltimetype wall) {
    // Timed events add raw seconds. All-day lengths round to the nearest day: 82800 s gives (82800
    // + 43200) / 86400 = 1. The days are added to the wall date, then read back as local midnight.
    if (!span.isAllDay) return start + span.length;
    ical().icaltime_adjust(&wall, static_cast<int>((span.length + day / 2) / day), 0, 0, 0);
    // If the end date cannot be converted, the raw length is used.
    return localSeconds(wall).value_or(start + span.length);
}

bool overlaps(Seconds start, Seconds end, Seconds from, Seconds to) {
    // Half-open window: an instant counts only if from <= start < to. Any other event counts if it
    // intersects, so one ending exactly at `from` is left out.
    if (start == end) return start >= from && start < to;
    return start < to && end > from;
}

struct Series {
    icalcomponent* master = nullptr;
    std::map<Seconds, icalcomponent*> overrides;  // by the start they replace
    std::vector<icalcomponent*> orphans;  // overrides whose series is not in the file
};

// Drops zone rules that would make libical expand their changes second by second.
void dropHostileZoneRules(icalcomponent* calendar, std::vector<std::string>& problems) {
    // Collects the offending STANDARD/DAYLIGHT parts first and removes them after the walk, so the
    // walk over tz's children is not changed while it runs. One problem is recorded per affected
    // VTIMEZONE.
    for (icalcomponent* tz = ical().icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); tz;
         tz = ical().icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
        std::vector<icalcomponent*> bad;
        for (icalcomponent* part = ical().icalcomponent_get_first_component(tz, ICAL_ANY_COMPONENT); part;
             part = ical().icalcomponent_get_next_component(tz, ICAL_ANY_COMPONENT)) {
            for (icalproperty* p = ical().icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); p;
                 p = ical().icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY)) {
                const icalrecurrencetype rule = ical().icalproperty_get_rrule(p);
                if (rule.freq != ICAL_YEARLY_RECURRENCE && rule.freq != ICAL_NO_RECURRENCE) {
                    bad.push_back(part);
                    break;
                }
            }
        }
        for (icalcomponent* part : bad) {
            ical().icalcomponent_remove_component(tz, part);
            ical().icalcomponent_free(part);
        }
        if (!bad.empty()) problems.push_back("VTIMEZONE com regra não anual ignorada");
    }
}

// Holds references to state the caller owns for the whole read and writes results into it. One is
// built per VCALENDAR, and run is called once.
class FileReader {
public:
    FileReader(icalcomponent* calendar, Seconds from, Seconds to, const std::vector<std::string>& addresses,
               std::set<std::string>& seenIDs, int& stepsLeft, std::chrono::steady_clock::time_point ruleDeadline,
               CalendarReading& out, std::vector<std::string>& problems)
        : calendar_(calendar),
          from_(from),
          to_(to),
          addresses_(addresses),
          seenIDs_(seenIDs),
          stepsLeft_(stepsLeft),
          ruleDeadline_(ruleDeadline),
          out_(out),
          problems_(problems) {}

    void run() {
        dropHostileZoneRules(calendar_, problems_);
        // First pass groups and validates. The second expands, so every override is known before
        // its master's starts are emitted.
        std::map<std::string, Series> byUID;
        std::vector<std::string> order;
        int index = 0;
        for (icalcomponent* event = ical().icalcomponent_get_first_component(calendar_, ICAL_VEVENT_COMPONENT); event;
             event = ical().icalcomponent_get_next_component(calendar_, ICAL_VEVENT_COMPONENT)) {
            ++index;
            const char* uidText = ical().icalcomponent_get_uid(event);
            // A UID repaired to empty counts as missing.
            const std::string uid = uidText ? text::repairedUTF8(uidText) : std::string();
            icalproperty* rid = ical().icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
            if (uid.empty()) {
                // No UID: an event of its own, identified later by title and start.
                if (rid) {
                    skip(fmt::format("evento {} com RECURRENCE-ID sem UID", index));
                    continue;
                }
                single(event, nullptr, "", fmt::format("evento {}", index));
                continue;
            }
            // seenIDs_ holds UIDs from earlier calendars and files of the same read, filled only
            // in the second pass. A UID repeated inside this file is caught by the master check
            // below instead.
            if (seenIDs_.count(uid)) {
                skip(fmt::format("evento {}: UID repetido", index));
                continue;
            }
            Series& series = byUID[uid];
            // All three empty means the UID is new here, so `order` follows the file's first
            // appearances.
            if (!series.master && series.overrides.empty() && series.orphans.empty()) order.push_back(uid);
            if (rid) {
                const Moment m = momentOf(rid, ical().icalproperty_get_recurrenceid(rid), calendar_);
                const auto at = secondsOf(m.time, m.zone);
                if (!at) {
                    skip(fmt::format("evento {}: RECURRENCE-ID inválido", index));
                    continue;
                }
                // Keyed by the instant, to match expanded starts exactly. A second override for
                // the same instant replaces the first.
                series.overrides[*at] = event;
            } else if (series.master) {
                // The first master of a UID wins; later ones are skipped.
                skip(fmt::format("evento {}: UID repetido", index));
            } else {
                series.master = event;
            }
        }
        for (const std::string& uid : order) {
            Series& series = byUID[uid];
            seenIDs_.insert(uid);
            if (series.master) {
                expand(uid, series);
            } else {
                // Overrides without a master become lone events with id "UID/start" and nothing to
                // inherit.
                for (auto& [at, event] : series.overrides) single(event, nullptr, uid + "/", "ocorrência de " + uid);
            }
        }
    }

private:
    void skip(std::string problem) {
        ++out_.skippedEvents;
        problems_.push_back(std::move(problem));
    }

    // A non-recurring event, or an override without its series: `idPrefix`
    // "UID/" gives it its start as an occurrence id.
    void single(icalcomponent* event, icalcomponent* series, const std::string& idPrefix, const std::string& label) {
        // An event outside the window returns without counting as skipped. With a prefix, the id
        // becomes e.g. "abc/1700000000".
        const auto span = spanOf(event, calendar_, problems_, label);
        if (!span) {
            ++out_.skippedEvents;
            return;
        }
        const Seconds end = endOf(*span, span->startSeconds, span->start.time);
        if (!overlaps(span->startSeconds, end, from_, to_)) return;
        std::string id = idPrefix;
        if (id.empty()) {
            const char* uid = ical().icalcomponent_get_uid(event);
            id = uid ? text::repairedUTF8(uid) : std::string();
        } else {
            id += fmt::format("{}", span->startSeconds);
        }
        add(event, series, std::move(id), span->startSeconds, end, span->isAllDay);
    }

    void add(icalcomponent* event, icalcomponent* series, std::string id, Seconds start, Seconds end, bool allDay) {
        CalendarOccurrence o;
        o.id = std::move(id);
        o.start = dateAt(start);
        o.end = dateAt(end);
        o.isAllDay = allDay;
        // An override's own STATUS, whatever its value, wins over a cancelled series.
        o.isCanceled = ical().icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED ||
                       (series && ical().icalcomponent_get_status(series) == ICAL_STATUS_CANCELLED &&
                        !ical().icalcomponent_get_first_property(event, ICAL_STATUS_PROPERTY));
        o.attendance = attendanceIn(event, addresses_);
        // A series' attendees answer only when the override matched none of the user's addresses.
        if (o.attendance == MeetingAttendance::none && series) o.attendance = attendanceIn(series, addresses_);
        fillFields(o, event, series);
        out_.occurrences.push_back(std::move(o));
    }

    void expand(const std::string& uid, Series& series) {
        icalcomponent* master = series.master;
        const std::string label = "evento " + uid;
        const auto span = spanOf(master, calendar_, problems_, label);
        if (!span) {
            ++out_.skippedEvents;
            return;
        }
        const bool recurring = ical().icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY) ||
                               ical().icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY);
        // A master without RRULE or RDATE is its own single occurrence, and its overrides are
        // emitted as lone occurrences.
        if (!recurring) {
            const Seconds end = endOf(*span, span->startSeconds, span->start.time);
            if (overlaps(span->startSeconds, end, from_, to_)) {
                add(master, nullptr, uid, span->startSeconds, end, span->isAllDay);
            }
            for (auto& [at, event] : series.overrides) single(event, master, uid + "/", label);
            return;
        }

        // Start instants in the window, with the wall time each was read from.
        std::map<Seconds, icaltimetype> starts;
        // Starts refused at the cap, plus one for each rule stopped by a limit.
        int cut = 0;
        const auto consider = [&](icaltimetype wall, icaltimezone* zone) {
            const auto s = secondsOf(wall, zone);
            if (!s) return;
            const Seconds end = endOf(*span, *s, wall);
            if (!overlaps(*s, end, from_, to_)) return;
            // At the cap, each new distinct instant counts as cut; a repeat of one already held
            // counts as nothing.
            if (starts.size() >= static_cast<std::size_t>(ICalendarReader::maxOccurrencesPerEvent)) {
                if (!starts.count(*s)) ++cut;
                return;
            }
            starts.emplace(*s, wall);
        };
        // DTSTART is an occurrence of its own, even when the rule would not produce it.
        consider(span->start.time, span->start.zone);
        for (icalproperty* p = ical().icalcomponent_get_first_property(master, ICAL_RRULE_PROPERTY); p;
             p = ical().icalcomponent_get_next_property(master, ICAL_RRULE_PROPERTY)) {
            cut += expandRule(ical().icalproperty_get_rrule(p), *span, consider);
        }
        for (icalproperty* p = ical().icalcomponent_get_first_property(master, ICAL_RDATE_PROPERTY); p;
             p = ical().icalcomponent_get_next_property(master, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype value = ical().icalproperty_get_rdate(p);
            // A period RDATE adds its start; its end is ignored, since length comes from the
            // master's span.
            const icaltimetype time = ical().icaltime_is_null_time(value.time) ? value.period.start : value.time;
            const Moment m = momentOf(p, time, calendar_);
            consider(m.time, m.zone);
        }
        for (icalproperty* p = ical().icalcomponent_get_first_property(master, ICAL_EXDATE_PROPERTY); p;
             p = ical().icalcomponent_get_next_property(master, ICAL_EXDATE_PROPERTY)) {
            const Moment m = momentOf(p, ical().icalproperty_get_exdate(p), calendar_);
            if (m.time.is_date && !span->isAllDay) {
                // A whole day excluded from a timed series.
                const auto dayStart = secondsOf(m.time, nullptr);
                if (!dayStart) continue;
                for (auto it = starts.begin(); it != starts.end();) {
                    const icaltimetype& w = it->second;
                    // Matches on the wall date each start was read in, not on UTC instants.
                    const bool sameDay = w.year == m.time.year && w.month == m.time.month && w.day == m.time.day;
                    it = sameDay ? starts.erase(it) : std::next(it);
                }
                continue;
            }
            // A zoned or floating EXDATE removes only the exact same instant; one that matches no
            // start does nothing.
            if (const auto s = secondsOf(m.time, m.zone)) starts.erase(*s);
        }
        if (cut > 0) {
            out_.cutOccurrences += cut;
            problems_.push_back(fmt::format("{}: {} ocorrências além do limite de {}", label, cut,
                                            ICalendarReader::maxOccurrencesPerEvent));
        }
        for (const auto& [start, wall] : starts) {
            // The override replaces this start and is emitted below with its own span. If it moved
            // out of the window, neither appears.
            if (series.overrides.count(start)) continue;
            add(master, nullptr, fmt::format("{}/{}", uid, start), start, endOf(*span, start, wall), span->isAllDay);
        }
        for (auto& [at, event] : series.overrides) single(event, master, uid + "/", label);
    }

    // Feeds the rule's starts near the window to `consider`; returns how many were cut.
    template <typename Consider>
    int expandRule(icalrecurrencetype rule, const Span& span, Consider& consider) {
        // Returns 1 when stopped by the deadline, the per-rule step cap or the shared budget.
        // Returns 0 when the rule ends or passes the window.
        if (rule.freq == ICAL_NO_RECURRENCE) return 0;
        if (std::chrono::steady_clock::now() > ruleDeadline_) {
            problems_.push_back("tempo de expansão das repetições esgotado nesta leitura");
            return 1;
        }
        icaltimetype dtstart = span.start.time;
        // The iterator works in the event's zone, so wall times come back in it.
        dtstart.zone = span.start.zone;
        Iterator it(ical().icalrecur_iterator_new(rule, dtstart));
        if (!it) {
            problems_.push_back("regra de repetição inválida");
            return 0;
        }
        // Only rules without COUNT jump ahead: which occurrences a COUNT keeps depends on counting
        // from DTSTART. Example: from 1,000,000, length 3600 gives a jump of 992,800. If that is
        // later than the start, the iterator begins at its wall time.
        if (rule.count == 0) {
            // Begin an hour and one event length before the window, never at a start years back.
            const Seconds jump = from_ - span.length - 3600;
            if (jump > span.startSeconds) {
                icaltimetype at = wallTime(jump, span.start.zone, span.isAllDay);
                at.zone = span.start.zone;
                ical().icalrecur_iterator_set_start(it.get(), at);
            }
        }
        int steps = 0;
        for (;;) {
            icaltimetype t = ical().icalrecur_iterator_next(it.get());
            if (ical().icaltime_is_null_time(t)) return 0;
            // stepsLeft_ is shared by every rule in the read: once it reaches zero, the next step
            // of any rule stops it.
            if (++steps > ICalendarReader::maxRuleSteps || --stepsLeft_ < 0) return 1;
            // Reads the clock only every 1024 steps (1024, 2048, …).
            if ((steps & 1023) == 0 && std::chrono::steady_clock::now() > ruleDeadline_) return 1;
            t.zone = span.start.zone;
            const auto s = secondsOf(t, span.start.zone);
            // Starts come in increasing order, so the first one at or past `to` ends the rule; an
            // unconvertible one also ends it.
            if (!s || *s >= to_) return 0;
            consider(t, span.start.zone);
        }
    }

    icalcomponent* calendar_;
    Seconds from_;
    Seconds to_;
    const std::vector<std::string>& addresses_;
    // Owned by the caller; each must outlive the reader.
    std::set<std::string>& seenIDs_;
    int& stepsLeft_;
    std::chrono::steady_clock::time_point ruleDeadline_;
    CalendarReading& out_;
    std::vector<std::string>& problems_;
};

}  // namespace

void readOccurrences(icalcomponent* calendar, Date from, Date to, const std::vector<std::string>& addresses,
                     std::set<std::string>& seenIDs, int& stepsLeft, std::chrono::steady_clock::time_point ruleDeadline,
                     CalendarReading& out, std::vector<std::string>& problems) {
    // The window is floored to whole seconds before expansion.
    FileReader(calendar, secondsAt(from), secondsAt(to), addresses, seenIDs, stepsLeft, ruleDeadline, out, problems)
        .run();
}

// Counts BEGIN: and END: at line starts, in any case, without unfolding.
// "BEGIN:A\nBEGIN:B\nEND:B\nEND:A" gives 2. Depth never drops below zero, so stray END lines
// cannot hide later nesting.
int nestingDepth(std::string_view text) {
    int depth = 0;
    int deepest = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        if (line.size() >= 6 && iequals(line.substr(0, 6), "BEGIN:")) deepest = std::max(deepest, ++depth);
        if (line.size() >= 4 && iequals(line.substr(0, 4), "END:")) depth = std::max(0, depth - 1);
        pos = end + 1;
    }
    return deepest;
}

}  // namespace kelo::icalendar
