#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// One permission the guide explains.
struct PermissionGuideEntry {
    std::string id;
    std::string title;
    std::string symbol;
    std::vector<std::string> usedFor;
    std::string whenAsked;
    std::string withoutIt;
    // The privacy-pane anchor, where the platform has such panes.
    std::optional<std::string> anchor;
    bool anchorConfirmed = false;
    // The service name for `tccutil reset`.
    std::optional<std::string> tccService;
    // A settings address to open instead of an anchor.
    std::optional<std::string> directURL;

    std::optional<std::string> settingsURLString() const;

    bool operator==(const PermissionGuideEntry&) const = default;
};

// The static content of the permission guide and its reset commands.
namespace PermissionGuideCatalog {

inline constexpr const char* settingsURLPrefix = "x-apple.systempreferences:com.apple.preference.security?";
inline constexpr const char* defaultBundleID = "app.kelo.Kelo";
inline constexpr std::size_t maxBundleIDLength = 155;
// The Terminal step's command: it prints the session's kind (x11, wayland).
// No permission list exists here to reset.
inline constexpr const char* sessionTypeCommand = "echo $XDG_SESSION_TYPE";

extern const std::vector<std::string> hiddenInV01;
extern const char* const noPermissionNote;
extern const char* const noPermissionNoteV01;
extern const char* const pasteboardNote;

const std::vector<PermissionGuideEntry>& entries();
std::optional<PermissionGuideEntry> entry(std::string_view id);
// accessibility (in its plain-text-paste form), automation, files.
std::vector<PermissionGuideEntry> visibleEntries();
// The same, with the held-back entries named here shown too, in catalogue
// order (under `kelo --held-back-modules`).
std::vector<PermissionGuideEntry> visibleEntries(const std::vector<std::string>& shownHeldBack);
std::vector<std::string> troubleshootingSteps(bool includingTerminal);

// Only ASCII letters, digits, "." and "-" (the empty text too): the characters
// a bundle identifier may bring into a Terminal command.
bool hasOnlyBundleIDCharacters(std::string_view bundleID);
// Not empty, at most 155 characters, only ASCII letters, digits, "." and "-",
// not beginning with "-" or ".".
bool isValidBundleID(std::string_view bundleID);
// "tccutil reset <service> <bundle id>", or none unless the identifier passes
// the check and the service is made of ASCII letters and digits only: the user
// is told to paste this into a terminal.
std::optional<std::string> resetCommand(std::string_view service, std::string_view bundleID);
std::optional<std::string> resetAllCommand(std::string_view bundleID);
std::vector<std::string> resetVisibleCommands(std::string_view bundleID);

}  // namespace PermissionGuideCatalog

}  // namespace kelo
