#pragma once

#include "core/support/Expected.hpp"
#include "core/support/NumericCast.hpp"

#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

namespace kelo {

// Reading JSON that comes from outside (files, peers, the network).
//
// The text is parsed into plain nlohmann::json, whose objects are sorted maps:
// the ordered form looks every key up in a list, so a document with many keys
// takes quadratic time. Keep nlohmann::ordered_json for writing, where the
// order shows. The parse is bounded in size and nesting, never throws, and
// never recurses per level, so no input can exhaust the stack.
namespace JSONInput {

struct Limits {
    std::size_t maxBytes = std::size_t{8} << 20;
    std::size_t maxDepth = 64;  // the outermost array or object is level 1
    // Deeper values refuse the whole text unless this is set: then each one is
    // replaced by a marker (see isDeepValue) so a reader can drop it alone.
    bool markDeepValues = false;
    // When set, a syntax error (a text cut short, say) also gives what was
    // read before it: the containers still open at the error stay as read
    // down to this level (the outermost is level 1); the deeper one, cut
    // short, becomes a marker (see isCutValue).
    std::optional<std::size_t> keepPrefixLevels;
};

struct ParseError {
    enum class Kind { tooLarge, tooDeep, syntax };
    Kind kind = Kind::syntax;
    std::size_t position = 0;  // byte offset of a syntax error
    std::optional<nlohmann::json> prefix;  // see Limits::keepPrefixLevels
    bool operator==(const ParseError&) const = default;
};

Expected<nlohmann::json, ParseError> parse(std::string_view text, const Limits& limits = {});

// Whether this value stands for one nested past the limit, or for one cut
// short by a syntax error (JSON text itself never gives such values).
bool isDeepValue(const nlohmann::json& value);
bool isCutValue(const nlohmann::json& value);

// The value as `Int` when it is a JSON integer (no fraction, no exponent, not
// a Bool) that fits; nothing otherwise. 1e10 or 4294967297 never become an int.
template <std::integral Int, typename Json>
std::optional<Int> integer(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto n = value.template get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return std::nullopt;
        return static_cast<Int>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.template get<std::int64_t>();
        if constexpr (std::is_signed_v<Int>) {
            if (n < static_cast<std::int64_t>(std::numeric_limits<Int>::min()) ||
                n > static_cast<std::int64_t>(std::numeric_limits<Int>::max())) {
                return std::nullopt;
            }
        } else {
            if (n < 0 || static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
                return std::nullopt;
            }
        }
        return static_cast<Int>(n);
    }
    return std::nullopt;
}

// As integer(), and also a JSON number written with a zero fraction part
// (1.0, as other writers may produce) when it fits; 1.5, 1e300 and true are
// not integers. Only for the settings backup, whose files may come from other
// writers: every other reader takes integer().
template <std::integral Int, typename Json>
std::optional<Int> wholeInteger(const Json& value) {
    if (!value.is_number_float()) return integer<Int>(value);
    const double number = value.template get<double>();
    if (!std::isfinite(number) || std::trunc(number) != number) return std::nullopt;
    return checkedIntegral<Int>(number);
}

// For from_json: reads an integer field or throws nlohmann's type_error (not
// an integer) or out_of_range (does not fit), like any other wrong field, so
// the record's reader falls back as it does for a wrong type. Use it in place
// of get_to / get<int>, which convert 1e10 with undefined behaviour and cut
// 4294967297 to 1.
template <std::integral Int, typename Json>
void getInteger(const Json& value, Int& out) {
    if (!value.is_number_integer()) {
        throw Json::type_error::create(302, std::string("type must be an integer, but is ") + value.type_name(),
                                       &value);
    }
    const auto n = integer<Int>(value);
    if (!n) throw Json::out_of_range::create(406, "integer out of range", &value);
    out = *n;
}

}  // namespace JSONInput

}  // namespace kelo
