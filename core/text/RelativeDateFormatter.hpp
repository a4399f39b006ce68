#pragma once

#include "core/support/Date.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace kelo::text {

// How far a moment is from another, in words: "há 5 min.", "em 2 dias". The
// unit is the largest whole calendar unit between the two (year, month,
// week, day, hour, minute, second) in the short style of the locale. Made
// once and reused: creating one loads locale data. Not thread-safe.
class RelativeDateFormatter {
public:
    // An empty time-zone id means the machine's current zone (days and months
    // are counted on its calendar).
    explicit RelativeDateFormatter(std::string_view locale = "pt_BR", std::string_view timeZoneID = "");
    ~RelativeDateFormatter();
    RelativeDateFormatter(RelativeDateFormatter&&) noexcept;
    RelativeDateFormatter& operator=(RelativeDateFormatter&&) noexcept;

    std::string localizedString(Date date, Date relativeTo) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kelo::text
