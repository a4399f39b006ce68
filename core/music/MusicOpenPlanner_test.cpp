/*
 * Exercises the open planner's bundle normalisation, tab matching, planning and accessibility
 * labels against fixed tables. It also checks the cover-click diagnostic record: its bundle ID per
 * action, its diagnostic line in two time zones and for each result, and the round trip of
 * open-method raw values.
 */
#include "core/music/CoverOpenRecord.hpp"
#include "core/music/MusicOpenPlanner.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Id = std::optional<std::string>;

TEST(MusicOpenPlannerTest, NormalisesTheApplicationToOpen) {
    struct Case {
        Id bundleID;
        Id appName;
        Id expected;
    };
    // Each row is bundle ID, app name and expected ID; surrounding blanks and mixed-case ".HeLpEr"
    // still reduce to the app.
    const Case cases[] = {
        {"com.apple.WebKit.GPU", std::nullopt, "com.apple.Safari"},
        {"  com.spotify.client.HeLpEr  ", std::nullopt, "com.spotify.client"},
        {"com.spotify.client.helper.renderer", std::nullopt, "com.spotify.client"},
        {"spotify.helper", std::nullopt, "spotify.helper"},  // no dot before ".helper": whole
        {".helper", std::nullopt, ".helper"},
        {"org.videolan.vlc", "VLC", "org.videolan.vlc"},
        {std::nullopt, "  Música ", "com.apple.Music"},
        {"   ", "musica", "com.apple.Music"},
        {std::nullopt, "MUSIC", "com.apple.Music"},
        {std::nullopt, "Spotify", "com.spotify.client"},
        {std::nullopt, "Safari", "com.apple.Safari"},
        {std::nullopt, "Rhythmbox", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MusicOpenPlanner::normalizedBundleID(c.bundleID, c.appName), c.expected)
            << c.bundleID.value_or("-") << " / " << c.appName.value_or("-");
    }
}

TEST(MusicOpenPlannerTest, MatchesTheTabThatPlaysTheTrack) {
    // Each tab is window ID, tab index, title; tabs 1 and 2 differ only in case and surrounding
    // blanks.
    const std::vector<SafariTabCandidate> tabs{
        {1, 1, "Lo-fi beats to study"}, {1, 2, "  Águas de Março "}, {2, 1, "Águas de março"}, {2, 2, "Sol"}};
    // Both tabs match exactly once lowered and trimmed; the earlier one is returned.
    EXPECT_EQ(MusicOpenPlanner::matchTab("águas de março", tabs), tabs[1]);  // first of two equal titles
    EXPECT_EQ(MusicOpenPlanner::matchTab("Lo-fi beats", tabs), tabs[0]);  // contained, second pass
    EXPECT_EQ(MusicOpenPlanner::matchTab("Lo-fi beats to study - YouTube", tabs), tabs[0]);  // contains
    // "Sol" is 3 graphemes, so it matches only the tab with the same title.
    EXPECT_EQ(MusicOpenPlanner::matchTab("Sol", tabs), tabs[3]);  // short: only the same title
    // "So" equals no title, and it is too short for a partial match.
    EXPECT_EQ(MusicOpenPlanner::matchTab("So", tabs), std::nullopt);
    EXPECT_EQ(MusicOpenPlanner::matchTab("  ", tabs), std::nullopt);
    EXPECT_EQ(MusicOpenPlanner::matchTab("Nada a ver", tabs), std::nullopt);
}

