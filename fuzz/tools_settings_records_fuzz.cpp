// The three tool settings records loaded from any stored bytes: always a
// record in its clean form, and saving it then loading gives it back.
#include "core/agenda/MeetingBarSettings.hpp"
#include "core/caffeine/CaffeineSettings.hpp"
#include "core/pomodoro/PomodoroSettings.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONSettingsStore.hpp"
#include "FuzzInput.hpp"

#include <cstddef>
#include <cstdint>

namespace {

template <typename Record, typename Sanitize>
void loadAndSave(const kelo::Bytes& bytes, Record defaultValue, Sanitize sanitize) {
    kelo::MemoryDataStore store;
    store.storeData(bytes, "kelo.settings.fuzz");
    kelo::JSONSettingsStore<Record> slot("kelo.settings.fuzz", store, defaultValue, sanitize);
    const Record loaded = slot.load();
    kelo::fuzz::check(sanitize(loaded) == loaded);
    slot.save(loaded);
    kelo::fuzz::check(slot.load() == loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const Bytes bytes(data, data + size);
    loadAndSave(bytes, MeetingBarSettings{}, [](const MeetingBarSettings& value) { return value.clamped(); });
    loadAndSave(bytes, CaffeineSettings{}, [](const CaffeineSettings& value) { return value; });
    loadAndSave(bytes, PomodoroSettings{}, [](const PomodoroSettings& value) { return value.clamped(); });
    return 0;
}
