#pragma once

#include "core/support/Bytes.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

class Defaults;

// A byte-level store by key, under the typed JSON settings slots.
class DataStoring {
public:
    virtual ~DataStoring() = default;
    virtual std::optional<Bytes> storedData(std::string_view key) const = 0;
    // Replaces what was there; nothing removes the key.
    virtual void storeData(const std::optional<Bytes>& data, std::string_view key) = 0;
};

// In memory, no lock: one thread at a time.
class MemoryDataStore final : public DataStoring {
public:
    std::optional<Bytes> storedData(std::string_view key) const override;
    void storeData(const std::optional<Bytes>& data, std::string_view key) override;

private:
    std::map<std::string, Bytes, std::less<>> values_;
};

// Over the user defaults: only bytes count as stored data.
class DefaultsDataStore final : public DataStoring {
public:
    explicit DefaultsDataStore(Defaults& defaults) : defaults_(defaults) {}
    std::optional<Bytes> storedData(std::string_view key) const override;
    void storeData(const std::optional<Bytes>& data, std::string_view key) override;

private:
    Defaults& defaults_;
};

}  // namespace kelo
