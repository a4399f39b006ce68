/*
 * Loads a test Record from the fuzzer's bytes, stored in a MemoryDataStore under one key, through
 * JSONSettingsStore with clamped as its sanitiser. It then saves what it loaded, loads again and
 * traps unless the second load equals the clamped first one. to_json and from_json give nlohmann's
 * conversions for Record, and from_json throws on any missing key or wrong kind.
 */
#include "core/settings/JSONSettingsStore.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

// A record with the field kinds the tools' settings use.
struct Record {
    // Each field is a different kind (int, 64-bit, unsigned, double, bool, string, integer list),
    // so the round trip covers each integer width and the non-integer kinds.
    int minutes = 5;
    std::int64_t stamp = 0;
    unsigned count = 0;
    double volume = 0.5;
    bool enabled = false;
    std::string mode = "auto";
    std::vector<int> days;
    bool operator==(const Record&) const = default;
};

void to_json(nlohmann::ordered_json& j, const Record& r) {
    j = {{"minutes", r.minutes}, {"stamp", r.stamp}, {"count", r.count}, {"volume", r.volume},
         {"enabled", r.enabled}, {"mode", r.mode},   {"days", r.days}};
}

// at() throws on a missing key, so a document lacking any field never yields a partly filled
// Record.
void from_json(const nlohmann::json& j, Record& r) {
    kelo::JSONInput::getInteger(j.at("minutes"), r.minutes);
    kelo::JSONInput::getInteger(j.at("stamp"), r.stamp);
    kelo::JSONInput::getInteger(j.at("count"), r.count);
    j.at("volume").get_to(r.volume);
    j.at("enabled").get_to(r.enabled);
    j.at("mode").get_to(r.mode);
    const auto& days = j.at("days");
    // nlohmann iterates a scalar as a one-element range, so without this check a bare number would
    // be read as a one-day list.
    if (!days.is_array()) throw nlohmann::json::type_error::create(302, "days must be an array", &days);
    // Cleared first so the days are only those in the document, not ones left in the record passed
    // in.
    r.days.clear();
    for (const auto& day : days) {
        int value = 0;
        kelo::JSONInput::getInteger(day, value);
        r.days.push_back(value);
    }
}

// Only minutes and volume are bounded: minutes to 1...30 (0 becomes 1, 45 becomes 30), volume to
// 0...1. The negated test also sends NaN to 0, since every comparison with NaN is false.
Record clamped(const Record& r) {
    Record copy = r;
    if (copy.minutes < 1) copy.minutes = 1;
    if (copy.minutes > 30) copy.minutes = 30;
    if (!(copy.volume >= 0)) copy.volume = 0;
    if (copy.volume > 1) copy.volume = 1;
    return copy;
}

}  // namespace

// The slot's load over bytes from the store, then a save and a second load,
// which must give the same record back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kelo::MemoryDataStore store;
    store.storeData(kelo::Bytes(data, data + size), "kelo.settings.fuzz");
    kelo::JSONSettingsStore<Record> slot("kelo.settings.fuzz", store, Record{}, clamped);
    const Record loaded = slot.load();
    slot.save(loaded);
    // Compared with clamped(loaded), so the check holds whether or not the first load already came
    // back in range.
    if (slot.load() != clamped(loaded)) __builtin_trap();
    return 0;
}
