/*
 * Exercises MusicAppOpener with fakes for raising, window activation, launching and AppleEvents, a
 * real DiagnosticsLog, and a temporary folder of desktop entries and programs. Each test calls
 * perform, then plays the raiser's reply by hand with raiser.answer, and reads lastRecord, its
 * diagnostic line and the log. perform only stores a pending record. The reply completes it, may
 * fall back to launching from an entry, and runs the completion that bumps done.
 */
#include "Kelo/music/MusicAppOpener.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/music/testing/FakeAppleEvents.hpp"
#include "Kelo/platform/testing/FakeApplicationLauncher.hpp"
#include "Kelo/platform/testing/FakeFrontmostApplication.hpp"
#include "Kelo/platform/testing/FakePlayerRaiser.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using RaisingOutcome = PlayerRaising::Outcome;

// Both the opener's clock and the log's clock return this instant, so recorded times never vary
// between runs.
const Date kNow = Date{} + std::chrono::seconds(1704186303);  // 2024-01-02 09:05:03 UTC

class MusicAppOpenerTest : public ::testing::Test {
protected:
    // The process id keeps concurrent test processes apart; remove_all clears anything a run that
    // never reached the destructor left behind.
    MusicAppOpenerTest() : folder_(fs::temp_directory_path() / ("kelo-opener-" + std::to_string(::getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_ / "home-apps");
        fs::create_directories(folder_ / "system-apps");
        fs::create_directories(folder_ / "bin");
        // Entries whose Exec names this program resolve to this executable; no other program name
        // exists in bin.
        program("spotify");
        // home-apps is listed before system-apps, which is how a home entry shadows a system one;
        // the lambdas read running and keloActive on each call, so tests change them between
        // clicks.
        opener = std::make_unique<MusicAppOpener>(MusicAppOpenerEnvironment{
            raiser,
            frontmost,
            launcher,
            appleEvents,
            log,
            PlayerDirectory(),
            {folder_ / "home-apps", folder_ / "system-apps"},
            {folder_ / "bin"},
            [this](const std::string& id) { return running.count(id) != 0; },
            [this] { return keloActive; },
            [] { return kNow; },
        });
    }
    ~MusicAppOpenerTest() override { fs::remove_all(folder_); }

    void program(const std::string& name) {
        const fs::path path = folder_ / "bin" / name;
        std::ofstream(path) << "#!/bin/sh\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    void entry(const std::string& folder, const std::string& id, const std::string& text) {
        // Rewriting the same folder and id replaces the text, which the case loop below relies on.
        std::ofstream(folder_ / folder / (id + ".desktop")) << text;
    }
    std::string line() const { return CoverOpenRecord::diagnosticLine(opener->lastRecord(), "UTC"); }
    std::size_t logged(const std::string& text) const {
        std::size_t n = 0;
        for (const auto& l : log.lines()) n += l.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
    void open(const std::string& id) {
        // done thus counts the performs that have finished.
        opener->perform(MusicOpenAction::activateApp(id), [this] { ++done; });
    }

    fs::path folder_;
    FakePlayerRaiser raiser;
    std::shared_ptr<FakeFrontmostApplication> frontmost = std::make_shared<FakeFrontmostApplication>();
    FakeApplicationLauncher launcher;
    testing::FakeAppleEvents appleEvents;
    DiagnosticsLog log{100, 20, [] { return kNow; }};
    std::set<std::string> running;
    bool keloActive = true;
    // Held by pointer so a test can destroy the opener while a reply is still pending.
    std::unique_ptr<MusicAppOpener> opener;
    int done = 0;
};

TEST_F(MusicAppOpenerTest, ARunningPlayerIsRaisedOrItsWindowActivated) {
    open("com.spotify.client");
    EXPECT_EQ(logged("[musica] clique na capa: abrindo Spotify"), 1u);
    EXPECT_EQ(line(), "Capa (último clique): 09:05:03 · com.spotify.client · NSWorkspace.openApplication · Kelo "
                      "ativo · aguardando resposta");
    EXPECT_EQ(done, 0);
    // The raised reply completes the click and switches the recorded method to running-app
    // activation.
    raiser.answer({RaisingOutcome::Kind::raised, std::nullopt});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(line(), "Capa (último clique): 09:05:03 · com.spotify.client · NSRunningApplication.activate · Kelo "
                      "ativo · ok");

    // A process reply carries a pid; the tracked window belonging to that process, here 4321, is
    // the one activated.
    const RunningApplication window{77, 4321, std::string("Spotify")};
    frontmost->windows.push_back(window);
    open("com.spotify.client");
    raiser.answer({RaisingOutcome::Kind::process, 4321});
    EXPECT_EQ(frontmost->lastActivated, window);
    EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::ok());

    // keloWasActive is read at click time, so the next record shows false.
    keloActive = false;
    open("com.spotify.client");
    raiser.answer({RaisingOutcome::Kind::process, 999});  // no window of that process
    EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::failed("activate recusado"));
    EXPECT_FALSE(opener->lastRecord()->keloWasActive);
    open("com.spotify.client");
    // A process reply with no pid fails the same way as one whose pid has no window.
    raiser.answer({RaisingOutcome::Kind::process, std::nullopt});
    EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::failed("activate recusado"));
    // Each of the four performs completed exactly once, and since no reply was empty nothing was
    // launched.
    EXPECT_EQ(done, 4);
    EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(MusicAppOpenerTest, APlayerThatDoesNotRunStartsFromItsDesktopEntry) {
    // The user's entry shadows the system's.
    entry("home-apps", "spotify", "[Desktop Entry]\nType=Application\nExec=spotify %U --minimized\n");
    entry("system-apps", "spotify", "[Desktop Entry]\nType=Application\nExec=spotify --system\n");
    open("com.spotify.client");
    // The empty reply means nothing was raised, so the opener looks the player up among the
    // desktop entries.
    raiser.answer({});
    ASSERT_EQ(launcher.launches.size(), 1u);
    // The home entry wins: %U is dropped, the bare program name is resolved through bin to an
    // absolute path, and --minimized stays as the only argument.
    EXPECT_EQ(launcher.launches[0],
              (FakeApplicationLauncher::Launch{(folder_ / "bin" / "spotify").string(), {"--minimized"}}));
    EXPECT_EQ(opener->lastRecord()->method, CoverOpenMethod::openApplication);
    EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::ok());
    EXPECT_EQ(done, 1);

    // Another packaging of the same player (Flatpak's id), with an absolute program.
    fs::remove(folder_ / "home-apps" / "spotify.desktop");
    fs::remove(folder_ / "system-apps" / "spotify.desktop");
    // A differently named entry for the same player id; its quoted absolute program needs no
    // search, and the quoted "a b" stays one argument.
    entry("system-apps", "com.spotify.Client",
          "[Desktop Entry]\nType=Application\nExec=\"" + (folder_ / "bin" / "spotify").string() + "\" \"a b\"\n");
    const auto found = opener->findLaunch("com.spotify.client");
    ASSERT_TRUE(found.hasValue());
    EXPECT_EQ(found->arguments, std::vector<std::string>{"a b"});

    // The error's line break becomes a space in both the record and the log.
    launcher.error = "Permission denied\nnow";
    open("com.spotify.client");
    raiser.answer({});
    EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::failed("Permission denied now"));
    EXPECT_EQ(logged("ERRO abrir app falhou: Permission denied now"), 1u);
}

