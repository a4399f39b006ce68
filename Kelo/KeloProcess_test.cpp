// Starts the real `kelo` on the test's X server (with openbox) and stops it as a
// logout would, with SIGTERM.
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/KeloProgram.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QWidget>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using kelo::testing::waitForOutput;

QByteArray run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(5000);
    return process.readAllStandardOutput();
}

// Whether Kelo shows a dialog window (the welcome alert) right now.
bool visibleKeloDialog() {
    const QList<QByteArray> windows = run("xdotool", {"search", "--classname", "^kelo$"}).split('\n');
    for (const QByteArray& id : windows) {
        if (id.trimmed().isEmpty()) continue;
        const QByteArray type = run("xprop", {"-id", id.trimmed(), "_NET_WM_WINDOW_TYPE"});
        const QByteArray state = run("xwininfo", {"-id", id.trimmed()});
        if (type.contains("_NET_WM_WINDOW_TYPE_DIALOG") && state.contains("IsViewable")) return true;
    }
    return false;
}

// The session's environment, with every request going to a proxy that
// refuses it (nothing reaches an outside service) and no desktop entries but
// the session's own (nothing is started).
QProcessEnvironment isolatedEnvironment(const kelo::testing::PrivateSession& session) {
    QProcessEnvironment env = kelo::testing::programEnvironment(session);
    for (const char* proxy : {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY"}) {
        env.insert(proxy, "http://127.0.0.1:9");
    }
    env.remove("no_proxy");
    env.remove("NO_PROXY");
    env.insert("XDG_DATA_DIRS", QString::fromStdString((session.data() / "system").string()));
    return env;
}

// Starts the real program in `env`; the caller checks that it started.
void startKelo(QProcess& kelo, const QProcessEnvironment& env) {
    kelo.setProcessEnvironment(env);
    kelo.start(KELO_BINARY, {});
    kelo.waitForStarted(10000);
}

TEST(KeloProcessTest, StartsLogsItsLaunchAndStopsCleanlyOnSigterm) {
    KELO_REQUIRE_X11();
    // Its own home, XDG folders and no session bus: the user's files and session stay out of reach.
    kelo::testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    QProcessEnvironment env = isolatedEnvironment(session);

    QProcess kelo;
    startKelo(kelo, env);
    ASSERT_EQ(kelo.state(), QProcess::Running);
    QByteArray output;
    ASSERT_TRUE(waitForOutput(kelo, output, "Kelo iniciado; Linux", 30000)) << output.toStdString();
    EXPECT_TRUE(output.contains("app.kelo[app] notice: Kelo launch v")) << output.toStdString();

    ::kill(static_cast<pid_t>(kelo.processId()), SIGTERM);
    ASSERT_TRUE(kelo::testing::finishServing(kelo, 30000)) << output.toStdString();
    output += kelo.readAllStandardError();
    EXPECT_EQ(kelo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelo.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("app.kelo[app] info: Kelo encerrando")) << output.toStdString();
    EXPECT_TRUE(output.contains("app.kelo[app] info: Kelo encerrado")) << output.toStdString();
    // The settings were written on the way out.
    EXPECT_TRUE(QFile::exists(QString::fromStdString((session.config() / "Kelo/defaults.json").string())));
}

// A first run shows the welcome 0.6 s after launch. It waits for nobody: the
// island opens on hover meanwhile and a logout (SIGTERM) ends Kelo through its
// stop steps.
TEST(KeloProcessTest, TheFirstRunsWelcomeBlocksNeitherTheIslandNorAQuit) {
    KELO_REQUIRE_X11();
    kelo::testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    QProcessEnvironment env = isolatedEnvironment(session);
    QProcess::execute("xdotool", {"mousemove", "960", "600"});

    QProcess kelo;
    startKelo(kelo, env);
    ASSERT_EQ(kelo.state(), QProcess::Running);
    QByteArray output;
    ASSERT_TRUE(waitForOutput(kelo, output, "reancorado: tela", 30000)) << output.toStdString();
    // The welcome is up: a mapped dialog window of Kelo's.
    QElapsedTimer shown;
    shown.start();
    bool welcome = false;
    while (!welcome && shown.elapsed() < 10000) {
        welcome = visibleKeloDialog();
        if (!welcome) kelo::testing::processEventsFor(100);
    }
    ASSERT_TRUE(welcome) << output.toStdString() << run("xwininfo", {"-root", "-tree"}).toStdString();

    kelo::testing::xdotool({"mousemove", "960", "2"});
    EXPECT_TRUE(waitForOutput(kelo, output, "[casca] info: painel aberto (hover)", 10000)) << output.toStdString();

    QElapsedTimer stopping;
    stopping.start();
    ::kill(static_cast<pid_t>(kelo.processId()), SIGTERM);
    ASSERT_TRUE(kelo::testing::finishServing(kelo, 10000)) << output.toStdString();
    output += kelo.readAllStandardError();
    EXPECT_EQ(kelo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(kelo.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("app.kelo[app] info: Kelo encerrado")) << output.toStdString();
    QProcess::execute("xdotool", {"mousemove", "960", "600"});
}

}  // namespace

namespace {

// The running program driven like a user: hover, leave, full screen, the hot key and Esc.
class KeloSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("KELO_X11_MISSING")) GTEST_SKIP() << std::getenv("KELO_X11_MISSING");
        ASSERT_TRUE(session_.isValid());
        // A returning user: the welcome was seen already.
        ASSERT_FALSE(kelo::testing::writeReturningUserDefaults(session_).isEmpty());
        kelo_.setProcessEnvironment(kelo::testing::programEnvironment(session_));
        xdotool("mousemove", {"960", "600"});
        kelo_.start(KELO_BINARY, {});
        ASSERT_TRUE(kelo_.waitForStarted(10000));
        ASSERT_TRUE(waitForLine("reancorado: tela", 30000)) << output_.toStdString();
    }
    void TearDown() override { kelo::testing::stopProgram(kelo_); }

    bool waitForLine(const QByteArray& line, int ms) { return kelo::testing::waitForOutput(kelo_, output_, line, ms); }
    static void xdotool(const QString& command, const QStringList& args) {
        kelo::testing::xdotool(QStringList{command} + args);
    }
    static QRect panelGeometry() { return kelo::testing::widestKeloWindow(); }
    static void pause(int ms) { kelo::testing::processEventsFor(ms); }
    qint64 since(const QByteArray& first, const QByteArray& second) const {
        return output_.indexOf(second, output_.indexOf(first));
    }

    kelo::testing::PrivateSession session_;
    QProcess kelo_;
    QByteArray output_;
};

