/*
 * Holds the fixed tables of settings tabs and the lookups over them. One table has the six tabs
 * always listed, in sidebar order; the other has the two tabs listed only when the window has a
 * page for them. info and settingsTabFromString search the always-listed table first, then the
 * optional one.
 */
#include "Kelo/settings/SettingsNavigation.hpp"

#include <array>

namespace kelo {

namespace {

constexpr std::array<SettingsTabInfo, 6> kTabs = {{
    {SettingsTab::general, "general", "Geral", "gearshape"},
    {SettingsTab::modules, "modules", "Módulos", "square.grid.2x2"},
    {SettingsTab::music, "music", "Música", "music.note"},
    {SettingsTab::clipboard, "clipboard", "Clipboard e Notas", "doc.on.clipboard"},
    {SettingsTab::shortcuts, "shortcuts", "Atalhos", "link"},
    {SettingsTab::feedback, "feedback", "Feedback", "bubble.left.and.text.bubble.right"},
}};

constexpr std::array<SettingsTabInfo, 2> kOptionalTabs = {{
    {SettingsTab::extras, "extras", "Extras", "ellipsis.circle"},
    {SettingsTab::advanced, "advanced", "Avançado", "gearshape"},
}};

}  // namespace

// The spans view constexpr arrays, so their entries stay valid for the whole run.
std::span<const SettingsTabInfo> settingsTabs() {
    return kTabs;
}

std::span<const SettingsTabInfo> optionalSettingsTabs() {
    return kOptionalTabs;
}

const SettingsTabInfo& info(SettingsTab tab) {
    for (const SettingsTabInfo& entry : kTabs) {
        if (entry.tab == tab) return entry;
    }
    for (const SettingsTabInfo& entry : kOptionalTabs) {
        if (entry.tab == tab) return entry;
    }
    // A tab found in neither table falls back to the first entry, general.
    return kTabs.front();
}

std::optional<SettingsTab> settingsTabFromString(std::string_view rawValue) {
    for (const SettingsTabInfo& entry : kTabs) {
        if (entry.rawValue == rawValue) return entry.tab;
    }
    for (const SettingsTabInfo& entry : kOptionalTabs) {
        if (entry.rawValue == rawValue) return entry.tab;
    }
    return std::nullopt;
}

}  // namespace kelo
