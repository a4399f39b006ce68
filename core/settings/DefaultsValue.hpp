/*
 * Wraps one variant over the eight property-list types so that every constructor picks exactly one
 * alternative. holds and get let readers test the type without throwing. Equality is the
 * variant's, so values of different types never compare equal; MemoryDefaults::set relies on this
 * to skip unchanged writes.
 */
#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Date.hpp"

#include <concepts>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace kelo {

// One value kept in the user defaults: the property-list types, each keeping
// its type across restarts (a stored 1 is an integer, 1.0 a double, true a Bool).
class DefaultsValue {
public:
    using Array = std::vector<DefaultsValue>;
    using Dictionary = std::map<std::string, DefaultsValue>;
    using Storage = std::variant<bool, std::int64_t, double, std::string, Bytes, Date, Array, Dictionary>;

    // A default-built value is false.
    DefaultsValue() : storage_(false) {}
    DefaultsValue(bool value) : storage_(value) {}
    // Every integer type except bool widens to int64. The template is an exact match, so a literal
    // like 42 is stored as an integer rather than converted to bool or double.
    template <std::integral Int>
    requires(!std::same_as<Int, bool>) DefaultsValue(Int value) : storage_(static_cast<std::int64_t>(value)) {}
    DefaultsValue(double value) : storage_(value) {}
    DefaultsValue(std::string value) : storage_(std::move(value)) {}
    // Without this, a string literal would convert to bool, a standard conversion that beats
    // building a std::string.
    DefaultsValue(const char* value) : storage_(std::string(value)) {}
    DefaultsValue(Bytes value) : storage_(std::move(value)) {}
    DefaultsValue(Date value) : storage_(value) {}
    DefaultsValue(Array value) : storage_(std::move(value)) {}
    DefaultsValue(Dictionary value) : storage_(std::move(value)) {}

    const Storage& storage() const { return storage_; }

    template <typename T>
    bool holds() const {
        return std::holds_alternative<T>(storage_);
    }
    template <typename T>
    const T* get() const {
        return std::get_if<T>(&storage_);
    }

    bool operator==(const DefaultsValue&) const = default;

private:
    Storage storage_;
};

}  // namespace kelo
