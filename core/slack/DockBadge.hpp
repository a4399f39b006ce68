#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The badge another program puts on its launcher icon, read from the label
// text: a number, a mark without a number, or nothing.
struct DockBadge {
    enum class Kind { count, mark, none };

    Kind kind = Kind::none;
    std::int64_t value = 0;  // count
    bool capped = false;  // count: the label ended in "+", as in "99+"
    std::string text;  // mark: the whole label, trimmed

    static DockBadge count(std::int64_t value, bool capped) { return {Kind::count, value, capped, {}}; }
    static DockBadge mark(std::string text) { return {Kind::mark, 0, false, std::move(text)}; }
    static DockBadge none() { return {}; }

    // Never fails: whatever is not a whole number that fits 64 bits is a mark.
    // "1.234" and "1,234" both read 1234 (thousands separators).
    static DockBadge parse(std::optional<std::string_view> label);

    // One to three user-perceived characters, after trimming, with no letter
    // and no decimal digit in them: the "•" a program shows for "something new".
    static bool isDotLike(std::string_view text);

    // "12 não lidas", "99+ não lidas", "selo sem número: "x"", "sem selo".
    std::string summary() const;

    // Texts compare by canonical equivalence, as the label may arrive composed or not.
    bool operator==(const DockBadge& other) const;
};

}  // namespace kelo
