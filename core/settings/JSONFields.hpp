#pragma once

#include "core/support/JSONInput.hpp"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Field readers for the settings records and the settings backup, over a
// parsed value: each gives nothing for a missing field or one of another
// type. Integers follow the backup's rule (JSONInput::wholeInteger): files may
// come from other writers, which write 1.0 for 1.
namespace JSONFields {

// The member under `key`, or null when there is none or `object` is no object.
inline const nlohmann::json* find(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Missing or JSON null: optional fields read both as absent.
inline bool isAbsent(const nlohmann::json* value) {
    return value == nullptr || value->is_null();
}

inline std::optional<bool> boolean(const nlohmann::json* value) {
    if (value == nullptr || !value->is_boolean()) return std::nullopt;
    return value->get<bool>();
}

inline std::optional<std::int64_t> integer(const nlohmann::json* value) {
    if (value == nullptr) return std::nullopt;
    return JSONInput::wholeInteger<std::int64_t>(*value);
}

// Any JSON number, integer or not.
inline std::optional<double> number(const nlohmann::json* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

inline const std::string* text(const nlohmann::json* value) {
    if (value == nullptr || !value->is_string()) return nullptr;
    return value->get_ptr<const std::string*>();
}

}  // namespace JSONFields

}  // namespace kelo
