#pragma once

#include "core/support/Date.hpp"
#include "core/support/Expected.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The value rules the clipboard's stored JSON shares: whole numbers that fit
// 64 bits, ISO 8601 dates in UTC with whole seconds, bounded nesting.
namespace ClipboardJSON {

// Deepest nesting a clipboard document may have; the real ones need 6.
inline constexpr int maxNesting = 32;

// Parses a document whose nesting stays within maxNesting; nothing otherwise.
std::optional<nlohmann::json> parse(std::string_view text);

// A JSON number that is a whole value within int64 (5 and 5.0 alike); nothing
// for fractions, values out of range and other types.
std::optional<std::int64_t> wholeNumber(const nlohmann::json& value);

// "2025-03-04T09:05:00Z": UTC, whole seconds (a fraction is dropped).
std::string dateString(Date date);
// A string holding an ISO 8601 date; nothing for other types or texts.
std::optional<Date> date(const nlohmann::json& value);

// The member named `key`, or null when the object lacks it (JSON null reads the same).
const nlohmann::json* member(const nlohmann::json& object, const char* key);

// The compact text of a document, or the writer's error (ill-formed UTF-8) as a value.
Expected<std::string, std::string> dump(const nlohmann::ordered_json& document);

}  // namespace ClipboardJSON

}  // namespace kelo
