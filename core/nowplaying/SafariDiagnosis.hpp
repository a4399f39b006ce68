#pragma once

#include "core/music/AutomationState.hpp"
#include "core/support/Date.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What is known of JavaScript from Apple Events in Safari.
struct SafariJSState {
    enum class Kind {
        blocked,  // Safari refused it; the error number and message
        error,  // a read script failed otherwise; its number and message
        notTested,  // no read script ran yet (no tab on an allowed site)
        ok,  // Safari ran a read script
    };

    Kind kind = Kind::notTested;
    std::int64_t code = 0;
    std::string message;

    static SafariJSState blocked(std::int64_t code, std::string message) {
        return {Kind::blocked, code, std::move(message)};
    }
    static SafariJSState error(std::int64_t code, std::string message) {
        return {Kind::error, code, std::move(message)};
    }
    static SafariJSState notTested() { return {}; }
    static SafariJSState ok() { return {Kind::ok, 0, {}}; }

    bool operator==(const SafariJSState&) const = default;
};

// The health of the Safari source, filled by its provider after every scan,
// permission request and error, and the texts, flags and steps derived from it.
struct SafariDiagnosis {
    // The one thing the user should know first.
    struct Problem {
        enum class Kind {
            automationUnknown,  // the Automation check gave an unexpected status (`value`)
            scriptError,  // a Safari script failed with the error number `value`
            noAllowedTabs,  // no open tab is on an allowed site; `value` tabs were read
            nothingPlaying,  // `value` tabs on allowed sites, none plays
            optInOff,
            safariClosed,
            automationNeverAsked,
            automationDenied,
            javascriptBlocked,
            working,  // Safari sources are listed
        };

        Kind kind = Kind::optInOff;
        std::int64_t value = 0;

        static Problem automationUnknown(std::int32_t code) { return {Kind::automationUnknown, code}; }
        static Problem scriptError(std::int64_t code) { return {Kind::scriptError, code}; }
        static Problem noAllowedTabs(std::int64_t tabsRead) { return {Kind::noAllowedTabs, tabsRead}; }
        static Problem nothingPlaying(std::int64_t allowedTabs) { return {Kind::nothingPlaying, allowedTabs}; }
        static Problem of(Kind kind) { return {kind, 0}; }

        bool operator==(const Problem&) const = default;
    };

    static constexpr std::string_view automationPath =
        "Ajustes do Sistema > Privacidade e Segurança > Automação > Kelo > ligar Safari";
    static constexpr std::string_view automationPaneURL =
        "x-apple.systempreferences:com.apple.preference.security?Privacy_Automation";
    // A longer bundle identifier never reaches the reset command.
    static constexpr std::size_t maxResetBundleIDLength = 120;

    bool optInEnabled = false;
    bool safariRunning = false;
    // Nothing while never determined.
    std::optional<AutomationState> automation;
    SafariJSState javascript;
    std::int64_t windows = 0;
    std::int64_t tabsRead = 0;
    std::int64_t tabsOnAllowedHosts = 0;
    std::int64_t tabsScanned = 0;
    std::int64_t tabsPlaying = 0;
    std::int64_t sourcesListed = 0;
    // The latest scan's error; nothing when it had none.
    std::optional<std::int64_t> currentErrorCode;
    std::optional<std::int64_t> lastErrorCode;
    std::optional<std::string> lastErrorMessage;
    std::optional<Date> lastErrorAt;
    std::optional<Date> lastScanAt;
    bool scannedAtLeastOnce = false;

    Problem problem() const;

    // One line for the Safari card and the debug page; nothing while working.
    std::optional<std::string> bannerText() const;
    // The banner, except while JavaScript is blocked: the music tab then says nothing.
    std::optional<std::string> musicTabBannerText() const;
    std::optional<std::string> settingsNote() const;

    bool bannerNeedsAction() const;
    bool canRequestAutomation() const;
    bool showsAutomationPaneButton() const;
    bool showsResetCommand() const;

    static std::vector<std::string> setupSteps();
    // "tccutil reset AppleEvents " and the identifier, or a placeholder when the
    // identifier is empty, too long or holds anything but ASCII letters,
    // digits, "-" and ".": the user pastes this into a Terminal.
    static std::string resetCommand(std::string_view bundleID);
    std::vector<std::string> stepsForProblem(std::string_view bundleID) const;

    std::string javascriptText() const;
    std::string automationText() const;

    // The report, one line each; times in the given zone ("" for the machine's).
    std::vector<std::string> reportLines(std::string_view timeZoneID) const;
    // The self-test's text: the banner (or the count of listed tabs), the
    // report, and the steps when there are any.
    std::string testResultText(std::string_view bundleID, std::string_view timeZoneID) const;

    bool operator==(const SafariDiagnosis&) const = default;
};

std::string toString(SafariDiagnosis::Problem::Kind kind);

}  // namespace kelo
