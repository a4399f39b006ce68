/*
 * Implements the two byte stores: one keeps bytes in an ordered map, the other forwards to a
 * Defaults object. In both, storing nothing erases the key.
 */
#include "core/settings/DataStoring.hpp"

#include "core/settings/Defaults.hpp"

namespace kelo {

std::optional<Bytes> MemoryDataStore::storedData(std::string_view key) const {
    // The map's std::less<> comparator lets find take the string_view without building a string.
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void MemoryDataStore::storeData(const std::optional<Bytes>& data, std::string_view key) {
    if (data) {
        values_.insert_or_assign(std::string(key), *data);
    } else if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
    }
}

// Reads through data(), so a key holding any type other than bytes reads as absent here.
std::optional<Bytes> DefaultsDataStore::storedData(std::string_view key) const {
    return defaults_.data(key);
}

void DefaultsDataStore::storeData(const std::optional<Bytes>& data, std::string_view key) {
    if (data) {
        defaults_.set(key, *data);
    } else {
        defaults_.remove(key);
    }
}

}  // namespace kelo