TEST_F(MusicAppOpenerTest, NothingStartsWithoutASoundEntry) {
    // Each case pairs an entry's text with a fragment of the reason logged for rejecting it.
    struct Case {
        const char* what;
        std::string text;
        const char* logs;
    };
    const Case cases[] = {
        {"malformed", "[Desktop Entry]\nType=Application\nExec=\"spotify\n", "Exec malformado"},
        {"no group", "Type=Application\nExec=spotify\n", "sem grupo [Desktop Entry]"},
        {"hidden", "[Desktop Entry]\nType=Application\nHidden=true\nExec=spotify\n", "entrada oculta"},
        {"program missing", "[Desktop Entry]\nType=Application\nExec=nosuchplayer\n",
         "programa nosuchplayer não encontrado"},
        {"relative path", "[Desktop Entry]\nType=Application\nExec=bin/spotify\n", "programa bin/spotify"},
        {"unknown field code", "[Desktop Entry]\nType=Application\nExec=spotify %z\n", "Exec malformado"},
    };
    for (const Case& c : cases) {
        entry("home-apps", "spotify", c.text);
        open("com.spotify.client");
        raiser.answer({});
        // Any rejected entry ends as not found, with the method left as running-app activation
        // because no launch began.
        EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::failed("app não encontrado")) << c.what;
        EXPECT_EQ(opener->lastRecord()->method, CoverOpenMethod::runningActivate) << c.what;
        EXPECT_GE(logged(c.logs), 1u) << c.what;
    }
    // Besides each specific reason, the generic not-found line appears once per click.
    EXPECT_EQ(logged("[musica] abrir app: não achei o app com.spotify.client"), std::size(cases));
    EXPECT_TRUE(launcher.launches.empty());
    EXPECT_EQ(done, static_cast<int>(std::size(cases)));
}

