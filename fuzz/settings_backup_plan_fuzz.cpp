// The settings backup planner over any bytes: a plan or one of its errors.
// A plan keeps its promises, reads back the same when written out again,
// and its preview rows can be built.
#include "core/settings/SettingsBackupCodec.hpp"
#include "core/settings/SettingsBackupDiff.hpp"
#include "FuzzInput.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const auto result = SettingsBackupCodec::plan(std::span(data, size), SettingsBackupCodec::migrations(),
                                                  SettingsBackupDocument::currentVersion);
    if (!result) {
        fuzz::check(!result.error().message().empty());
        return 0;
    }
    const SettingsImportPlan& plan = *result;
    fuzz::check(!plan.settings.isEmpty());
    fuzz::check(plan.ignoredKeys.size() <= SettingsBackupCodec::maxIgnoredKeys);
    fuzz::check(plan.issues.size() <= 10);
    if (plan.settings.modules) fuzz::check(plan.settings.modules->order.size() <= SettingsBackupCodec::maxModules);
    if (plan.settings.shortcuts) fuzz::check(plan.settings.shortcuts->size() <= SettingsBackupCodec::maxShortcuts);

    // Sanitised settings are a fixed point: written and planned again, they come back unchanged and clean.
    const auto bytes =
        SettingsBackupCodec::encode(SettingsBackupDocument(1, plan.exportedAt.value_or(""), plan.settings));
    fuzz::check(bytes.has_value());
    const auto again =
        SettingsBackupCodec::plan(*bytes, SettingsBackupCodec::migrations(), SettingsBackupDocument::currentVersion);
    fuzz::check(again.hasValue());
    fuzz::check(again->settings == plan.settings);
    fuzz::check(again->issues.empty());
    fuzz::check(SettingsBackupDiff::compute(plan.settings, again->settings).empty());
    return 0;
}
