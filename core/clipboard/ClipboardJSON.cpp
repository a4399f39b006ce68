/*
 * Applies the value rules shared by the clipboard's stored JSON. Before parsing, a linear scan
 * bounds the nesting depth, and the parse itself does not throw. Numbers are narrowed to int64
 * only when whole and in range, and dates go through the ISO 8601 text helpers. dump turns a
 * writer exception into an error value.
 */
#include "core/clipboard/ClipboardJSON.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/DateText.hpp"

#include <cmath>
#include <limits>

namespace kelo {

namespace {

// One linear pass that counts brackets outside strings.
bool nestingWithinLimit(std::string_view text, int limit) {
    // Escapes inside strings are tracked, so brackets in quoted text and an escaped quote do not
    // count. Closers are not matched against openers; the parser rejects bad order.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Stops at the first bracket past the limit, e.g. the 33rd nested opener when the
            // limit is 32.
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<nlohmann::json> ClipboardJSON::parse(std::string_view text) {
    if (!nestingWithinLimit(text, maxNesting)) return std::nullopt;
    // Passing false disables exceptions: ill-formed text yields a discarded value instead.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    return document;
}

std::optional<std::int64_t> ClipboardJSON::wholeNumber(const nlohmann::json& value) {
    // Signed integers pass as they are. Unsigned ones above int64 max, such as
    // 9223372036854775808, are rejected.
    if (value.is_number_integer() && !value.is_number_unsigned()) return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // NaN, infinities and fractions are rejected; whole doubles like 5.0 go to checkedInt64
        // for the range check.
        if (!std::isfinite(d) || std::trunc(d) != d) return std::nullopt;
        return checkedInt64(d);
    }
    return std::nullopt;
}

std::string ClipboardJSON::dateString(Date date) {
    // A Date spans the years 1677–2262, so the four-digit year always fits.
    return text::iso8601String(date);
}

std::optional<Date> ClipboardJSON::date(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    return text::parseISO8601(value.get_ref<const std::string&>());
}

const nlohmann::json* ClipboardJSON::member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    // A JSON null member is reported exactly like an absent one, so callers treat null as "use the
    // default".
    if (found == object.end() || found->is_null()) return nullptr;
    return &*found;
}

Expected<std::string, std::string> ClipboardJSON::dump(const nlohmann::ordered_json& document) {
    // The writer throws on ill-formed UTF-8 in a string; the exception text becomes the error
    // value.
    try {
        return document.dump();
    } catch (const nlohmann::json::exception& error) { return Unexpected{std::string(error.what())}; }
}

}  // namespace kelo
