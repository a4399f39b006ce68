/*
 * Reads clipboard settings from the user defaults with a separate fallback rule per key, and turns
 * them into a ClipboardPolicy. load normalises every number on the way in. makePolicy builds a
 * full policy, and applyTo replaces an existing one while keeping its history limit.
 * ignoredAppMessage maps the outcome of an ignored-app edit to the text the settings view shows.
 */
#include "core/clipboard/ClipboardSettings.hpp"

#include "core/clipboard/ClipboardRetention.hpp"
#include "core/clipboard/ClipboardVideo.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/NumericCast.hpp"

#include <algorithm>
#include <cmath>

namespace kelo {

namespace {

// A stored whole number: an integer, or a double without a fraction that fits.
std::optional<std::int64_t> storedInteger(const std::optional<DefaultsValue>& value) {
    if (!value) return std::nullopt;
    if (const auto* integer = value->get<std::int64_t>()) return *integer;
    if (const auto* number = value->get<double>()) {
        // Only finite whole doubles are accepted: 60.0 gives 60, while 5.5 and NaN give nothing.
        if (std::isfinite(*number) && std::trunc(*number) == *number) return checkedInt64(*number);
    }
    return std::nullopt;
}

}  // namespace

ClipboardSettings ClipboardSettings::load(const Defaults& defaults) {
    ClipboardSettings settings;
    settings.recordingEnabled = defaults.boolValue(recordingKey);
    settings.paused = defaults.boolValue(pausedKey);
    // A missing or non-integer value reaches resolve as nothing, so the default is used and marked
    // as never chosen.
    const auto retention = ClipboardRetention::resolve(storedInteger(defaults.object(retentionDaysKey)));
    settings.retentionDays = retention.days;
    settings.retentionIsDefault = retention.isDefault;
    // An absent value becomes 10 before validation; a present one outside the options also becomes
    // 10.
    settings.itemLimitMB = validItemLimitMB(storedInteger(defaults.object(itemLimitMBKey)).value_or(10));
    settings.pasteOnClick = defaults.boolValue(pasteOnClickKey);
    settings.videoLimitGB = ClipboardVideoLimits::clampSourceLimitGB(
        storedInteger(defaults.object(videoLimitGBKey)).value_or(ClipboardVideoLimits::defaultSourceLimitGB));
    // When no array is returned, the default ignored list set at construction is kept.
    if (auto apps = defaults.stringArray(ignoredAppsKey)) settings.ignoredApps = std::move(*apps);
    return settings;
}

std::int64_t ClipboardSettings::validItemLimitMB(std::int64_t megabytes) {
    const auto& options = ClipboardPolicy::itemLimitOptionsMB;
    return std::find(options.begin(), options.end(), megabytes) != options.end() ? megabytes : 10;
}

ClipboardPolicy ClipboardSettings::makePolicy() const {
    // retentionDays is clamped again here because the field can be assigned directly without going
    // through load.
    ClipboardPolicy policy(200, std::set<std::string>(ignoredApps.begin(), ignoredApps.end()),
                           ClipboardPolicy::defaultIgnoredPasteboardTypes(), 200000, 50000000, 10000000,
                           ClipboardRetention::clamp(retentionDays));
    // Applied after construction; the test shows 5 MB becoming 5000000 bytes in maxItemBytes.
    policy.setItemLimitMB(itemLimitMB);
    return policy;
}

void ClipboardSettings::applyTo(ClipboardPolicy& policy) const {
    // The current limit is saved first because makePolicy resets it to 200.
    const std::int64_t limit = policy.limit;
    policy = makePolicy();
    policy.limit = limit;
}

std::optional<std::string> ClipboardSettings::ignoredAppMessage(const ClipboardPolicy::IgnoredAppEdit& edit) {
    using Kind = ClipboardPolicy::IgnoredAppEdit::Kind;
    switch (edit.kind) {
        case Kind::added:
            return std::nullopt;
        case Kind::alreadyPresent:
            return edit.identifier + " já está na lista.";
        case Kind::invalid:
            return "Bundle id inválido. Exemplo: com.exemplo.MeuCofre (letras, números, ponto e hífen, com pelo menos "
                   "um ponto).";
    }
    // Reached only for an edit kind outside the listed cases.
    return std::nullopt;
}

}  // namespace kelo
