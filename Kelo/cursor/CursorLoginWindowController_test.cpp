/*
 * Tests the login window controller by running small shell scripts, written into a temporary
 * folder, as the login program. Main-thread callbacks are driven with a manual executor that
 * runUntil pumps. The controller cases cover what the program prints, closing a process that
 * ignores SIGTERM, programs that crash or cannot start, reopening, and the search done by
 * findProgram. A second fixture builds a CursorModel and a CursorLoginFlow over an in-memory
 * session store and a scripted HTTP loader. It checks that a printed value is stored and then
 * read, or refused by a locked or absent keyring.
 */
#include "Kelo/cursor/CursorLoginWindowController.hpp"

#include "core/cursor/CursorSessionStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/cursor/CursorLoginFlow.hpp"
#include "Kelo/cursor/CursorModel.hpp"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <thread>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The scripts print this as the session value; the tests then search the log text for it, to show
// that it is never written there.
constexpr std::string_view loginValue = "sess.ABC-123_xyz";
// The single scripted usage reply in the flow tests; requestCount shows whether it was ever asked
// for.
constexpr std::string_view loginUsageBody = R"({"membershipType":"pro"})";

// A stand-in login program: a shell script in a temporary folder.
class StandIns {
public:
    // Writes `body` under a #!/bin/sh line and returns the full path; executable=false leaves only
    // owner read and write, so the file exists but cannot run, as the not-executable and
    // findProgram cases need.
    std::string write(const std::string& name, const std::string& body, bool executable = true) {
        const fs::path path = fs::path(dir_.path().toStdString()) / name;
        // The temporary stream is flushed and closed at the end of this statement, before the
        // permissions are set.
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return path.string();
    }
    std::string folder() const { return dir_.path().toStdString(); }

private:
    // QTemporaryDir removes the folder and its files when it is destroyed, so each fixture starts
    // from an empty folder.
    QTemporaryDir dir_;
};

// Signal 0 sends nothing and only checks the pid; kill returns nonzero once no such process is
// left to signal.
bool processGone(pid_t pid) {
    return ::kill(pid, 0) != 0;
}

class CursorLoginWindowControllerTest : public ::testing::Test {
protected:
    // A grace of 0.2 seconds keeps the SIGKILL case short; both callbacks only record, so tests
    // count the cookies and the onClosed calls.
    std::unique_ptr<CursorLoginWindowController> make(std::string executable) {
        return std::make_unique<CursorLoginWindowController>(
            CursorLoginWindowController::Program{std::move(executable), {}, 0.2}, main, log,
            [this](std::string v) { cookies.push_back(std::move(v)); }, [this] { ++closed; });
    }

    std::string logText() const {
        std::string text;
        for (const auto& line : log.lines()) text += line + "\n";
        return text;
    }

    StandIns programs;
    ManualMainExecutor main;
    DiagnosticsLog log{200, 30};
    std::vector<std::string> cookies;
    int closed = 0;
};

