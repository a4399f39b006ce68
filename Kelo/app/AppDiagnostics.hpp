#pragma once

#include "core/diagnostics/DiagnosticsReport.hpp"
#include "Kelo/platform/LoginItemService.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

class ModuleRegistry;
class ShellCoordinating;
class ShellPreferencesModel;

// Collects the diagnostics report from the live objects and copies text to the clipboard.
namespace AppDiagnostics {

// What the report reads besides the registry, the preferences and the shell:
// one answer a line. KeloApplication builds the program's value, each
// subsystem adding its answer there, and hands it to the delegate; tests give
// fixed answers. A member left empty shows its fallback text.
struct Sources {
    std::function<std::string()> appVersion;  // "<version> (<build>)"
    std::function<std::string()> operatingSystem;  // the system's version text
    std::function<std::string()> architecture;  // the processor's
    std::function<bool()> accessibilityTrusted;  // asked without a prompt
    // The signature summary when its background read has finished; the report
    // starts the read (prefetch) whenever it is still absent.
    std::function<std::optional<std::string>()> signingSummary;
    std::function<void()> prefetchSigning;
    std::function<std::string()> bundlePath;
    std::function<std::string()> bundleID;  // "?" when there is none
    std::function<std::string()> homeDirectory;
    std::function<std::vector<std::string>()> logLines;
    std::function<std::vector<std::string>()> recentErrors;

    // The login item's registration. Unset: "estado desconhecido".
    std::function<LoginItemService::Status()> loginItemStatus;
    // Whether the login item's entry is the installed program's (Kelo runs
    // installed) or this copy's. Unset: the status alone.
    std::function<bool()> loginItemForInstall;
    // The notification router's last known authorization text. Unset: "não verificado".
    std::function<std::string()> notificationStatus;
    // The automation status recorded for an application. Unset or none: "ainda não consultada (não bloqueia o app)".
    std::function<std::optional<std::int32_t>(const std::string& bundleID)> automationStatus;
    // The system now-playing reader's report lines for an OS version text. Unset: "(ainda não iniciado)".
    std::function<std::vector<std::string>(const std::string& operatingSystem)> systemNowPlayingReportLines;
    // The Safari source's section. Unset: "Safari (fonte opcional)" with "(ainda não iniciado)".
    std::function<DiagnosticsSection()> safariSection;
    // The split screen's state lines (switch and trust, sources, last event). Unset: no section.
    std::function<std::vector<std::string>()> splitLines;
    // Whether every mascot picture loads; none while not yet known. Unset: not known.
    std::function<std::optional<bool>()> mascotAssetsLoadable;

    // The mascot answer, kept for the rest of the process once known.
    std::optional<bool> mascotAnswer;
};

// The platform answers of this program: "<version> (<build>)" and the processor's architecture ("?" when unknown).
std::string appVersionText();
std::string architectureText();

DiagnosticsInfo collect(const ModuleRegistry& registry, const ShellPreferencesModel& prefs,
                        const ShellCoordinating* coordinator, Sources& sources);
// Main thread. Without a coordinator the screen lines and the display line are left out ("?").
std::string buildReport(const ModuleRegistry& registry, const ShellPreferencesModel& prefs,
                        const ShellCoordinating* coordinator, Sources& sources);

// "SDK: Qt <version>", the toolkit this build was compiled against.
std::string buildSDKText();

// Main thread. Replaces the clipboard's content with the text as plain text,
// tells onOwnPasteboardWrite the change count after the write, and logs the copy.
void copyToClipboard(const std::string& text);

// Set while wiring the clipboard history: marks our own writes so the history skips them.
extern std::function<void(std::int64_t changeCount)> onOwnPasteboardWrite;

}  // namespace AppDiagnostics

}  // namespace kelo
