#pragma once

#include "core/nowplaying/JSONValue.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo::AdapterPayload {

// The rules the feed and the older decoder share for reading one payload
// object of the now-playing adapter. A member of another JSON type than the
// one a key expects counts as absent; so does a number that is not finite, and
// a duration or position outside 0…10^7 seconds.

inline constexpr double kMaxSeconds = 1e7;

std::optional<std::string> string(const JSONValue::Object& payload, std::string_view key);
std::optional<bool> boolean(const JSONValue::Object& payload, std::string_view key);
// Finite numbers only.
std::optional<double> number(const JSONValue::Object& payload, std::string_view key);

// "durationMicros" (wins whatever its value), else "duration"; only when greater than 0.
std::optional<double> duration(const JSONValue::Object& payload);
// "elapsedTimeMicros", else "elapsedTime", else 0.
double elapsed(const JSONValue::Object& payload);
// "timestampEpochMicros", else a numeric "timestamp" past 10^9 s or an ISO 8601
// one; a time no Date can hold counts as absent; else `now`.
Date referenceDate(const JSONValue::Object& payload, Date now);
// "playbackRate", else 1.
double playbackRate(const JSONValue::Object& payload);
// "artworkData" decoded leniently (foreign characters skipped); nothing when
// absent or not Base64. The bytes may be empty.
std::optional<Bytes> artwork(const JSONValue::Object& payload);

// The instant that many microseconds after 1970, or nothing when it is not
// finite or lies outside what a Date holds (about ±292 years around 1970).
std::optional<Date> dateFromEpochMicros(double micros);

// How one stream line changed the merged payload.
enum class LineResult { notJSON, noPayload, merged };
// A line is an object with an object "payload" and an optional Boolean "diff".
// With "diff" true: a null member removes its key, any other sets it. Otherwise
// the payload, without its null members, replaces the merged one. A line that
// is not JSON or has no payload object leaves `state` as it was.
LineResult applyLine(JSONValue::Object& state, std::string_view line);

}  // namespace kelo::AdapterPayload