TEST_F(CursorLoginWindowControllerTest, WhatTheProgramPrintsBeforeTheUserClosesIt) {
    // A 9000-byte line is past the cap, so the case expects no cookie and a log entry that gives
    // only its length.
    const std::string big(9000, 'a');
    struct Case {
        const char* name;
        std::string output;
        std::vector<std::string> cookies;
        const char* logged;
    };
    // The byte counts in the expected log text are line lengths without the newline: "not a
    // session value" is 19 bytes, and "second.value" is 12. The second value is dropped because
    // only the first line counts.
    const Case cases[] = {
        {"one-line", std::string(loginValue) + "\n", {std::string(loginValue)}, "janela de login fechada"},
        {"no-line-end", std::string(loginValue), {std::string(loginValue)}, "janela de login fechada"},
        {"garbage", "not a session value\n", {}, "linha inválida ignorada (19 bytes)"},
        {"several-lines", "first.value\nsecond.value\n", {"first.value"}, "linha a mais ignorada (12 bytes)"},
        {"over-the-cap", big + "\n", {}, "linha longa demais ignorada (9000 bytes)"},
        {"nothing", "", {}, "janela de login fechada"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cookies.clear();
        closed = 0;
        log.clear();
        // The output goes into a file that the script cats, so the exact bytes reach stdout
        // without shell quoting, including a missing newline; the binary stream truncates what
        // write() put there.
        const std::string out = programs.write(c.name + std::string(".txt"), "");
        { std::ofstream(out, std::ios::binary) << c.output; }
        // The stderr line checks that standard error is read and kept out of the log.
        auto window = make(programs.write(c.name, "cat '" + out + "'; echo engine noise >&2"));
        ASSERT_TRUE(window->show());
        EXPECT_TRUE(window->isOpen());
        // The script ends once cat finishes, so onClosed arrives; runPending then runs any job
        // posted after it, so the counts are final.
        ASSERT_TRUE(main.runUntil([&] { return closed > 0; }, 20s));
        main.runPending();
        EXPECT_EQ(cookies, c.cookies);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(window->isOpen());
        // A clean exit 0 is not a failure, even when no valid value came out.
        EXPECT_FALSE(window->failed());
        const std::string text = logText();
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        // The log never holds what the program printed.
        EXPECT_EQ(text.find("value"), std::string::npos) << text;
        EXPECT_EQ(text.find(loginValue), std::string::npos) << text;
        // Neither the long line nor the stderr text reaches the log.
        EXPECT_EQ(text.find("aaaa"), std::string::npos);
        EXPECT_EQ(text.find("noise"), std::string::npos);
    }
}

TEST_F(CursorLoginWindowControllerTest, CloseAndWipeEndsTheProgramWithoutOnClosed) {
    // Prints the session, then stays open like the real window; it ignores
    // SIGTERM, so only the SIGKILL after the grace ends it.
    const std::string pidFile = programs.folder() + "/pid";
    // The script writes its own pid ($$) first, so processGone can confirm that the SIGKILL after
    // the 0.2 s grace ended it; the sleep loop keeps it running.
    auto window = make(programs.write("stays", "echo $$ > '" + pidFile + "'\ntrap '' TERM\necho " +
                                                   std::string(loginValue) + "\nwhile true; do sleep 0.05; done"));
    ASSERT_TRUE(window->show());
    // The wait is on the cookie, not on onClosed, since this script never exits by itself.
    ASSERT_TRUE(main.runUntil([&] { return !cookies.empty(); }, 20s));
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    EXPECT_EQ(cookies, std::vector<std::string>{std::string(loginValue)});
    window->closeAndWipe();
    EXPECT_FALSE(window->isOpen());
    window->closeAndWipe();  // twice is nothing
    EXPECT_TRUE(main.runUntil([&] { return processGone(pid); }, 20s));
    main.runPending();
    // Neither onClosed nor a second cookie arrives, even from jobs already posted and run by
    // runPending here.
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(cookies.size(), 1u);
}

TEST_F(CursorLoginWindowControllerTest, AProgramThatCrashesOrCannotStartEndsInError) {
    // Nonzero exit, death by SIGSEGV, a path with no file, a file without execute permission, and
    // an empty path meaning not found: each must give exactly one onClosed with failed() true.
    const std::pair<const char*, std::string> cases[] = {
        {"exit-status", programs.write("fails", "exit 3")},
        {"signal", programs.write("crashes", "kill -SEGV $$")},
        {"missing", programs.folder() + "/not-there"},
        {"not-executable", programs.write("plain", "exit 0", false)},
        {"not-found", ""},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        closed = 0;
        auto window = make(path);
        // The result is not checked: show returns false for the cases that cannot start, yet
        // onClosed still comes through the main executor.
        window->show();
        ASSERT_TRUE(main.runUntil([&] { return closed > 0; }, 20s));
        main.runPending();
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(window->failed());
        EXPECT_FALSE(window->isOpen());
        EXPECT_TRUE(cookies.empty());
    }
}

TEST_F(CursorLoginWindowControllerTest, ShowAgainAfterTheWindowClosed) {
    // echo prints and exits, so each show gives one cookie and one onClosed; the second show works
    // only because the first window had already ended.
    auto window = make(programs.write("quick", "echo " + std::string(loginValue)));
    ASSERT_TRUE(window->show());
    ASSERT_TRUE(main.runUntil([&] { return closed == 1; }, 20s));
    ASSERT_TRUE(window->show());
    ASSERT_TRUE(main.runUntil([&] { return closed == 2; }, 20s));
    // One value a window.
    EXPECT_EQ(cookies.size(), 2u);
}

// The first folder holds a file of the right name without execute permission and is skipped; the
// empty and relative folders are rejected, and an empty list finds nothing.
TEST(CursorLoginProgramTest, FoundOnlyExecutableInAnAbsoluteFolder) {
    StandIns first;
    StandIns second;
    const std::string name = CursorLoginWindowController::programName;
    first.write(name, "exit 0", false);
    const std::string found = second.write(name, "exit 0");
    EXPECT_EQ(CursorLoginWindowController::findProgram({first.folder(), second.folder()}), found);
    EXPECT_EQ(CursorLoginWindowController::findProgram({first.folder()}), std::nullopt);
    EXPECT_EQ(CursorLoginWindowController::findProgram({"", "relative/bin"}), std::nullopt);
    EXPECT_EQ(CursorLoginWindowController::findProgram({}), std::nullopt);
}

// The flow over an in-memory keyring, a model and a stand-in login program.
class CursorLoginFlowTest : public ::testing::Test {
protected:
    // The model gets only in-memory or manual parts; settle at the end lets the constructor's
    // session lookup publish before the test looks.
    void make(std::string executable) {
        CursorModel::Environment env;
        env.defaults = &defaults;
        env.sessions = sessions;
        env.http = http;
        env.scheduler = &scheduler;
        env.main = &main;
        env.log = &log;
        model = std::make_unique<CursorModel>(std::move(env));
        model->setSettings({true, 1, 0});
        flow = std::make_unique<CursorLoginFlow>(
            *model, sessions, CursorLoginWindowController::Program{std::move(executable), {}, 0.2}, main, log);
        settle();
    }
    // The empty sync job waits for queued keyring and HTTP work ahead of it. The loop repeats
    // because a main job can queue more io work, as a refresh does with a lookup and then a fetch.
    void settle() {
        do {
            model->ioQueue().sync([] {});
        } while (main.runPending() > 0);
    }
    // The flow goes first, then the model, while the executors, store and log they use still
    // exist.
    ~CursorLoginFlowTest() override {
        flow.reset();
        model.reset();
    }

    StandIns programs;
    MemoryDefaults defaults;
    std::shared_ptr<MemoryCursorSessionStore> sessions = std::make_shared<MemoryCursorSessionStore>();
    std::shared_ptr<ScriptedHTTPLoader> http = std::make_shared<ScriptedHTTPLoader>();
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log{200, 30};
    std::unique_ptr<CursorModel> model;
    std::unique_ptr<CursorLoginFlow> flow;
};

TEST_F(CursorLoginFlowTest, TheValueIsStoredThenReadAndTheWindowCloses) {
    // exec sleep 60 keeps the program running after printing, so the wait on isWindowOpen below
    // ending within 20 s shows the flow closed the window itself.
    make(programs.write("login", "echo " + std::string(loginValue) + "\nexec sleep 60"));
    EXPECT_FALSE(model->hasCookie());
    // requestCount 1 then shows that the stored value was read back and used for exactly one
    // reading.
    http->reply(200, loginUsageBody);
    flow->openLoginWindow();
    EXPECT_TRUE(flow->isWindowOpen());
    EXPECT_EQ(flow->status(), CursorLoginFlow::openText);
    ASSERT_TRUE(main.runUntil([&] { return !flow->isWindowOpen(); }, 20s));
    settle();
    EXPECT_EQ(sessions->secret(), Bytes(loginValue.begin(), loginValue.end()));
    EXPECT_EQ(flow->status(), CursorLoginFlow::storedText);
    EXPECT_TRUE(model->hasCookie());
    EXPECT_EQ(http->requestCount(), 1u);
    EXPECT_EQ(model->phase(), CursorUsagePhase::ready);
}

TEST_F(CursorLoginFlowTest, ALockedOrMissingKeyringKeepsNothing) {
    const std::pair<MemoryCursorSessionStore::State, const char*> cases[] = {
        {MemoryCursorSessionStore::State::locked, CursorLoginFlow::lockedText},
        {MemoryCursorSessionStore::State::unavailable, CursorLoginFlow::noKeyringText},
    };
    for (const auto& [state, text] : cases) {
        SCOPED_TRACE(text);
        // The old flow refers to the model that make is about to replace, so it is dropped first.
        flow.reset();
        make(programs.write("login", "echo " + std::string(loginValue) + "\nexec sleep 60"));
        // Set after make, so the constructor's lookup saw a normal store and only the save meets
        // the locked or missing keyring.
        sessions->setState(state);
        flow->openLoginWindow();
        ASSERT_TRUE(main.runUntil([&] { return !flow->isWindowOpen(); }, 20s));
        settle();
        EXPECT_EQ(flow->status(), text);
        EXPECT_EQ(sessions->secret(), std::nullopt);
        EXPECT_FALSE(model->hasCookie());
        EXPECT_EQ(http->requestCount(), 0u);
    }
}

TEST_F(CursorLoginFlowTest, AWindowThatCannotOpenSaysSo) {
    // With an empty path the status is couldNotOpenText at once and stays so after settle, so the
    // later onClosed does not overwrite it.
    make("");
    flow->openLoginWindow();
    EXPECT_EQ(flow->status(), CursorLoginFlow::couldNotOpenText);
    settle();
    EXPECT_EQ(flow->status(), CursorLoginFlow::couldNotOpenText);
    EXPECT_FALSE(flow->isWindowOpen());

    flow.reset();
    // A crashing program starts, so the status is first openText and turns into couldNotOpenText
    // only when the window ends in error.
    make(programs.write("crash", "kill -SEGV $$"));
    flow->openLoginWindow();
    EXPECT_EQ(flow->status(), CursorLoginFlow::openText);
    ASSERT_TRUE(main.runUntil([&] { return !flow->isWindowOpen(); }, 20s));
    EXPECT_EQ(flow->status(), CursorLoginFlow::couldNotOpenText);
    EXPECT_EQ(sessions->secret(), std::nullopt);
}

TEST_F(CursorLoginFlowTest, DeletingTheSessionForgetsIt) {
    // Stored before make, so the constructor's lookup finds it and hasCookie is true without any
    // refresh.
    sessions->setValue(loginValue);
    make("");
    EXPECT_TRUE(model->hasCookie());
    flow->deleteSession();
    settle();
    EXPECT_EQ(sessions->secret(), std::nullopt);
    EXPECT_FALSE(model->hasCookie());
    EXPECT_EQ(flow->status(), CursorLoginFlow::deletedText);
    EXPECT_EQ(model->phase(), CursorUsagePhase::needsLogin);
}

}  // namespace
}  // namespace kelo
