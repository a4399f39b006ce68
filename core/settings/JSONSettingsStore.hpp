#pragma once

#include "core/settings/DataStoring.hpp"
#include "core/support/JSONInput.hpp"

#include <cmath>
#include <cstddef>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kelo {

// A typed settings record kept as one JSON document under one key. `Value`
// has to_json(nlohmann::ordered_json&, const Value&), fields in the record's
// order, and from_json(const nlohmann::json&, Value&), reading integer fields
// with JSONInput's checked readers (getInteger; the tool records, which the
// settings backup shares, take JSONFields::integer) and never with get_to or
// get<int>, which turn 1e10 into undefined behaviour and 4294967297 into 1. Reading never fails: missing,
// unreadable or oversized data gives the default; every value read or
// written passes through `sanitize`.
template <typename Value>
class JSONSettingsStore {
public:
    using Sanitize = std::function<Value(const Value&)>;

    // A settings record is a few hundred bytes; past this it is not parsed.
    static constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 20;

    JSONSettingsStore(std::string key, DataStoring& store, Value defaultValue, Sanitize sanitize)
        : key_(std::move(key)),
          store_(store),
          defaultValue_(std::move(defaultValue)),
          sanitize_(std::move(sanitize)) {}

    const std::string& key() const { return key_; }

    Value load() const {
        const auto bytes = store_.storedData(key_);
        if (!bytes) return defaultValue_;  // the default skips sanitising
        JSONInput::Limits limits;
        limits.maxBytes = kMaxDocumentBytes;
        const auto document =
            JSONInput::parse(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), limits);
        if (!document) return defaultValue_;  // not JSON, too big, too deep
        try {
            return sanitize_(document->template get<Value>());
        } catch (const std::exception&) {
            return defaultValue_;  // wrong shape, missing field, unknown case, integer out of range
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
