/*
 * Reads typed members from one now-playing payload object and merges stream lines into a held
 * payload. Each reader keeps a value only when its JSON type matches and, for numbers, when it is
 * finite. The time readers add range checks and fall back from one key to another, ending at 0 or
 * `now`. applyLine either merges a line's payload member by member or replaces the held one.
 */
#include "core/nowplaying/AdapterPayload.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/Base64.hpp"
#include "core/text/DateText.hpp"

#include <cmath>

namespace kelo::AdapterPayload {

namespace {

// A pointer into payload, valid while payload is unchanged; null when the key is absent.
const JSONValue* member(const JSONValue::Object& payload, std::string_view key) {
    const auto found = payload.find(key);
    return found == payload.end() ? nullptr : &found->second;
}

// The upper bound is 10^7 s, about 116 days; negative times are out.
bool inSecondsRange(double seconds) {
    return seconds >= 0 && seconds <= kMaxSeconds;
}

// Seconds from a microsecond key, else a second key; out of range counts as absent.
std::optional<double> seconds(const JSONValue::Object& payload, std::string_view microsKey,
                              std::string_view secondsKey) {
    // durationMicros 215,500,000 gives 215.5. A microsecond value out of range, such as -5, is
    // skipped and the second key is read instead.
    if (auto micros = number(payload, microsKey); micros && inSecondsRange(*micros / 1e6)) return *micros / 1e6;
    if (auto value = number(payload, secondsKey); value && inSecondsRange(*value)) return *value;
    return std::nullopt;
}

// Date keeps nanoseconds in 64 bits; stay clear of both ends.
constexpr double kMaxDateMicros = 9.22e15;
// ISO 8601 years whose every instant, whatever the zone offset, a Date holds.
constexpr int kFirstDateYear = 1678;
// int64 nanoseconds around 1970 reach from late 1677 to early 2262. So 1678 and 2261 are the first
// and last whole years inside, whatever the offset.
constexpr int kLastDateYear = 2261;

std::optional<Date> dateFromISO8601(std::string_view text) {
    // The reader turns any four-digit year into a time; check ours first.
    if (text.size() < 4) return std::nullopt;
    // Only the first four characters are read as the year, so a text opening "1677" or "+" is
    // refused before text::parseISO8601 runs.
    int year = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        year = year * 10 + (text[i] - '0');
    }
    if (year < kFirstDateYear || year > kLastDateYear) return std::nullopt;
    return text::parseISO8601(text);
}

}  // namespace

std::optional<std::string> string(const JSONValue::Object& payload, std::string_view key) {
    const JSONValue* value = member(payload, key);
    return value ? value->stringValue() : std::nullopt;
}

std::optional<bool> boolean(const JSONValue::Object& payload, std::string_view key) {
    const JSONValue* value = member(payload, key);
    return value ? value->boolValue() : std::nullopt;
}

std::optional<double> number(const JSONValue::Object& payload, std::string_view key) {
    const JSONValue* value = member(payload, key);
    if (!value) return std::nullopt;
    const auto number = value->numberValue();
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

// A zero from either key reads as no duration. A zero durationMicros also keeps "duration" from
// being read, since seconds returned a value.
std::optional<double> duration(const JSONValue::Object& payload) {
    const auto value = seconds(payload, "durationMicros", "duration");
    if (value && *value > 0) return value;
    return std::nullopt;
}

double elapsed(const JSONValue::Object& payload) {
    return seconds(payload, "elapsedTimeMicros", "elapsedTime").value_or(0);
}

// Each later source is tried only when the earlier one is absent or gives no Date. A
// timestampEpochMicros beyond a Date falls through to "timestamp".
Date referenceDate(const JSONValue::Object& payload, Date now) {
    if (auto micros = number(payload, "timestampEpochMicros")) {
        if (auto date = dateFromEpochMicros(*micros)) return *date;
    }
    if (const JSONValue* timestamp = member(payload, "timestamp")) {
        // A numeric timestamp is seconds: 1.7e9 becomes 1.7e15 µs. A number of 10^9 or less is not
        // text either, so `now` is returned.
        if (auto seconds = timestamp->numberValue(); seconds && std::isfinite(*seconds) && *seconds > 1e9) {
            if (auto date = dateFromEpochMicros(*seconds * 1e6)) return *date;
        } else if (const std::string* text = timestamp->string()) {
            if (auto date = dateFromISO8601(*text)) return *date;
        }
    }
    return now;
}

double playbackRate(const JSONValue::Object& payload) {
    return number(payload, "playbackRate").value_or(1);
}

std::optional<Bytes> artwork(const JSONValue::Object& payload) {
    const JSONValue* value = member(payload, "artworkData");
    const std::string* text = value ? value->string() : nullptr;
    if (!text) return std::nullopt;
    return text::base64DecodeLenient(*text);
}

std::optional<Date> dateFromEpochMicros(double micros) {
    // 9.22e15 µs times 1,000 stays under the int64 limit of about 9.223e18, so the cast to Date's
    // nanoseconds stays in range.
    if (!std::isfinite(micros) || std::fabs(micros) > kMaxDateMicros) return std::nullopt;
    const auto whole = checkedInt64(micros);
    if (!whole) return std::nullopt;
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::microseconds(*whole)));
}

LineResult applyLine(JSONValue::Object& state, std::string_view line) {
    auto root = JSONValue::parse(line);
    if (!root) return LineResult::notJSON;
    JSONValue::Object* top = root->object();
    if (!top) return LineResult::noPayload;
    // State is touched only after the line parses and has an object payload, so notJSON and
    // noPayload leave it as it was.
    const auto payload = top->find("payload");
    if (payload == top->end() || !payload->second.object()) return LineResult::noPayload;
    const JSONValue* diff = (*root)["diff"];
    // Only a Boolean true counts: "diff": 1, or "true" as text, gives a full replacement.
    const bool isDiff = diff && diff->boolValue() == true;
    // The parsed root is local and discarded afterwards, so the payload members are moved out of
    // it.
    JSONValue::Object members = std::move(*payload->second.object());
    if (isDiff) {
        for (auto& [key, value] : members) {
            if (value.isNull()) {
                state.erase(key);
            } else {
                state.insert_or_assign(key, std::move(value));
            }
        }
    } else {
        // Nulls are dropped here too, so neither path stores a null member.
        std::erase_if(members, [](const auto& entry) { return entry.second.isNull(); });
        state = std::move(members);
    }
    return LineResult::merged;
}

}  // namespace kelo::AdapterPayload
