/*
 * Turns JSON text into a JSONValue tree and back. parse checks the byte limit first, then drives
 * nlohmann's strict SAX reader into Builder, which counts every value, bounds nesting with its
 * frame stack, and stops the read by returning false from a callback. toJSON rebuilds an nlohmann
 * value recursively, and dump writes it compactly. The accessors read the variant without throwing
 * and give nothing or null for another kind.
 */
#include "core/nowplaying/JSONValue.hpp"

#include <nlohmann/json.hpp>

namespace kelo {

namespace {

// Builds JSONValue directly from nlohmann's event parser, so a document is
// never held twice and every limit is checked while reading, before anything
// large or deep exists.
class Builder {
public:
    using json = nlohmann::json;

    explicit Builder(const JSONValue::Limits& limits) : limits_(limits) {}

    bool null() { return add(JSONValue()); }
    bool boolean(bool value) { return add(JSONValue(value)); }
    // Integers become doubles like every other number; past 2^53 they lose precision, as
    // 18446744073709551615 does.
    bool number_integer(json::number_integer_t value) { return add(JSONValue(static_cast<double>(value))); }
    bool number_unsigned(json::number_unsigned_t value) { return add(JSONValue(static_cast<double>(value))); }
    bool number_float(json::number_float_t value, const json::string_t&) { return add(JSONValue(value)); }
    bool string(json::string_t& value) { return add(JSONValue(std::move(value))); }
    bool binary(json::binary_t&) { return false; }  // not in JSON text

    bool start_object(std::size_t) { return open(true); }
    bool key(json::string_t& key) {
        // The key waits in the open frame until its value is placed, which clears it again.
        stack_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }

    // Returning false stops sax_parse, which then reports failure, so this callback and binary
    // both make parse give nothing.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

    std::optional<JSONValue> take() { return std::move(root_); }

private:
    // The array or object being filled.
    struct Frame {
        bool isObject = false;
        JSONValue::Object object;
        JSONValue::Array array;
        std::string key;  // for an object: the key of the member read next
    };

    // Scalars and containers each count once, when added or opened: with maxValues 10, [1,...,9]
    // is ten values and passes, and a tenth number makes eleven and fails.
    bool counted() { return ++values_ <= limits_.maxValues; }

    bool open(bool isObject) {
        // The depth test runs before the push, so maxDepth containers may nest: with 4, [[[[1]]]]
        // opens its fourth array on a stack of three and passes, while a fifth finds four and is
        // refused.
        if (!counted() || stack_.size() >= limits_.maxDepth) return false;
        stack_.emplace_back().isObject = isObject;
        return true;
    }

    bool close() {
        Frame& top = stack_.back();
        // A finished container was already counted when it opened, so it goes to place directly
        // rather than through add.
        JSONValue done = top.isObject ? JSONValue(std::move(top.object)) : JSONValue(std::move(top.array));
        stack_.pop_back();
        return place(std::move(done));
    }

    bool add(JSONValue value) { return counted() && place(std::move(value)); }

    bool place(JSONValue value) {
        // With no open container, the value is the whole document.
        if (stack_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Frame& top = stack_.back();
        if (top.isObject) {
            // A repeated key keeps its last value.
            top.object.insert_or_assign(std::move(top.key), std::move(value));
            top.key.clear();
        } else {
            top.array.push_back(std::move(value));
        }
        return true;
    }

    const JSONValue::Limits& limits_;
    std::vector<Frame> stack_;
    std::optional<JSONValue> root_;
    std::size_t values_ = 0;
};

}  // namespace

std::optional<bool> JSONValue::boolValue() const {
    if (const auto* value = std::get_if<bool>(&storage_)) return *value;
    return std::nullopt;
}

std::optional<double> JSONValue::numberValue() const {
    if (const auto* value = std::get_if<double>(&storage_)) return *value;
    return std::nullopt;
}

std::optional<std::string> JSONValue::stringValue() const {
    if (const auto* value = string()) return *value;
    return std::nullopt;
}

// The std::less<> comparator lets find take the string_view without building a std::string.
const JSONValue* JSONValue::operator[](std::string_view key) const {
    const Object* members = object();
    if (!members) return nullptr;
    const auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

std::optional<JSONValue> JSONValue::parse(std::string_view text, const Limits& limits) {
    // Oversized text is refused before any reading starts.
    if (text.size() > limits.maxBytes) return std::nullopt;
    Builder builder(limits);
    // nlohmann's reader refuses ill-formed UTF-8 in strings and any byte outside them.
    const bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, /*strict=*/true);
    if (!ok) return std::nullopt;
    return builder.take();
}

nlohmann::json JSONValue::toJSON() const {
    switch (kind()) {
        case Kind::null:
            return nullptr;
        case Kind::boolean:
            return std::get<bool>(storage_);
        case Kind::number:
            return std::get<double>(storage_);
        case Kind::string:
            return std::get<std::string>(storage_);
        case Kind::array: {
            nlohmann::json out = nlohmann::json::array();
            for (const auto& element : std::get<Array>(storage_)) out.push_back(element.toJSON());
            return out;
        }
        case Kind::object: {
            nlohmann::json out = nlohmann::json::object();
            // Members come out in the map's key order, not the order they were read in.
            for (const auto& [key, member] : std::get<Object>(storage_)) out[key] = member.toJSON();
            return out;
        }
    }
    return nullptr;
}

std::string JSONValue::dump() const {
    // Replace, never throw, on text that is not UTF-8 (a value built in code may hold any bytes).
    return toJSON().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace kelo