TEST(MusicOpenPlannerTest, PlansTheAppOrTheTab) {
    const std::vector<SafariTabCandidate> tabs{{7, 3, "Wave (Tom Jobim)"}};
    EXPECT_EQ(MusicOpenPlanner::plan("com.spotify.client", "Spotify", "Wave", true, tabs),
              MusicOpenAction::activateApp("com.spotify.client"));
    // The WebKit process normalises to Safari, and "wave" (4 graphemes) sits inside "wave (tom
    // jobim)", so the tab at window 7, index 3 is chosen.
    EXPECT_EQ(MusicOpenPlanner::plan("com.apple.WebKit.WebContent", std::nullopt, "Wave", true, tabs),
              MusicOpenAction::focusSafariTab(7, 3));
    // With tab lookup off, the matching tab is ignored.
    EXPECT_EQ(MusicOpenPlanner::plan("com.apple.Safari", std::nullopt, "Wave", false, tabs),
              MusicOpenAction::activateApp("com.apple.Safari"));
    // "Outra" matches no tab, so Safari itself is activated.
    EXPECT_EQ(MusicOpenPlanner::plan("com.apple.Safari", std::nullopt, "Outra", true, tabs),
              MusicOpenAction::activateApp("com.apple.Safari"));
    // No identifier and an unknown player name give the none action.
    const MusicOpenAction none = MusicOpenPlanner::plan(std::nullopt, "Rhythmbox", "Wave", true, tabs);
    EXPECT_EQ(none, MusicOpenAction::none());
    EXPECT_FALSE(none.isActionable());

    EXPECT_EQ(MusicOpenPlanner::accessibilityLabel(MusicOpenAction::activateApp("com.spotify.client")),
              "Abrir Spotify");
    EXPECT_EQ(MusicOpenPlanner::accessibilityLabel(MusicOpenAction::focusSafariTab(7, 3)),
              "Abrir Safari na aba que está tocando");
    EXPECT_EQ(MusicOpenPlanner::accessibilityLabel(MusicOpenAction::none()), std::nullopt);
    // A tab action records Safari's ID; none records no ID.
    EXPECT_EQ(CoverOpenRecord::bundleIDFor(MusicOpenAction::focusSafariTab(7, 3)), "com.apple.Safari");
    EXPECT_EQ(CoverOpenRecord::bundleIDFor(MusicOpenAction::none()), std::nullopt);
}

TEST(CoverOpenRecordTest, TheDiagnosticLine) {
    // The line when no click has been recorded yet.
    EXPECT_EQ(CoverOpenRecord::diagnosticLine(std::nullopt, "UTC"),
              "Capa (último clique): nenhum clique desde que o Kelo abriu");
    // 2024-01-02 09:05:03 UTC.
    const Date date = Date{} + std::chrono::seconds(1704186303);
    CoverOpenRecord record{date, "com.spotify.client", CoverOpenMethod::openApplication, CoverOpenResult::ok(), true};
    EXPECT_EQ(CoverOpenRecord::diagnosticLine(record, "UTC"),
              "Capa (último clique): 09:05:03 · com.spotify.client · NSWorkspace.openApplication · Kelo ativo · ok");
    record.result = CoverOpenResult::pending();
    record.keloWasActive = false;
    // The same instant shown in São Paulo, three hours behind UTC, along with the pending wording
    // and an inactive Kelo.
    EXPECT_EQ(CoverOpenRecord::diagnosticLine(record, "America/Sao_Paulo"),
              "Capa (último clique): 06:05:03 · com.spotify.client · NSWorkspace.openApplication · Kelo não ativo · "
              "aguardando resposta");
    // A record without an ID prints "nenhum"; a failure prints its reason after "erro:".
    record = {date, std::nullopt, CoverOpenMethod::runningActivate, CoverOpenResult::failed("app não encontrado"),
              false};
    EXPECT_EQ(CoverOpenRecord::diagnosticLine(record, "UTC"),
              "Capa (último clique): 09:05:03 · nenhum · NSRunningApplication.activate · Kelo não ativo · erro: app "
              "não encontrado");
    // Each method's raw value parses back to the same method.
    for (auto method : {CoverOpenMethod::openApplication, CoverOpenMethod::runningActivate, CoverOpenMethod::safariTab,
                        CoverOpenMethod::none}) {
        EXPECT_EQ(coverOpenMethodFromRawValue(rawValue(method)), method);
    }
    EXPECT_EQ(rawValue(CoverOpenMethod::safariTab), "Safari (aba via AppleScript)");
    // Parsing is case-sensitive: a lowercased raw value is rejected.
    EXPECT_EQ(coverOpenMethodFromRawValue("nsworkspace.openapplication"), std::nullopt);
}

}  // namespace
}  // namespace kelo
