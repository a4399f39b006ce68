/*
 * Builds the diagnostics report. collect reads the module registry, the shell preferences, an
 * optional shell coordinator and a Sources bundle of callbacks into a DiagnosticsInfo, and
 * buildReport hands that result to DiagnosticsReport::render. Each Sources callback is checked
 * before it is called, so an unset member yields a fixed fallback text instead of a call. Sources
 * is taken by non-const reference because collect caches the mascot answer in it and may start the
 * background signing read. copyToClipboard writes text to the system pasteboard, passes the
 * returned count to the onOwnPasteboardWrite hook and logs the length in graphemes.
 */
#include "Kelo/app/AppDiagnostics.hpp"

#include "core/app/AppLocationClassifier.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/app/LoginItem.hpp"
#include "Kelo/app/SystemPermissions.hpp"
#include "Kelo/kit/KeloGlassSupport.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/platform/KeloLog.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"

#include <QSysInfo>
#include <QtGlobal>
#include <string_view>

namespace kelo {

namespace AppDiagnostics {
// Empty until someone assigns it; copyToClipboard calls it only when set.
std::function<void(std::int64_t)> onOwnPasteboardWrite;
}  // namespace AppDiagnostics

namespace {

// Shared fallback for an automation line, used both when no status source exists and when it has
// no answer for that application.
constexpr const char* kNotConsulted = "ainda não consultada (não bloqueia o app)";
// Placeholder item for a section whose source callback is unset.
constexpr const char* kNotStarted = "(ainda não iniciado)";

// Null and empty C strings both become "?", so a blank build constant never leaves an empty field.
std::string orQuestionMark(const char* value) {
    return value && *value ? value : "?";
}

// Only an actual status number goes through SystemPermissions::describe; a missing callback and a
// nullopt answer for this bundle id both give the same fallback text.
std::string automationText(const AppDiagnostics::Sources& sources, const std::string& bundleID) {
    if (!sources.automationStatus) return kNotConsulted;
    const auto status = sources.automationStatus(bundleID);
    return status ? SystemPermissions::describe(*status) : kNotConsulted;
}

// The "(arquivos ausentes)" note is added only when mascotLoads holds false: an empty optional
// compares unequal to false, so an unknown answer adds nothing, and true adds nothing either.
// Without a coordinator the display part is "?".
std::string shellSummary(const ShellPreferences& prefs, const ShellCoordinating* coordinator,
                         const std::optional<bool>& mascotLoads) {
    return "global=" + toString(prefs.styleMode) + ", abre por " +
           (prefs.openTrigger == OpenTrigger::click ? "clique" : "hover") +
           ", esconde em tela cheia=" + (prefs.hideInFullScreen ? "sim" : "não") +
           ", estilo=" + toString(prefs.surfaceStyle) + ", fechado=" + toString(prefs.closedSurface) +
           ", Felpo=" + (prefs.felpoEnabled ? "ligado" : "desligado") +
           (mascotLoads == false ? " (arquivos ausentes)" : "") + ", " +
           (coordinator ? coordinator->displayDiagnosticLine() : std::string("?"));
}

}  // namespace

// E.g. version "0.1.0" and build "42" give "0.1.0 (42)"; either one missing shows as "?".
std::string AppDiagnostics::appVersionText() {
    return orQuestionMark(BuildInfo::version) + " (" + orQuestionMark(BuildInfo::build) + ")";
}

std::string AppDiagnostics::architectureText() {
    // An empty answer from Qt is replaced by "?" so the line never ends blank.
    const std::string arch = QSysInfo::currentCpuArchitecture().toStdString();
    return arch.empty() ? std::string("?") : arch;
}

DiagnosticsInfo AppDiagnostics::collect(const ModuleRegistry& registry, const ShellPreferencesModel& prefs,
                                        const ShellCoordinating* coordinator, Sources& s) {
    DiagnosticsInfo info;
    // These three lines come from Sources rather than straight from appVersionText and
    // architectureText, so callers can supply fixed answers.
    info.appVersion = s.appVersion ? s.appVersion() : "?";
    info.macOS = s.operatingSystem ? s.operatingSystem() : "?";
    info.architecture = s.architecture ? s.architecture() : "?";

    // Screen lines are built in three parts: the coordinator's own lines, a fixed heading that is
    // added even without a coordinator, then each non-empty line of the pill text. The empty check
    // below drops the empty piece a trailing newline would leave.
    if (coordinator) info.screens = coordinator->screenDebugLines();
    info.screens.emplace_back("Pílula: diagnóstico por tela");
    if (coordinator) {
        for (auto& piece : text::split(coordinator->pillDiagnosticsText(), '\n')) {
            if (!piece.empty()) info.screens.push_back(std::move(piece));
        }
    }

    // The callback is asked only while no answer is cached. A value it returns stays in Sources
    // for every later report, while a nullopt answer lets the next report ask again.
    if (!s.mascotAnswer && s.mascotAssetsLoadable) s.mascotAnswer = s.mascotAssetsLoadable();
    info.shellMode = shellSummary(prefs.prefs(), coordinator, s.mascotAnswer);

    const bool trusted = s.accessibilityTrusted && s.accessibilityTrusted();
    std::string signing;
    // A finished signing summary is used as is. Otherwise the background read is started and a
    // placeholder tells the user to copy again, so the report never waits. Every report built
    // before the read finishes calls prefetch again.
    if (auto summary = s.signingSummary ? s.signingSummary() : std::nullopt) {
        signing = *summary;
    } else {
        if (s.prefetchSigning) s.prefetchSigning();
        signing = "lendo a assinatura em segundo plano; copie o diagnóstico de novo em 1 s";
    }
    const std::string path = s.bundlePath ? s.bundlePath() : "?";
    const std::string home = s.homeDirectory ? s.homeDirectory() : "";
    const std::string bundleID = s.bundleID ? s.bundleID() : "?";
    // The install-or-copy note is appended whenever loginItemForInstall is set, even when the
    // status itself is unknown.
    std::string loginItem = s.loginItemStatus ? LoginItem::statusText(s.loginItemStatus()) : "estado desconhecido";
    if (s.loginItemForInstall) loginItem += "; " + LoginItem::programText(s.loginItemForInstall());
    // The order of this list is the order of the rendered permission lines.
    info.permissions = {
        {"Acessibilidade", trusted ? "concedida" : "não concedida"},
        {"Assinatura do app", signing},
        {"Caminho do app",
         path + " (" + label(AppLocationClassifier::classify(path, home)) + "); bundle id " + bundleID},
        {"Notificações", s.notificationStatus ? s.notificationStatus() : "não verificado"},
        {"Automação Spotify", automationText(s, "com.spotify.client")},
        {"Automação Música", automationText(s, "com.apple.Music")},
        {"Pasta", "não verificável sem tentar acessar"},
        {"Abrir no login", loginItem},
        {"Automação Safari", automationText(s, "com.apple.Safari")},
    };

    for (const auto& module : registry.allInOrder()) {
        const auto& d = module->descriptor();
        // The module with id "home" always counts as enabled, whatever the registry says.
        const bool enabled = d.id == ModuleID("home") || registry.isEnabled(d.id);
        const std::string word = enabled ? "ligado" : "desligado";
        std::string summary = module->diagnosticSummary();
        // A summary that opens with the same word (the music and notes models say
        // whether they run) is not preceded by it twice.
        const std::string_view opening = std::string_view(summary).substr(0, summary.find_first_of(";\n"));
        info.modules.push_back({d.title, opening == word ? std::move(summary) : word + "; " + summary});
    }

    // These two sections are added only when a module with id "musica" is registered.
    if (registry.module(ModuleID("musica"))) {
        info.extraSections.push_back({"Now Playing do sistema", s.systemNowPlayingReportLines
                                                                    ? s.systemNowPlayingReportLines(info.macOS)
                                                                    : std::vector<std::string>{kNotStarted}});
        info.extraSections.push_back(s.safariSection ? s.safariSection()
                                                     : DiagnosticsSection{"Safari (fonte opcional)", {kNotStarted}});
    }
    if (coordinator) {
        for (auto& section : coordinator->missionControlSections()) info.extraSections.push_back(std::move(section));
    }
    // Unlike the sections above, an unset splitLines leaves the section out instead of showing a
    // placeholder.
    if (s.splitLines) info.extraSections.push_back({"Split por notch", s.splitLines()});
    // The kit says what this build draws: no glass, and how the material reads here.
    info.extraSections.push_back(
        {"Aparência", {KeloGlassSupport::tabsDiagnosticLine(buildSDKText()) + "; " + KeloMaterial::diagnosticText()}});

    // Unset log and error sources give empty lists rather than a placeholder line.
    info.logLines = s.logLines ? s.logLines() : std::vector<std::string>{};
    info.recentErrors = s.recentErrors ? s.recentErrors() : std::vector<std::string>{};
    return info;
}

std::string AppDiagnostics::buildReport(const ModuleRegistry& registry, const ShellPreferencesModel& prefs,
                                        const ShellCoordinating* coordinator, Sources& s) {
    // collect may update s (mascot cache) and may start the signing read.
    return DiagnosticsReport::render(collect(registry, prefs, coordinator, s));
}

std::string AppDiagnostics::buildSDKText() {
    // QT_VERSION_STR is expanded at compile time, so this names the Qt version the build used, not
    // the one loaded at run time.
    return DiagnosticsReport::sdkText(std::string("Qt ") + QT_VERSION_STR);
}

void AppDiagnostics::copyToClipboard(const std::string& text) {
    // The count returned by the write goes to the hook so a clipboard listener can recognise this
    // change as the program's own.
    const std::int64_t count = Pasteboard::system().writeText(text);
    if (onOwnPasteboardWrite) onOwnPasteboardWrite(count);
    // Length is counted in grapheme clusters, not bytes, so an emoji made of several code points
    // counts as one.
    KeloLog::shared().log("diagnóstico", "relatório copiado para o clipboard (" +
                                             text::formatUnsigned(text::graphemeCount(text)) + " caracteres)");
}

}  // namespace kelo
