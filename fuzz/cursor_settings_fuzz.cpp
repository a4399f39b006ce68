// The Cursor reader's stored settings loaded from any bytes: always a clean
// record (no consent while off, a known interval), and saving it then loading
// gives it back.
#include "core/cursor/CursorSettings.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONSettingsStore.hpp"
#include "core/settings/SettingsKeys.hpp"
#include "FuzzInput.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    MemoryDataStore store;
    store.storeData(Bytes(data, data + size), SettingsKeys::cursor);
    JSONSettingsStore<CursorSettings> slot(SettingsKeys::cursor, store, CursorSettings{},
                                           [](const CursorSettings& value) { return value.clamped(); });
    const CursorSettings loaded = slot.load();
    fuzz::check(loaded.clamped() == loaded);
    fuzz::check(loaded.featureEnabled || loaded.consentVersion == 0);
    fuzz::check(std::ranges::count(CursorSettings::allowedRefreshMinutes, loaded.refreshMinutes) == 1);
    fuzz::check(!loaded.mayUseNetwork() || loaded.consentVersion == CursorSettings::currentConsentVersion);
    slot.save(loaded);
    fuzz::check(slot.load() == loaded);
    fuzz::check(!loaded.settingFeature(false).hasConsent());
    return 0;
}