TEST_F(MusicAppOpenerTest, AnIdFromOutsideNeverNamesAnotherFile) {
    entry("home-apps", "evil", "[Desktop Entry]\nType=Application\nExec=spotify\n");
    // Ids with a path separator, a leading dot or a space are refused before any file name is
    // built from them, while the plain id evil is found.
    for (const char* id : {"../home-apps/evil", "evil/../../x", ".hidden", "a b"}) {
        EXPECT_FALSE(opener->findLaunch(id).hasValue()) << id;
    }
    EXPECT_TRUE(opener->findLaunch("evil").hasValue());
    // perform refuses the same way, so no launch follows the empty reply.
    open("../home-apps/evil");
    raiser.answer({});
    EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::failed("app não encontrado"));
    EXPECT_TRUE(launcher.launches.empty());
}

TEST_F(MusicAppOpenerTest, NoneIsOnlyRecordedAndSafariHasNoTabHere) {
    // The none action records a failure with method none and never runs the completion.
    opener->perform(MusicOpenAction::none(), [this] { ++done; });
    EXPECT_EQ(done, 0);
    EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::failed("sem fonte"));
    EXPECT_EQ(opener->lastRecord()->method, CoverOpenMethod::none);

    // The browser is not running, so no tab script is sent and the click goes straight to the
    // raiser.
    opener->perform(MusicOpenAction::focusSafariTab(3, 2), [this] { ++done; });
    EXPECT_EQ(logged("clique na capa: trazendo a aba do Safari"), 1u);
    EXPECT_TRUE(appleEvents.scripts.empty()) << "Safari does not run: no tab script";
    raiser.answer({});
    EXPECT_EQ(line(),
              "Capa (último clique): 09:05:03 · com.apple.Safari · Safari (aba via AppleScript) · Kelo ativo · erro: "
              "app não encontrado");
    EXPECT_EQ(done, 1);

    // Were Safari running with Automation allowed, the tab is focused first.
    running.insert("com.apple.Safari");
    appleEvents.cached.insert_or_assign("com.apple.Safari", AutomationState::allowed());
    opener->perform(MusicOpenAction::focusSafariTab(3, 2), [this] { ++done; });
    ASSERT_EQ(appleEvents.scripts.size(), 1u);
    // A failing script is logged with its error code, and the raiser is still asked to bring the
    // app forward; the method stays the tab one.
    appleEvents.answerScript("", AppleScriptRunner::Outcome::failure(-1728, "no tab"));
    EXPECT_EQ(logged("abrir aba do Safari falhou (-1728); só ativando o Safari"), 1u);
    raiser.answer({RaisingOutcome::Kind::raised, std::nullopt});
    EXPECT_EQ(opener->lastRecord()->method, CoverOpenMethod::safariTab);
    EXPECT_EQ(done, 2);
}

TEST_F(MusicAppOpenerTest, ALaterClickTakesTheResultOfAnEarlierOne) {
    // Two clicks before any reply: the one reply completes one click and fills the later click's
    // record.
    open("com.spotify.client");
    open("org.videolan.vlc");
    raiser.answer({RaisingOutcome::Kind::raised, std::nullopt});  // Spotify's answer
    EXPECT_EQ(opener->lastRecord()->bundleID, "org.videolan.vlc");
    EXPECT_EQ(opener->lastRecord()->result, CoverOpenResult::ok());
    EXPECT_EQ(done, 1);
    // With a click still pending, the reply arriving after the opener is destroyed must run no
    // completion.
    opener.reset();
    raiser.answer({});  // the opener is gone
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace kelo
