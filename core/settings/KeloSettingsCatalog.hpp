#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// The settings window's tabs as the catalog knows them; the window's own tab
// list carries the same raw values (the case names).
enum class KeloSettingsTab { general, modules, music, clipboard, shortcuts, feedback };

inline constexpr std::array<KeloSettingsTab, 6> allKeloSettingsTabs = {
    KeloSettingsTab::general,   KeloSettingsTab::modules,   KeloSettingsTab::music,
    KeloSettingsTab::clipboard, KeloSettingsTab::shortcuts, KeloSettingsTab::feedback};

std::string_view toString(KeloSettingsTab tab);
std::optional<KeloSettingsTab> keloSettingsTabFromString(std::string_view text);
// "Geral", "Módulos", "Música", "Clipboard e Notas", "Atalhos", "Feedback".
std::string_view title(KeloSettingsTab tab);

// The options the settings search can reach. The raw value (the case name) is
// also the name a settings page marks the option's row with.
enum class KeloSettingsOptionID {
    shellMode,
    openTrigger,
    hideFullScreen,
    displayTarget,
    felpo,
    globalShortcut,
    loginItem,
    splitByNotch,
    panelSize,
    surfaceStyle,
    appIcon,
    backup,
    permissionGuide,
    shortcutList,
    feedback,
    moduleList,
    coverTintPanel,
    coverTintPill,
    lyrics,
    lyricsSync,
    clipboardHistory,
    clipboardCapture,
    clipboardShortcuts,
    clipboardIgnoredApps,
    clipboardStorage,
    notesFolder,
    notesEditor,
};

inline constexpr std::size_t keloSettingsOptionCount = 27;
const std::array<KeloSettingsOptionID, keloSettingsOptionCount>& allKeloSettingsOptionIDs();

std::string_view toString(KeloSettingsOptionID id);
std::optional<KeloSettingsOptionID> keloSettingsOptionIDFromString(std::string_view text);

// One searchable option: where it lives and what it is called.
struct KeloSettingsEntry {
    KeloSettingsOptionID id;
    KeloSettingsTab tab;
    std::string group;  // the heading of the card that holds it
    std::string title;
    std::string summary;
    std::vector<std::string> keywords;  // lower case, without diacritics

    // The tab's title, " › ", the group: «Geral › Casca».
    std::string locationText() const;

    bool operator==(const KeloSettingsEntry&) const = default;
};

namespace KeloSettingsCatalog {

// The 27 entries in catalog order (the order breaks ties in the search). Built
// once, on first use, safely from any thread; never changes.
const std::vector<KeloSettingsEntry>& entries();
// The entry of an option; null for none.
const KeloSettingsEntry* entry(KeloSettingsOptionID id);

}  // namespace KeloSettingsCatalog

}  // namespace kelo
