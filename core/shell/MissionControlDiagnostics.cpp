/*
 * Builds the readable report texts for the Mission Control heuristic: a status line, one line per
 * relevant window with its rounded screen coverage, and four report sections. The sections combine
 * the tracker's stable state and snapshot log with a fresh reading and window list. Each snapshot
 * renders as a local-time header followed by indented window lines. Numbers go through the text
 * formatters, so the constants appear as written.
 */
#include "core/shell/MissionControlDiagnostics.hpp"

#include "core/shell/KeloMissionControl.hpp"
#include "core/shell/ScreenDebugFormatter.hpp"
#include "core/support/NumericCast.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Strings.hpp"

namespace kelo {

namespace {

using ScreenDebugFormatter::rectText;

std::string integerText(int value) {
    return text::formatInteger(value);
}
// The constants as written: "0.25", "0.08".
std::string secondsText(double value) {
    return text::formatShortest(value);
}
std::string percentText(double share) {
    // A share of 0.5 becomes 50; when roundedInt64 gives no value, the shared missing marker is
    // printed instead of a number.
    const auto percent = roundedInt64(share * 100);
    return percent ? text::formatInteger(*percent) : std::string(ScreenDebugFormatter::missing);
}

std::vector<std::string> snapshotBlock(const MissionControlSnapshot& snapshot, const std::vector<Rect>& screens,
                                       const text::DateFormatter& clock) {
    // The header comes first, then each window line indented by two spaces, with the same
    // per-owner limit as the live window list.
    std::vector<std::string> lines{"às " + clock.format(snapshot.time) + " (horário local):"};
    for (const std::string& line :
         MissionControlDiagnostics::windowLines(snapshot.windows, screens, KeloMissionControl::diagnosticWindowLimit)) {
        lines.push_back("  " + line);
    }
    return lines;
}

}  // namespace

std::string MissionControlDiagnostics::statusLine(bool stableActive, const MissionControlReading& reading,
                                                  bool enabled) {
    // A disabled heuristic gets a fixed line that ignores the state and the reading.
    if (!enabled) {
        return "MissionControl=desligado (KeloMissionControl.enabled = false), janelas Dock=—, motivo: constante "
               "desligada";
    }
    // The state word comes from the stable flag, while the count and reason come from the reading,
    // so the two can disagree while the hysteresis is still confirming.
    return std::string("MissionControl=") + (stableActive ? "ativo" : "inativo") +
           ", janelas Dock=" + integerText(reading.dockWindowCount) + ", motivo: " + reading.reason;
}

std::string MissionControlDiagnostics::windowLine(const MissionControlWindow& w, const std::vector<Rect>& screens) {
    // A missing bundle ID prints "?"; coverage is the best over all given screens, so an empty
    // screen list shows 0%.
    return "owner=" + w.ownerName + " bundle=" + w.ownerBundleID.value_or("?") + " layer=" + integerText(w.layer) +
           " bounds=" + rectText(w.bounds) +
           " cobre=" + percentText(MissionControlDetector::bestCoverage(w.bounds, screens)) +
           "% onScreen=" + ScreenDebugFormatter::yesNo(w.isOnScreen);
}

std::vector<std::string> MissionControlDiagnostics::windowLines(const std::vector<MissionControlWindow>& windows,
                                                                const std::vector<Rect>& screens, int limit) {
    std::vector<std::string> lines;
    int docks = 0;
    for (const MissionControlWindow& w : windows) {
        // Past the limit, further Dock windows are skipped rather than ending the loop; Dock and
        // window-manager windows are limited separately.
        if (!w.isDock() || docks >= limit) continue;
        lines.push_back("Dock: " + windowLine(w, screens));
        ++docks;
    }
    // Only the Dock gets a placeholder; when there are no window-manager windows, no lines are
    // added for them.
    if (docks == 0) lines.emplace_back("Dock: nenhuma janela na tela agora");
    int managers = 0;
    for (const MissionControlWindow& w : windows) {
        if (!w.isWindowManager() || managers >= limit) continue;
        lines.push_back("WindowManager: " + windowLine(w, screens));
        ++managers;
    }
    return lines;
}

std::vector<DiagnosticsSection>
MissionControlDiagnostics::sections(const MissionControlTracker& tracker, bool running,
                                    const MissionControlReading& freshReading,
                                    const std::vector<MissionControlWindow>& freshWindows,
                                    const std::vector<Rect>& screens, const text::DateFormatter& clock) {
    using namespace KeloMissionControl;
    std::vector<std::string> screenTexts;
    for (const Rect& screen : screens) screenTexts.push_back(rectText(screen));

    // The settings lines print the same constants that the detector and tracker use, so the report
    // matches the running thresholds.
    DiagnosticsSection status{
        "Mission Control",
        {
            statusLine(tracker.isActive, freshReading, enabled),
            std::string("monitor ") + (running ? "rodando" : "parado (só roda com painel visível)") + "; polling " +
                secondsText(pollInterval) + " s (tolerância " + secondsText(pollTolerance) + " s); histerese " +
                integerText(confirmReads) + " leituras iguais; fade " + secondsText(fadeDuration) + " s",
            "limiares: camada Dock " + integerText(dockLayer) + ", camada WindowManager " +
                integerText(windowManagerLayer) + ", cobertura ≥ " + percentText(minCoverage) + "%, sinal frouxo ≥ " +
                integerText(looseDockWindowCount) + " janelas; NÃO validado num Mac",
            "telas (CG): " + text::join(screenTexts, " | "),
        }};

    DiagnosticsSection current{"Janelas do Dock", windowLines(freshWindows, screens, diagnosticWindowLimit)};

    DiagnosticsSection changes{"Janelas do Dock: últimas mudanças (mais recente primeiro)", {}};
    // The log is kept newest first, so the blocks appear in that order, each header followed by
    // its window lines.
    for (const MissionControlSnapshot& snapshot : tracker.snapshotLog.entries) {
        for (std::string& line : snapshotBlock(snapshot, screens, clock)) changes.lines.push_back(std::move(line));
    }
    // An empty log means no sample has been taken yet, so a placeholder explains why.
    if (changes.lines.empty()) changes.lines.emplace_back("sem retratos ainda (o monitor só roda com painel visível)");

    DiagnosticsSection lastActive{"Janelas do Dock: último momento com Mission Control detectado", {}};
    // This snapshot is set by any raw active reading, even one the hysteresis has not confirmed.
    if (tracker.lastActiveSnapshot) {
        lastActive.lines = snapshotBlock(*tracker.lastActiveSnapshot, screens, clock);
    } else {
        lastActive.lines.emplace_back("a heurística ainda não detectou o Mission Control nesta sessão");
    }
    return {status, current, changes, lastActive};
}

}  // namespace kelo
