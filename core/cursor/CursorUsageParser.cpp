/*
 * Turns the body of a usage reply into either a CursorUsage record or a CursorReadFailure. parse
 * checks the byte size, hands the text to JSONInput with the same cap, and requires a top-level
 * object. extract then reads each known key through small readers that return nullptr or nullopt
 * for anything missing or of the wrong type, so a bad key leaves its field absent. classify picks
 * the outcome by HTTP status and parses only 200 replies. The byte-span overloads view the bytes
 * as characters and forward to the text versions.
 */
#include "core/cursor/CursorUsageParser.hpp"

#include "core/support/JSONInput.hpp"
#include "core/text/DateText.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Whitespace.hpp"

#include <cmath>
#include <nlohmann/json.hpp>

namespace kelo {

namespace {

using nlohmann::json;
using text::WhitespaceSet;

// Counted in graphemes, not bytes: 60 accented letters written with combining marks take 180 bytes
// and are kept whole.
constexpr std::size_t kMaxMembershipCharacters = 60;
// Epoch numbers above this are milliseconds.
constexpr double kMillisecondsAbove = 1e11;
constexpr double kEarliestSeconds = 946684800;  // 2000-01-01
constexpr double kLatestSeconds = 4102444800;  // 2100-01-01

// Returns a pointer into object, valid only while object lives. A non-object gives nullptr, so
// callers can chain lookups without checking types first.
const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const json* objectAt(const json& object, std::string_view key) {
    const json* value = member(object, key);
    return value && value->is_object() ? value : nullptr;
}

// Trims Unicode whitespace and newlines, such as an em space or a line separator. Text that is
// empty after trimming stays absent, and the cut never separates a base letter from its combining
// mark.
std::optional<std::string> readText(const json* value) {
    if (!value || !value->is_string()) return std::nullopt;
    const std::string trimmed =
        text::trimmed(value->get_ref<const std::string&>(), WhitespaceSet::whitespacesAndNewlines);
    if (trimmed.empty()) return std::nullopt;
    return text::graphemePrefix(trimmed, kMaxMembershipCharacters);
}

// Only JSON booleans count: 1, 0 and "true" stay absent.
std::optional<bool> readBool(const json* value) {
    if (!value || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

// A number written as text, with a decimal point: "12.5" and " 12.5 " read,
// "12,5" and "12.5\n" do not.
std::optional<double> numberInText(const std::string& written) {
    return text::parseDouble(text::trimmed(written, WhitespaceSet::spacesAndTabs));
}

// Accepts JSON numbers or number text. Values that are not finite, such as "inf", "nan" or "1e400"
// given as text, stay absent.
std::optional<double> readNumber(const json* value) {
    if (!value) return std::nullopt;
    std::optional<double> number;
    if (value->is_number()) {
        number = value->get<double>();
    } else if (value->is_string()) {
        number = numberInText(value->get_ref<const std::string&>());
    }
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

// Seconds or milliseconds since 1970, between 2000 and 2100.
std::optional<Date> epochDate(double number) {
    // Zero and negative numbers are refused before the unit is chosen.
    if (!std::isfinite(number) || number <= 0) return std::nullopt;
    // 1e11 taken as seconds lies far past the 2100 bound, so reading anything larger as
    // milliseconds loses no accepted date. For example, 1714550400000 becomes 1714550400 seconds.
    // Both bounds are inclusive.
    const double seconds = number > kMillisecondsAbove ? number / 1000 : number;
    if (seconds < kEarliestSeconds || seconds > kLatestSeconds) return std::nullopt;
    return dateFromSecondsSince1970(seconds);
}

std::optional<Date> readDate(const json* value) {
    if (!value) return std::nullopt;
    if (value->is_number()) return epochDate(value->get<double>());
    if (!value->is_string()) return std::nullopt;
    // Only spaces and tabs are trimmed, so a trailing newline makes the date unreadable.
    const std::string written = text::trimmed(value->get_ref<const std::string&>(), WhitespaceSet::spacesAndTabs);
    // Internet date-time with or without a fraction; ISO dates take no range check.
    if (const auto date = text::parseISO8601(written)) return date;
    // Number text falls back to the same epoch rules as JSON numbers.
    const auto number = text::parseDouble(written);
    return number ? epochDate(*number) : std::nullopt;
}

// A view over the caller's bytes, without a copy; it is valid only while those bytes live.
std::string_view viewOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// Works on any JSON value: on a non-object every lookup yields nullptr, so the record comes back
// empty.
CursorUsage CursorUsageParser::extract(const json& object) {
    CursorUsage usage;
    usage.membership = readText(member(object, "membershipType"));
    usage.isUnlimited = readBool(member(object, "isUnlimited"));
    usage.cycleStart = readDate(member(object, "billingCycleStart"));
    usage.cycleEnd = readDate(member(object, "billingCycleEnd"));

    const json* usageBlock = objectAt(object, "individualUsage");
    const json* plan = usageBlock ? objectAt(*usageBlock, "plan") : nullptr;
    // The plan inside individualUsage wins. The top-level plan is used only when that one is
    // missing or is not an object.
    if (!plan) plan = objectAt(object, "plan");
    if (plan) {
        usage.planUsed = readNumber(member(*plan, "used"));
        usage.planLimit = readNumber(member(*plan, "limit"));
        usage.autoPercent = readNumber(member(*plan, "autoPercentUsed"));
        usage.apiPercent = readNumber(member(*plan, "apiPercentUsed"));
        // The percent is computed only with both numbers, a positive limit and a non-negative use.
        // For example, 312 of 500 gives 62.4, and a sent totalPercentUsed is then ignored. In
        // every other case, including a limit of 0 or a negative use, totalPercentUsed is read
        // instead. An infinite result leaves the percent absent without falling back.
        if (usage.planUsed && usage.planLimit && *usage.planLimit > 0 && *usage.planUsed >= 0) {
            const double percent = *usage.planUsed / *usage.planLimit * 100;
            // A huge use over a tiny limit overflows to infinity; a number that is not one stays absent.
            if (std::isfinite(percent)) usage.planPercent = percent;
        } else {
            usage.planPercent = readNumber(member(*plan, "totalPercentUsed"));
        }
    }
    // Spending is only looked for inside the usage block.
    if (const json* onDemand = usageBlock ? objectAt(*usageBlock, "onDemand") : nullptr) {
        usage.onDemandUsedCents = readNumber(member(*onDemand, "used"));
        usage.onDemandLimitCents = readNumber(member(*onDemand, "limit"));
    }
    return usage;
}

CursorReadOutcome CursorUsageParser::parse(std::string_view body) {
    // The size is checked on the raw bytes, whitespace included, before any JSON work.
    if (body.size() > maxBytes) return CursorReadFailure::tooLarge();
    JSONInput::Limits limits;
    limits.maxBytes = maxBytes;
    limits.markDeepValues = true;  // the known keys sit near the top; deeper values only get dropped
    const auto document = JSONInput::parse(body, limits);
    // Covers every body JSONInput refuses, the empty one included.
    if (!document) return CursorReadFailure::notJSON();
    if (!document->is_object()) return CursorReadFailure::notObject();
    CursorUsage usage = extract(*document);
    // Some fields alone, such as a cycle start, do not count, so a reply with only those fails as
    // noKnownFields.
    if (!usage.hasAnything()) return CursorReadFailure::noKnownFields();
    return usage;
}

CursorReadOutcome CursorUsageParser::parse(std::span<const std::uint8_t> body) {
    return parse(viewOf(body));
}

CursorReadOutcome CursorResponseClassifier::classify(int status, std::string_view body) {
    // Only 200 is parsed; 201 and 204 fall through to an HTTP failure.
    if (status == 200) return CursorUsageParser::parse(body);
    // Kept apart from http(status), so the failure can ask for a new login.
    if (status == 401 || status == 403) return CursorReadFailure::notAuthenticated(status);
    return CursorReadFailure::http(status);
}

CursorReadOutcome CursorResponseClassifier::classify(int status, std::span<const std::uint8_t> body) {
    return classify(status, viewOf(body));
}

}  // namespace kelo
