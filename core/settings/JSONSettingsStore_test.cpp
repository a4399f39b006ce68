/*
 * Tests JSONSettingsStore against an in-memory store, using a record whose default lies outside
 * the sanitiser's range so that an unsanitised default can be told apart from a loaded, clamped
 * value. Missing, malformed, out-of-range and hostile documents must load as that default, and the
 * stored bytes must stay untouched. Valid documents come back clamped, in any key order, with
 * unknown keys ignored. Saving writes the clamped record as compact JSON in field order and writes
 * nothing when a number is not finite. A last test checks that storing no value removes the key,
 * and that a defaults entry that is not bytes reads as absent.
 */
#include "core/settings/JSONSettingsStore.hpp"

#include "core/settings/Defaults.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace kelo {
namespace {

// A small settings record with a clamped range, like the tools' records.
struct SampleSettings {
    int leadMinutes = 5;
    double volume = 0.5;
    std::string mode = "auto";
    bool operator==(const SampleSettings&) const = default;

    SampleSettings clamped() const {
        SampleSettings copy = *this;
        copy.leadMinutes = std::clamp(leadMinutes, 1, 30);
        // A NaN or infinite volume is left as it is, so save can still see the non-finite number
        // and skip the write; clamping would turn infinity into 1.0.
        if (std::isfinite(volume)) copy.volume = std::clamp(volume, 0.0, 1.0);
        return copy;
    }
};

void to_json(nlohmann::ordered_json& j, const SampleSettings& s) {
    j = {{"leadMinutes", s.leadMinutes}, {"volume", s.volume}, {"mode", s.mode}};
}
void from_json(const nlohmann::json& j, SampleSettings& s) {
    // The integer field goes through the checked reader, as the store's rules require; volume and
    // mode are not integers, so get_to is used for them.
    JSONInput::getInteger(j.at("leadMinutes"), s.leadMinutes);
    j.at("volume").get_to(s.volume);
    j.at("mode").get_to(s.mode);
}

void PrintTo(const SampleSettings& s, std::ostream* out) {
    *out << "{" << s.leadMinutes << ", " << s.volume << ", " << s.mode << "}";
}

Bytes bytes(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

class JSONSettingsStoreTest : public ::testing::Test {
protected:
    MemoryDataStore store_;
    // 99 is above the clamp's upper bound of 30, so a sanitised default would read 30; getting 99
    // back proves that the default skips sanitising.
    SampleSettings outOfRangeDefault_{99, 0.5, "auto"};
    JSONSettingsStore<SampleSettings> slot_{"kelo.settings.sample", store_, outOfRangeDefault_,
                                            [](const SampleSettings& s) { return s.clamped(); }};
};

TEST_F(JSONSettingsStoreTest, MissingGivesTheDefaultUnsanitised) {
    EXPECT_EQ(slot_.load(), outOfRangeDefault_);
}

TEST_F(JSONSettingsStoreTest, UnreadableGivesTheDefaultAndKeepsTheBytes) {
    // The cases are text that is not JSON, missing fields (at throws), a string where an integer
    // belongs, and an array instead of an object; each loads the default, and the bytes check
    // shows that load never rewrites the store.
    for (const char* bad : {"not json", R"({"leadMinutes":5})", R"({"leadMinutes":"x","volume":1,"mode":"a"})", "[]"}) {
        store_.storeData(bytes(bad), "kelo.settings.sample");
        EXPECT_EQ(slot_.load(), outOfRangeDefault_) << bad;
        EXPECT_EQ(store_.storedData("kelo.settings.sample"), bytes(bad));
    }
}

// An integer field takes only a JSON integer that fits: 1e10 or 4294967297
// is unreadable (the default), never a wrapped or undefined int.
TEST_F(JSONSettingsStoreTest, IntegersOutOfRangeGiveTheDefault) {
    // A float, one past the unsigned 32-bit range, one below INT_MIN, a fraction and a boolean:
    // each makes getInteger throw, and load catches that.
    for (const char* bad :
         {R"({"leadMinutes":1e10,"volume":1,"mode":"a"})", R"({"leadMinutes":4294967297,"volume":1,"mode":"a"})",
          R"({"leadMinutes":-2147483649,"volume":1,"mode":"a"})", R"({"leadMinutes":5.5,"volume":1,"mode":"a"})",
          R"({"leadMinutes":true,"volume":1,"mode":"a"})"}) {
        store_.storeData(bytes(bad), "kelo.settings.sample");
        EXPECT_EQ(slot_.load(), outOfRangeDefault_) << bad;
    }
    // INT_MIN itself fits in an int, so it is read and then clamped up to 1; a volume of 1 stays
    // 1.0.
    store_.storeData(bytes(R"({"leadMinutes":-2147483648,"volume":1,"mode":"a"})"), "kelo.settings.sample");
    EXPECT_EQ(slot_.load(), (SampleSettings{1, 1.0, "a"}));  // read, then clamped
}

// Hostile documents give the default without a crash: nesting past the
// bound, a record far bigger than any settings record, many keys.
TEST_F(JSONSettingsStoreTest, HostileDocumentsGiveTheDefault) {
    // 100000 levels of nesting go past the parser's depth bound; the 2 MiB string is twice
    // kMaxDocumentBytes (1 MiB).
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string big = R"({"leadMinutes":5,"volume":1,"mode":")" + std::string(2u << 20, 'x') + "\"}";
    std::string manyKeys = "{";
    // About 10 bytes per key makes roughly 490 KB, under the 1 MiB limit, so this document is
    // parsed and the extra keys are simply not read.
    for (int i = 0; i < 50000; ++i) manyKeys += "\"k" + std::to_string(i) + "\":0,";
    manyKeys += R"("leadMinutes":5,"volume":1,"mode":"many"})";
    for (const auto& document : {deep, big}) {
        store_.storeData(bytes(document), "kelo.settings.sample");
        EXPECT_EQ(slot_.load(), outOfRangeDefault_) << document.substr(0, 40);
    }
    store_.storeData(bytes(manyKeys), "kelo.settings.sample");
    EXPECT_EQ(slot_.load(), (SampleSettings{5, 1.0, "many"}));  // unknown keys are ignored
}

TEST_F(JSONSettingsStoreTest, LoadSanitisesButLeavesStoredBytesAlone) {
    // from_json reads fields by name, so key order does not matter; the clamp turns 500 into 30
    // and 7 into 1.0.
    const auto stored = bytes(R"({"volume":7,"mode":"x","leadMinutes":500})");  // any key order
    store_.storeData(stored, "kelo.settings.sample");
    EXPECT_EQ(slot_.load(), (SampleSettings{30, 1.0, "x"}));
    EXPECT_EQ(store_.storedData("kelo.settings.sample"), stored);
}

TEST_F(JSONSettingsStoreTest, SaveStoresTheSanitisedValueCompactInFieldOrder) {
    // The clamp turns 0 into 1 and -1 into 0.0; a double zero is written as 0.0, so it still reads
    // back as a float.
    slot_.save({0, -1, "m"});
    EXPECT_EQ(store_.storedData("kelo.settings.sample"), bytes(R"({"leadMinutes":1,"volume":0.0,"mode":"m"})"));
    EXPECT_EQ(slot_.load(), (SampleSettings{1, 0.0, "m"}));
}

TEST_F(JSONSettingsStoreTest, NonFiniteNumberWritesNothing) {
    slot_.save({5, 0.25, "ok"});
    const auto before = store_.storedData("kelo.settings.sample");
    // NaN passes clamped() unchanged, holdsNonFinite finds it, and save returns before storeData,
    // so the earlier bytes remain.
    slot_.save({5, std::nan(""), "bad"});
    EXPECT_EQ(store_.storedData("kelo.settings.sample"), before);
}

TEST(DataStoringTest, NothingRemovesTheKey) {
    MemoryDataStore memory;
    memory.storeData(bytes("x"), "k");
    // Storing nullopt removes the key rather than storing an empty value.
    memory.storeData(std::nullopt, "k");
    EXPECT_FALSE(memory.storedData("k"));

    MemoryDefaults defaults;
    DefaultsDataStore store(defaults);
    store.storeData(bytes("x"), "k");
    EXPECT_EQ(store.storedData("k"), bytes("x"));
    // A string value is not bytes, so storedData reports nothing for that key.
    defaults.set("text", "not bytes");
    EXPECT_FALSE(store.storedData("text"));
    store.storeData(std::nullopt, "k");
    EXPECT_FALSE(defaults.contains("k"));
}

}  // namespace
}  // namespace kelo
