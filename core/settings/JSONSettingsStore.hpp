#pragma once

#include "core/settings/DataStoring.hpp"

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace kelo {

// A typed settings record kept as one JSON document under one key. `Value`
// converts to and from nlohmann::ordered_json (to_json / from_json, fields in
// the record's order). Reading never fails: missing or unreadable data gives
// the default; every value read or written passes through `sanitize`.
template <typename Value>
class JSONSettingsStore {
public:
    using Sanitize = std::function<Value(const Value&)>;

    JSONSettingsStore(std::string key, DataStoring& store, Value defaultValue, Sanitize sanitize)
        : key_(std::move(key)),
          store_(store),
          defaultValue_(std::move(defaultValue)),
          sanitize_(std::move(sanitize)) {}

    const std::string& key() const { return key_; }

    Value load() const {
        const auto bytes = store_.storedData(key_);
        if (!bytes) return defaultValue_;  // the default skips sanitising
        try {
            const auto document = nlohmann::ordered_json::parse(bytes->begin(), bytes->end());
            return sanitize_(document.template get<Value>());
        } catch (const std::exception&) {
            return defaultValue_;  // not JSON, wrong shape, missing field, unknown case
        }
    }

    void save(const Value& value) {
        const Value clean = sanitize_(value);
        std::string text;
        try {
            const nlohmann::ordered_json document = clean;
            // A JSON library would write a non-finite number as null, which the
            // next load could not read back; such a save writes nothing instead.
            if (holdsNonFinite(document)) return;
            text = document.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
        } catch (const std::exception&) {
            return;  // an encoding failure loses only this save
        }
        store_.storeData(Bytes(text.begin(), text.end()), key_);
    }

private:
    static bool holdsNonFinite(const nlohmann::ordered_json& node) {
        if (node.is_number_float()) return !std::isfinite(node.template get<double>());
        if (node.is_structured()) {
            for (const auto& child : node) {
                if (holdsNonFinite(child)) return true;
            }
        }
        return false;
    }

    std::string key_;
    DataStoring& store_;
    Value defaultValue_;
    Sanitize sanitize_;
};

}  // namespace kelo
