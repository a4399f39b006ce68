/*
 * Implements the typed readers of Defaults and the in-memory store. Each reader fetches the raw
 * value through object() and converts it with one of the static *From functions, so the same rules
 * apply to values taken from arrays. Text is read by three local parsers that skip leading
 * whitespace and look only at a prefix. MemoryDefaults guards one map with a mutex and calls
 * didChange after releasing it, but only when set or remove really changed the map.
 */
#include "core/settings/Defaults.hpp"

#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"

#include <cctype>
#include <charconv>
#include <cmath>

namespace kelo {

namespace {

// The cast to unsigned char keeps isspace defined for bytes above 127.
std::string_view skipLeadingBlanks(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return text;
}

// The longest leading decimal number ("12.5abc" gives 12.5; "abc" gives 0).
double leadingDouble(std::string_view text) {
    text = skipLeadingBlanks(text);
    bool negative = false;
    // The sign is stripped here and applied after parsing because from_chars takes a minus but not
    // a plus; this also lets "-.5" read as -0.5.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars would also take "inf" and "nan"; only digits count as numeric text.
    if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) return 0;
    double value = 0;
    // General format takes fixed and exponent forms and stops at the first character that cannot
    // continue a number. " 12.5abc" gives 12.5, and "0,75" stops at the comma, giving 0.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // An out-of-range result becomes infinity and still carries the text's sign.
    if (ec == std::errc::result_out_of_range) {
        value = HUGE_VAL;
    } else if (ec != std::errc()) {
        return 0;
    }
    return negative ? -value : value;
}

// A plus is dropped because from_chars rejects it, while a minus passes through. Digits stop at
// the first non-digit, so " 12.5abc" gives 12. Text without leading digits, or beyond int64, gives
// 0.
std::int64_t leadingInteger(std::string_view text) {
    text = skipLeadingBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() ? value : 0;
}

// The sign and zeros go before the first character is tested. "007" and "-1" are true, while "0"
// and "000" are false.
bool textIsTrue(std::string_view text) {
    text = skipLeadingBlanks(text);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    while (!text.empty() && text.front() == '0') text.remove_prefix(1);
    if (text.empty()) return false;
    const char c = text.front();
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

}  // namespace

// Checked in variant order. A NaN double compares unequal to 0 and so reads as true.
bool Defaults::boolFrom(const DefaultsValue& value) {
    if (const auto* b = value.get<bool>()) return *b;
    if (const auto* i = value.get<std::int64_t>()) return *i != 0;
    if (const auto* d = value.get<double>()) return *d != 0;
    if (const auto* s = value.get<std::string>()) return textIsTrue(*s);
    return false;
}

std::int64_t Defaults::integerFrom(const DefaultsValue& value) {
    if (const auto* b = value.get<bool>()) return *b ? 1 : 0;
    if (const auto* i = value.get<std::int64_t>()) return *i;
    // As the conversion table checks, 2.75 gives 2, -2.75 gives -2, and 1e300, NaN and infinity
    // give 0.
    if (const auto* d = value.get<double>()) return checkedInt64(*d).value_or(0);
    if (const auto* s = value.get<std::string>()) return leadingInteger(*s);
    return 0;
}

double Defaults::doubleFrom(const DefaultsValue& value) {
    if (const auto* b = value.get<bool>()) return *b ? 1 : 0;
    if (const auto* i = value.get<std::int64_t>()) return static_cast<double>(*i);
    if (const auto* d = value.get<double>()) return *d;
    if (const auto* s = value.get<std::string>()) return leadingDouble(*s);
    return 0;
}

// Text is tested first and returned unchanged. A Bool becomes "1" or "0", never "true". Bytes,
// dates, arrays and dictionaries give nothing.
std::optional<std::string> Defaults::stringFrom(const DefaultsValue& value) {
    if (const auto* s = value.get<std::string>()) return *s;
    if (const auto* b = value.get<bool>()) return std::string(*b ? "1" : "0");
    if (const auto* i = value.get<std::int64_t>()) return text::formatInteger(*i);
    if (const auto* d = value.get<double>()) return text::formatShortest(*d);
    return std::nullopt;
}

bool Defaults::boolValue(std::string_view key) const {
    const auto value = object(key);
    return value ? boolFrom(*value) : false;
}

std::int64_t Defaults::integer(std::string_view key) const {
    const auto value = object(key);
    return value ? integerFrom(*value) : 0;
}

double Defaults::doubleValue(std::string_view key) const {
    const auto value = object(key);
    return value ? doubleFrom(*value) : 0;
}

std::optional<std::string> Defaults::string(std::string_view key) const {
    const auto value = object(key);
    return value ? stringFrom(*value) : std::nullopt;
}

// Only a stored Bytes value counts. Unlike the number readers, nothing is converted.
std::optional<Bytes> Defaults::data(std::string_view key) const {
    const auto value = object(key);
    if (!value || !value->holds<Bytes>()) return std::nullopt;
    return *value->get<Bytes>();
}

std::optional<Date> Defaults::date(std::string_view key) const {
    const auto value = object(key);
    if (!value || !value->holds<Date>()) return std::nullopt;
    return *value->get<Date>();
}

std::optional<DefaultsValue::Array> Defaults::array(std::string_view key) const {
    const auto value = object(key);
    if (!value || !value->holds<DefaultsValue::Array>()) return std::nullopt;
    return *value->get<DefaultsValue::Array>();
}

// One non-text element empties the whole result instead of being skipped, so ["home", 3] gives
// nothing.
std::optional<std::vector<std::string>> Defaults::stringArray(std::string_view key) const {
    const auto values = array(key);
    if (!values) return std::nullopt;
    std::vector<std::string> result;
    for (const auto& element : *values) {
        const auto* s = element.get<std::string>();
        if (!s) return std::nullopt;
        result.push_back(*s);
    }
    return result;
}

std::optional<DefaultsValue::Dictionary> Defaults::dictionary(std::string_view key) const {
    const auto value = object(key);
    if (!value || !value->holds<DefaultsValue::Dictionary>()) return std::nullopt;
    return *value->get<DefaultsValue::Dictionary>();
}

// Dictionary is a std::map with the default comparator, so the key is turned into a string for
// find. The value is returned as a copy made under the lock.
std::optional<DefaultsValue> MemoryDefaults::object(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::string(key));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

// try_emplace inserts only for a new key. For an existing key the stored value is compared first,
// so writing an equal value skips both the assignment and didChange. The lock ends with the inner
// block, so an override of didChange can read values back without deadlocking on the non-recursive
// mutex.
void MemoryDefaults::set(std::string_view key, DefaultsValue value) {
    {
        std::lock_guard lock(mutex_);
        auto [it, inserted] = values_.try_emplace(std::string(key), value);
        // Writing the value a key already holds changes nothing, so nothing is written.
        if (!inserted) {
            if (it->second == value) return;
            it->second = std::move(value);
        }
    }
    didChange();
}

// Removing a missing key is silent: didChange runs only when erase removed something.
void MemoryDefaults::remove(std::string_view key) {
    bool removed = false;
    {
        std::lock_guard lock(mutex_);
        removed = values_.erase(std::string(key)) > 0;
    }
    if (removed) didChange();
}

// The map is ordered, so the keys come out sorted.
std::vector<std::string> MemoryDefaults::keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> result;
    result.reserve(values_.size());
    for (const auto& [key, value] : values_) result.push_back(key);
    return result;
}

DefaultsValue::Dictionary MemoryDefaults::snapshot() const {
    std::lock_guard lock(mutex_);
    return values_;
}

// replaceAll does not call didChange, so a subclass that wants the new contents written must
// signal the change itself.
void MemoryDefaults::replaceAll(DefaultsValue::Dictionary values) {
    std::lock_guard lock(mutex_);
    values_ = std::move(values);
}

}  // namespace kelo
