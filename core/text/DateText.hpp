#pragma once

#include "core/support/Date.hpp"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kelo::text {

// Formats and reads dates with ICU patterns ("yyyy-MM-dd HH:mm:ss", "HH:mm").
// Made once and reused: creating one loads locale data. Not thread-safe; keep
// one per thread or behind the owner's lock.
class DateFormatter {
public:
    // An empty time-zone id means the machine's current zone.
    DateFormatter(std::string_view pattern, std::string_view locale = "en_US_POSIX", std::string_view timeZoneID = "");
    // The locale's medium time style without a date ("14:03:12" in pt_BR).
    static DateFormatter mediumTime(std::string_view locale, std::string_view timeZoneID = "");
    ~DateFormatter();
    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;

    std::string format(Date date) const;
    std::optional<Date> parse(std::string_view text) const;

private:
    DateFormatter();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One-off formatting; prefer a kept DateFormatter in loops.
std::string formatDate(Date date, std::string_view pattern, std::string_view timeZoneID = "",
                       std::string_view locale = "en_US_POSIX");

// ISO 8601 internet time in UTC: "2026-12-14T13:16:32Z", with ".123" milliseconds when asked.
std::string iso8601String(Date date, bool fractionalSeconds = false);
// Reads "YYYY-MM-DDTHH:MM:SS" with optional fraction and a "Z" or "±HH:MM" / "±HHMM" offset.
std::optional<Date> parseISO8601(std::string_view text);

// The machine's current time-zone id ("America/Sao_Paulo"), as ICU sees it.
std::string currentTimeZoneID();

}  // namespace kelo::text
