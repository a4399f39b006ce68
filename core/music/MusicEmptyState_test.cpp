/*
 * Checks the empty-state reason over lists of players, and the one-line diagnostics text that
 * describe builds for each player.
 */
#include "core/music/MusicEmptyState.hpp"
#include "core/music/PlayerDiagnostics.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

constexpr const char* kSpotify = "com.spotify.client";
constexpr const char* kMusic = "com.apple.Music";

TEST(MusicEmptyStateTest, TheReasonTheMusicTabIsEmpty) {
    struct Case {
        const char* what;
        std::vector<PlayerStatus> players;
        MusicEmptyReason expected;
    };
    // Only denied and notAsked give a player-specific reason. Running players that are allowed,
    // unknown or appNotRunning all fall to nothingPlaying, and players that are not running are
    // ignored whatever their state.
    const Case cases[] = {
        {"no players", {}, MusicEmptyReason::noPlayerRunning()},
        {"none running",
         {{kSpotify, false, AutomationState::denied()}, {kMusic, false, AutomationState::notAsked()}},
         MusicEmptyReason::noPlayerRunning()},
        {"denied wins over not asked, whatever the order",
         {{kSpotify, true, AutomationState::notAsked()}, {kMusic, true, AutomationState::denied()}},
         MusicEmptyReason::automationDenied(kMusic)},
        {"a closed denied player does not count",
         {{kSpotify, true, AutomationState::notAsked()}, {kMusic, false, AutomationState::denied()}},
         MusicEmptyReason::needsAutomation(kSpotify)},
        {"allowed", {{kSpotify, true, AutomationState::allowed()}}, MusicEmptyReason::nothingPlaying()},
        {"unknown", {{kSpotify, true, AutomationState::unknown(-1712)}}, MusicEmptyReason::nothingPlaying()},
        {"app not running", {{kMusic, true, AutomationState::appNotRunning()}}, MusicEmptyReason::nothingPlaying()},
    };
    // The case name tags a failing expectation.
    for (const Case& c : cases) EXPECT_EQ(MusicEmptyState::reason(c.players), c.expected) << c.what;
}

TEST(PlayerDiagnosticsTest, OneLinePerPlayer) {
    // The stub clock prints one time for Date{} and another for any other date, so each check
    // shows which timestamp describe used.
    const auto clock = [](Date date) { return date == Date{} ? std::string("21:04:11") : std::string("21:04:12"); };
    const Date later = Date{} + std::chrono::seconds(1);
    // A running player with a notification at Date{}, no keys and a successful script at the later
    // date puts both times in one line.
    EXPECT_EQ(PlayerDiagnostics::describe("Spotify", true, Date{}, {}, ScriptResult::ok(), later,
                                          AutomationState::allowed(), clock),
              "Spotify: rodando, última notificação 21:04:11 (chaves: sem chaves), último AppleScript ok às "
              "21:04:12, Automação permitida");
    // A closed player with no notification, no script result and no script time reads each part as
    // not yet seen.
    EXPECT_EQ(PlayerDiagnostics::describe("Música", false, std::nullopt, {}, std::nullopt, std::nullopt,
                                          AutomationState::notAsked(), clock),
              "Música: fechado, nenhuma notificação recebida, AppleScript ainda não executado, Automação ainda não "
              "perguntada (-1744)");
    // A script result without its time, or the reverse, reads as never run.
    EXPECT_NE(PlayerDiagnostics::describe("Spotify", true, Date{}, {"Name", "Player State"},
                                          ScriptResult::failed(-1728), std::nullopt, AutomationState::denied(), clock)
                  .find("(chaves: Name,Player State), AppleScript ainda não executado, Automação NEGADA (-1743)"),
              std::string::npos);
    // A script time without a result also reads as never run.
    EXPECT_NE(PlayerDiagnostics::describe("Spotify", true, std::nullopt, {}, std::nullopt, later,
                                          AutomationState::allowed(), clock)
                  .find("AppleScript ainda não executado"),
              std::string::npos);
    // A failed result with its time prints the error code and that time.
    EXPECT_NE(PlayerDiagnostics::describe("Spotify", true, std::nullopt, {}, ScriptResult::failed(-1728), later,
                                          AutomationState::allowed(), clock)
                  .find("último AppleScript erro -1728 às 21:04:12"),
              std::string::npos);
}

}  // namespace
}  // namespace kelo
