/*
 * Moves ShellPreferences to and from the user defaults, one key per field: load starts from the
 * struct's defaults and overwrites only what it can read, save writes every field, and both pass
 * through clamped so stored and loaded sizes stay in range. Enums travel as their toString text
 * and are parsed back with the matching FromString helper.
 */
#include "core/shell/ShellPreferencesStore.hpp"

#include "core/settings/Defaults.hpp"

namespace kelo {

namespace {

// These key names are the stored format; renaming one leaves existing settings unread.
constexpr const char* kStyleMode = "kelo.shell.styleMode";
constexpr const char* kOpenTrigger = "kelo.shell.openTrigger";
constexpr const char* kScreenOverrides = "kelo.shell.screenOverrides";
constexpr const char* kPanelWidth = "kelo.shell.panelWidth";
constexpr const char* kPanelHeight = "kelo.shell.panelHeight";
constexpr const char* kBackgroundOpacity = "kelo.shell.backgroundOpacity";
constexpr const char* kSurfaceStyle = "kelo.shell.surfaceStyle";
constexpr const char* kClosedSurface = "kelo.shell.closedSurface";
constexpr const char* kHideInFullScreen = "kelo.shell.hideInFullScreen";
constexpr const char* kFelpoEnabled = "kelo.shell.felpoEnabled";
constexpr const char* kSplitByNotch = "kelo.shell.splitByNotch";
constexpr const char* kOnboardingDone = "kelo.shell.onboardingDone";
constexpr const char* kDisplayTarget = "kelo.shell.displayTarget";
constexpr const char* kDisplayTargetID = "kelo.shell.displayTargetID";
constexpr const char* kDisplayTargetName = "kelo.shell.displayTargetName";

// Only a stored text counts for enumerations and names, never a number.
const std::string* storedText(const std::optional<DefaultsValue>& value) {
    // Gives null when the key is absent or holds anything other than a string.
    return value ? value->get<std::string>() : nullptr;
}

template <typename Enum, typename Parse>
void readEnum(const Defaults& defaults, const char* key, Parse parse, Enum& field) {
    const auto value = defaults.object(key);
    if (const auto* text = storedText(value)) {
        // An unknown text, e.g. from a removed enumerator, leaves the field as it was.
        if (auto parsed = parse(*text)) field = *parsed;
    }
}

void readNumber(const Defaults& defaults, const char* key, double& field) {
    // Only a present key overwrites; a stored NaN or infinity is later replaced by clamped().
    if (defaults.contains(key)) field = defaults.doubleValue(key);
}

void readBool(const Defaults& defaults, const char* key, bool& field) {
    if (defaults.contains(key)) field = defaults.boolValue(key);
}

void readName(const Defaults& defaults, const char* key, std::optional<std::string>& field) {
    const auto value = defaults.object(key);
    // An empty stored string counts as unset, so the field stays nullopt.
    if (const auto* text = storedText(value); text && !text->empty()) field = *text;
}

void writeName(Defaults& defaults, const char* key, const std::optional<std::string>& value) {
    // Removing on nullopt lets load report nullopt again instead of an empty name.
    if (value) {
        defaults.set(key, *value);
    } else {
        defaults.remove(key);
    }
}

}  // namespace

ShellPreferences ShellPreferencesStore::load() const {
    ShellPreferences p;
    readEnum(defaults_, kStyleMode, shellStyleModeFromString, p.styleMode);
    readEnum(defaults_, kOpenTrigger, openTriggerFromString, p.openTrigger);
    // Entries whose value is not a string or not a known style are skipped, keeping the others.
    if (auto overrides = defaults_.dictionary(kScreenOverrides)) {
        for (const auto& [screenKey, value] : *overrides) {
            const auto* text = value.get<std::string>();
            if (!text) continue;
            if (auto style = shellStyleFromString(*text)) p.screenOverrides[screenKey] = *style;
        }
    }
    readNumber(defaults_, kPanelWidth, p.panelWidth);
    readNumber(defaults_, kPanelHeight, p.panelHeight);
    readNumber(defaults_, kBackgroundOpacity, p.backgroundOpacity);
    readEnum(defaults_, kSurfaceStyle, surfaceStylePreferenceFromString, p.surfaceStyle);
    readEnum(defaults_, kClosedSurface, closedSurfacePreferenceFromString, p.closedSurface);
    readBool(defaults_, kHideInFullScreen, p.hideInFullScreen);
    readBool(defaults_, kFelpoEnabled, p.felpoEnabled);
    readBool(defaults_, kSplitByNotch, p.splitByNotch);
    p.onboardingDone = defaults_.boolValue(kOnboardingDone);
    readEnum(defaults_, kDisplayTarget, displayModeFromString, p.displayMode);
    readName(defaults_, kDisplayTargetID, p.displayTargetID);
    readName(defaults_, kDisplayTargetName, p.displayTargetName);
    // Clamping here keeps values written by other means, e.g. a width of 2000, from reaching the
    // panel.
    return p.clamped();
}

void ShellPreferencesStore::save(const ShellPreferences& preferences) {
    // Clamped first, so out-of-range values are never written.
    const ShellPreferences p = preferences.clamped();
    defaults_.set(kStyleMode, toString(p.styleMode));
    defaults_.set(kOpenTrigger, toString(p.openTrigger));
    DefaultsValue::Dictionary overrides;
    // The dictionary is rebuilt from the current overrides and written as a whole.
    for (const auto& [screenKey, style] : p.screenOverrides) overrides.emplace(screenKey, toString(style));
    defaults_.set(kScreenOverrides, std::move(overrides));
    defaults_.set(kPanelWidth, p.panelWidth);
    defaults_.set(kPanelHeight, p.panelHeight);
    defaults_.set(kBackgroundOpacity, p.backgroundOpacity);
    defaults_.set(kSurfaceStyle, toString(p.surfaceStyle));
    defaults_.set(kClosedSurface, toString(p.closedSurface));
    defaults_.set(kHideInFullScreen, p.hideInFullScreen);
    defaults_.set(kFelpoEnabled, p.felpoEnabled);
    defaults_.set(kSplitByNotch, p.splitByNotch);
    defaults_.set(kOnboardingDone, p.onboardingDone);
    // The display mode goes under kDisplayTarget, the same key load reads it from.
    defaults_.set(kDisplayTarget, toString(p.displayMode));
    writeName(defaults_, kDisplayTargetID, p.displayTargetID);
    writeName(defaults_, kDisplayTargetName, p.displayTargetName);
}

}  // namespace kelo