TEST_F(KeloSessionTest, ASecondStartOpensTheFirstsPanelAndLeaves) {
    QProcess second;
    second.setProcessEnvironment(kelo_.processEnvironment());
    second.start(KELO_BINARY, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    const QByteArray secondOutput = second.readAllStandardError();
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << secondOutput.toStdString();
    EXPECT_TRUE(secondOutput.contains("outro Kelo já está aberto nesta sessão; o painel dele foi aberto"))
        << secondOutput.toStdString();
    EXPECT_FALSE(secondOutput.contains("Kelo iniciado")) << "the second start builds nothing";
    ASSERT_TRUE(waitForLine("[casca] info: painel aberto (atalho)", 5000)) << output_.toStdString();
    EXPECT_EQ(kelo_.state(), QProcess::Running);
}

TEST_F(KeloSessionTest, CtrlQInTheOpenPanelQuitsThroughTheStopSteps) {
    xdotool("key", {"ctrl+alt+super+space"});
    ASSERT_TRUE(waitForLine("[casca] info: painel aberto (atalho)", 5000)) << output_.toStdString();
    kelo::testing::processEventsFor(300);  // the panel takes the keyboard
    xdotool("key", {"ctrl+q"});
    ASSERT_TRUE(kelo::testing::finishServing(kelo_, 10000)) << output_.toStdString();
    output_ += kelo_.readAllStandardError();
    EXPECT_EQ(kelo_.exitCode(), 0);
    EXPECT_TRUE(output_.contains("app.kelo[app] info: Kelo encerrado")) << output_.toStdString();
}

TEST_F(KeloSessionTest, HoverOpensAndLeavingClosesAfterTheDelay) {
    xdotool("mousemove", {"960", "2"});
    ASSERT_TRUE(waitForLine("[casca] info: painel aberto (hover)", 5000)) << output_.toStdString();
    QElapsedTimer left;
    xdotool("mousemove", {"960", "800"});
    left.start();
    ASSERT_TRUE(waitForLine("[casca] info: painel fechado (mouse saiu)", 5000)) << output_.toStdString();
    EXPECT_GE(left.elapsed(), 350);  // 0.4 s for a notch, give or take the event delivery
}

TEST_F(KeloSessionTest, AFullScreenWindowHidesTheIsland) {
    QWidget fullScreen;
    fullScreen.setWindowTitle("janela em tela cheia");
    fullScreen.showFullScreen();
    fullScreen.activateWindow();
    // Sampled every 1.5 s, and 0.6 s after an activation.
    ASSERT_TRUE(waitForLine("[casca] info: telas em tela cheia: 1", 4000)) << output_.toStdString();
    fullScreen.showNormal();
    fullScreen.hide();
    ASSERT_TRUE(waitForLine("[casca] info: telas em tela cheia: 0", 4000)) << output_.toStdString();
}

TEST_F(KeloSessionTest, TheHotKeyOpensWithTheKeyboardAndEscGivesFocusBack) {
    QWidget window;
    window.setWindowTitle("editor");
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(kelo::testing::processEventsUntil([&] { return window.isActiveWindow(); }, 3000));

    xdotool("key", {"ctrl+alt+super+space"});
    ASSERT_TRUE(waitForLine("[casca] info: painel aberto (atalho)", 5000)) << output_.toStdString();
    EXPECT_TRUE(kelo::testing::processEventsUntil([&] { return !window.isActiveWindow(); },
                                                  2000));  // the panel has the keyboard

    xdotool("key", {"Escape"});
    ASSERT_TRUE(waitForLine("[casca] info: painel fechado (Esc)", 5000)) << output_.toStdString();
    EXPECT_TRUE(kelo::testing::processEventsUntil([&] { return window.isActiveWindow(); }, 3000));  // focus went back
}

TEST_F(KeloSessionTest, ANoteTypedInTheTabIsOnDiskNamedAfterItsTitleAfterSigterm) {
    xdotool("key", {"ctrl+alt+super+space"});
    ASSERT_TRUE(waitForLine("[casca] info: painel aberto (atalho)", 5000)) << output_.toStdString();
    pause(400);
    xdotool("key", {"ctrl+4"});
    pause(800);
    // The new-note button, at its place in the default panel (beside the search box).
    const QRect panel = panelGeometry();
    ASSERT_GT(panel.width(), 400) << "the panel is open";
    xdotool("mousemove", {QString::number(panel.x() + 213), QString::number(panel.y() + 104)});
    xdotool("click", {"1"});
    pause(500);
    xdotool("type", {"--delay", "30", "# Compras"});
    xdotool("key", {"Return"});
    xdotool("type", {"--delay", "30", "leite"});
    // Well within the 0.8 s autosave: only the commit at quit can have written it.
    ::kill(static_cast<pid_t>(kelo_.processId()), SIGTERM);
    ASSERT_TRUE(kelo::testing::finishServing(kelo_, 20000));
    output_ += kelo_.readAllStandardError();
    EXPECT_EQ(kelo_.exitCode(), 0) << output_.toStdString();

    const QDir notes(QString::fromStdString((session_.data() / "Kelo/Notes").string()));
    QFile note(notes.filePath("Compras.md"));
    ASSERT_TRUE(note.open(QIODevice::ReadOnly)) << notes.entryList(QDir::Files).join(", ").toStdString();
    EXPECT_EQ(note.readAll(), "# Compras\nleite");
    EXPECT_FALSE(notes.exists("Nova nota.md"));
}

// A session bus that takes connections and never answers: Qt's connection
// and its accessibility bridge would wait for ever. The island still shows,
// opens on hover, and a logout still ends Kelo.
TEST(KeloProcessTest, ASessionBusThatNeverAnswersHoldsNeitherTheIslandNorAQuit) {
    KELO_REQUIRE_X11();
    kelo::testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    const std::string deaf = (session.data() / "deaf-bus").string();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", deaf.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 16), 0);  // never accepts; the kernel still completes connections
    QProcessEnvironment env = isolatedEnvironment(session);
    env.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString("unix:path=" + deaf));
    QProcess::execute("xdotool", {"mousemove", "960", "600"});

    QProcess kelo;
    startKelo(kelo, env);
    ASSERT_EQ(kelo.state(), QProcess::Running);
    QByteArray output;
    EXPECT_TRUE(waitForOutput(kelo, output, "o barramento de sessão não respondeu", 10000)) << output.toStdString();
    ASSERT_TRUE(waitForOutput(kelo, output, "Kelo iniciado; Linux", 30000)) << output.toStdString();
    kelo::testing::xdotool({"mousemove", "960", "2"});
    EXPECT_TRUE(waitForOutput(kelo, output, "[casca] info: painel aberto (hover)", 10000)) << output.toStdString();

    ::kill(static_cast<pid_t>(kelo.processId()), SIGTERM);
    ASSERT_TRUE(kelo::testing::finishServing(kelo, 10000)) << output.toStdString();
    output += kelo.readAllStandardError();
    EXPECT_EQ(kelo.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("app.kelo[app] info: Kelo encerrado")) << output.toStdString();
    ::close(listener);
    QProcess::execute("xdotool", {"mousemove", "960", "600"});
}

}  // namespace
