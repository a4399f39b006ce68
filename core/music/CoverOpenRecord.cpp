/*
 * Builds the diagnostics text for the last click on the cover. It covers raw names for the opening
 * method and their reverse lookup, the words for the outcome, the clock time of the click, and the
 * bundle id an opening action is aimed at. diagnosticLine joins these into one line.
 */
#include "core/music/CoverOpenRecord.hpp"

#include "core/text/DateText.hpp"

#include <array>

namespace kelo {

namespace {

// The reverse lookup tries only the methods listed here, so an enumerator left out of this list
// would never parse back from its raw value.
constexpr std::array kMethods{CoverOpenMethod::openApplication, CoverOpenMethod::runningActivate,
                              CoverOpenMethod::safariTab, CoverOpenMethod::none};

}  // namespace

std::string rawValue(CoverOpenMethod method) {
    switch (method) {
        case CoverOpenMethod::openApplication:
            return "NSWorkspace.openApplication";
        case CoverOpenMethod::runningActivate:
            return "NSRunningApplication.activate";
        case CoverOpenMethod::safariTab:
            return "Safari (aba via AppleScript)";
        case CoverOpenMethod::none:
            return "nenhum";
    }
    return "nenhum";
}

// The lookup compares exactly and is case-sensitive; text matching no raw value gives nullopt.
// "nenhum" parses back to none.
std::optional<CoverOpenMethod> coverOpenMethodFromRawValue(std::string_view text) {
    for (CoverOpenMethod method : kMethods) {
        if (rawValue(method) == text) return method;
    }
    return std::nullopt;
}

std::string CoverOpenResult::text() const {
    switch (kind) {
        case Kind::failed:
            // The message is appended as it stands; an empty one leaves just "erro: ".
            return "erro: " + message;
        case Kind::pending:
            return "aguardando resposta";
        case Kind::ok:
            return "ok";
    }
    return "ok";
}

// The "HH:mm:ss" pattern gives a 24-hour clock with seconds.
std::string CoverOpenRecord::clock(Date date, std::string_view timeZoneID) {
    return text::formatDate(date, "HH:mm:ss", timeZoneID);
}

std::string CoverOpenRecord::diagnosticLine(const std::optional<CoverOpenRecord>& record, std::string_view timeZoneID) {
    if (!record) return "Capa (último clique): nenhum clique desde que o Kelo abriu";
    // A middle dot with a space on each side separates the fields.
    constexpr const char* dot = " \u00b7 ";
    // A missing bundle id prints "nenhum", the same word the none method uses.
    return "Capa (último clique): " + clock(record->date, timeZoneID) + dot + record->bundleID.value_or("nenhum") +
           dot + rawValue(record->method) + dot + (record->keloWasActive ? "Kelo ativo" : "Kelo não ativo") + dot +
           record->result.text();
}

// activateApp passes on the action's own bundleID, a Safari tab reports the planner's Safari id
// whatever page the tab shows, and none gives nullopt.
std::optional<std::string> CoverOpenRecord::bundleIDFor(const MusicOpenAction& action) {
    switch (action.kind) {
        case MusicOpenAction::Kind::activateApp:
            return action.bundleID;
        case MusicOpenAction::Kind::focusSafariTab:
            return std::string(MusicOpenPlanner::safariID);
        case MusicOpenAction::Kind::none:
            break;
    }
    return std::nullopt;
}

}  // namespace kelo
