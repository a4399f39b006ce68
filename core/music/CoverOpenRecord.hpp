#pragma once

#include "core/music/MusicOpenPlanner.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// How the opener went about bringing the application forward. The raw values
// are the ones the diagnostics have always shown (docs/platform.md says what
// each means on this desktop).
enum class CoverOpenMethod { openApplication, runningActivate, safariTab, none };

// "NSWorkspace.openApplication", "NSRunningApplication.activate",
// "Safari (aba via AppleScript)", "nenhum".
std::string rawValue(CoverOpenMethod method);
std::optional<CoverOpenMethod> coverOpenMethodFromRawValue(std::string_view text);

struct CoverOpenResult {
    enum class Kind { failed, pending, ok };

    Kind kind = Kind::pending;
    std::string message;  // failed

    static CoverOpenResult failed(std::string message) { return {Kind::failed, std::move(message)}; }
    static CoverOpenResult pending() { return {}; }
    static CoverOpenResult ok() { return {Kind::ok, {}}; }

    // "erro: <message>", "aguardando resposta" or "ok".
    std::string text() const;

    bool operator==(const CoverOpenResult&) const = default;
};

// The last click on the cover, for the diagnostics.
struct CoverOpenRecord {
    Date date;
    std::optional<std::string> bundleID;
    CoverOpenMethod method = CoverOpenMethod::none;
    CoverOpenResult result;
    bool keloWasActive = false;

    // "HH:MM:SS" of the date in the time zone (an ICU id; empty: the current one).
    static std::string clock(Date date, std::string_view timeZoneID);
    // "Capa (último clique): nenhum clique desde que o Kelo abriu", or the
    // record as "Capa (último clique): 09:05:03 · com.spotify.client ·
    // NSWorkspace.openApplication · Kelo ativo · ok".
    static std::string diagnosticLine(const std::optional<CoverOpenRecord>& record, std::string_view timeZoneID);
    static std::optional<std::string> bundleIDFor(const MusicOpenAction& action);

    bool operator==(const CoverOpenRecord&) const = default;
};

}  // namespace kelo
