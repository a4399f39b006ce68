#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kelo {

// One decoded JSON value of the now-playing adapter's output. Every number is
// a double (there is no integer case); a Boolean comes only from a JSON true or
// false. Equality is structural: objects compare as dictionaries, so member
// order does not matter.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;

    enum class Kind { null, boolean, number, string, array, object };

    // What one decode may take in. Outside text is bounded before it becomes a
    // tree: the adapter's payload is a flat object, so deep or huge documents
    // are refused rather than built.
    struct Limits {
        std::size_t maxBytes = 16 * 1024 * 1024;
        std::size_t maxDepth = 64;
        std::size_t maxValues = 100'000;
    };

    JSONValue() = default;  // null
    explicit JSONValue(bool value) : storage_(value) {}
    explicit JSONValue(double value) : storage_(value) {}
    explicit JSONValue(std::string value) : storage_(std::move(value)) {}
    explicit JSONValue(const char* value) : storage_(std::string(value)) {}
    explicit JSONValue(Array value) : storage_(std::move(value)) {}
    explicit JSONValue(Object value) : storage_(std::move(value)) {}

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    std::optional<bool> boolValue() const;
    std::optional<double> numberValue() const;
    // The text of a string, else nothing.
    std::optional<std::string> stringValue() const;
    const std::string* string() const { return std::get_if<std::string>(&storage_); }
    const Array* array() const { return std::get_if<Array>(&storage_); }
    const Object* object() const { return std::get_if<Object>(&storage_); }
    Array* array() { return std::get_if<Array>(&storage_); }
    Object* object() { return std::get_if<Object>(&storage_); }

    // The member of an object; null when the key is missing or this is not an object.
    const JSONValue* operator[](std::string_view key) const;

    // One whole JSON text (any value at the top level, white space around it
    // allowed). Nothing when it is not JSON, is not well-formed UTF-8, or
    // passes the limits.
    static std::optional<JSONValue> parse(std::string_view text, const Limits& limits);
    static std::optional<JSONValue> parse(std::string_view text) { return parse(text, Limits{}); }

    nlohmann::json toJSON() const;
    // Compact JSON text.
    std::string dump() const;

    bool operator==(const JSONValue&) const = default;

private:
    std::variant<std::monostate, bool, double, std::string, Array, Object> storage_;
};

}  // namespace kelo
