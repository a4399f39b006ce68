// The Feedback tab of the default build, which has no feedback address: in
// this process (the page the program builds, over a transport that records
// every request) and as the real `kelo`, whose requests go to a proxy that
// records them. Either way nothing is sent.
#include "core/support/ScriptedHTTPLoader.hpp"
#include "Kelo/app/BuildInfo.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/settings/FeedbackSettingsSection.hpp"
#include "Kelo/settings/SettingsView.hpp"
#include "Kelo/settings/SettingsWindowController.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/KeloProgram.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <csignal>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace kelo {
namespace {

// Reads only the first character, so it is true exactly when the build's feedback address is an
// empty C string; both tests skip otherwise, since they assert that nothing gets sent.
bool buildHasNoFeedbackAddress() {
    return *BuildInfo::feedbackAddress == '\0';
}

// The folder is made first because QImage::save does not create missing folders; a failed save is
// only an EXPECT, so the test goes on.
void saveFeedbackArtifact(const QImage& image, const QString& name) {
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + "/" + name + ".png"));
}

TEST(KeloFeedbackTest, TheTabOfABuildWithoutAnAddressNamesTheContactAndSendsNothing) {
    KELO_REQUIRE_X11();
    if (!buildHasNoFeedbackAddress()) GTEST_SKIP() << "this build has a feedback address";
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    // The loader answers 201, so a request would succeed. A send attempt can therefore only show
    // up in requestCount, never as an error on the form.
    auto http = std::make_shared<ScriptedHTTPLoader>();
    http->reply(201);
    auto app = std::make_unique<KeloApplication>(KeloApplicationInputs{AppPaths::userFolders(), nullptr, http});
    app->launchSoon();
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
    // The tab is chosen before the window opens, so the window comes up already on Feedback.
    app->delegate().settingsNavigation().setTab(SettingsTab::feedback);
    app->delegate().openSettings();
    FeedbackSettingsSection* form = nullptr;
    // The controller and its window may not exist yet right after openSettings, so each poll looks
    // them up again and null-checks every step before searching for the form.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            SettingsWindowController* controller = app->delegate().settingsController();
            QWidget* window = controller ? controller->window() : nullptr;
            form = window ? window->findChild<FeedbackSettingsSection*>() : nullptr;
            return form && form->isVisible();
        },
        5000));
    EXPECT_EQ(form->statusLabel()->text().toStdString(),
              FeedbackSettingsSection::noAddressText(BuildInfo::feedbackContact));
    EXPECT_NE(form->attachmentsLabel()->text().indexOf(" e Linux "), -1);
    QTest::keyClicks(form->editor(), "Uma ideia para o Kelo.");
    // The button stays disabled even with text typed, because the build has no address to send to.
    EXPECT_FALSE(form->sendButton()->isEnabled());
    // Ctrl+Return is the keyboard path to sending, which does not go through the disabled button;
    // after 200 ms there must still be no request and the form must stay idle.
    QTest::keyClick(form->editor(), Qt::Key_Return, Qt::ControlModifier);
    testing::processEventsFor(200);
    EXPECT_EQ(http->requestCount(), 0u);
    EXPECT_EQ(form->phase(), FeedbackSettingsSection::Phase::idle);
    app.reset();
    // Lets events queued by the teardown run while the private session, declared earlier and
    // destroyed later, still exists.
    testing::processEventsFor(100);
}

// The real program: the hot key, the gear, a search for "feedback", a message and Ctrl+Return.
TEST(KeloFeedbackTest, TheRealKeloSendsNoFeedbackWithoutAnAddress) {
    KELO_REQUIRE_X11();
    if (!buildHasNoFeedbackAddress()) GTEST_SKIP() << "this build has a feedback address";
    testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    ASSERT_FALSE(testing::writeReturningUserDefaults(session).isEmpty());

    // Every request of the program goes to this proxy, which records it and refuses it.
    testing::LoopbackHTTPServer proxy;
    ASSERT_TRUE(proxy.isListening());
    // Any request that does reach the proxy is refused with 403, so the program never sees a
    // success.
    proxy.setHandler([](const testing::LoopbackHTTPServer::Request&) {
        return testing::LoopbackHTTPServer::Reply::text(403, "recusado");
    });
    QProcessEnvironment env = testing::programEnvironment(session);
    // Every common proxy variable points at the recorder, and the no_proxy lists are removed so
    // that no host bypasses it.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "ALL_PROXY"}) {
        env.insert(name, QString::fromStdString(proxy.url()));
    }
    env.remove("no_proxy");
    env.remove("NO_PROXY");

    QProcess kelo;
    QByteArray output;
    // All waits share one output buffer, which the failure messages print in full.
    const auto waitForLine = [&](const QByteArray& line, int ms) {
        return testing::waitForOutput(kelo, output, line, ms);
    };
    kelo.setProcessEnvironment(env);
    testing::xdotool({"mousemove", "960", "700"});
    kelo.start(KELO_BINARY, {});
    ASSERT_TRUE(kelo.waitForStarted(10000));
    // The hot key is sent only after this line appears; the 30 s limit covers a slow start.
    ASSERT_TRUE(waitForLine("reancorado: tela", 30000)) << output.toStdString();

    // The panel, then its gear: the settings window on its first tab.
    testing::xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(waitForLine("[casca] info: painel aberto (atalho)", 5000)) << output.toStdString();
    const QRect panel = testing::settledKeloPanel();
    // A width above 400 is the test's sign that the panel has expanded rather than staying
    // collapsed.
    ASSERT_GT(panel.width(), 400) << "the panel is open";
    testing::xdotool(
        {"mousemove", QString::number(panel.right() - 41), QString::number(panel.top() + 52), "click", "1"});
    QString window;
    // Searches every poll for a visible window named exactly "Ajustes do Kelo" (the pattern is
    // anchored) and takes the first id printed; empty output means it is not mapped yet.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            const testing::HelperRun found =
                testing::runServing("xdotool", {"search", "--onlyvisible", "--name", "^Ajustes do Kelo$"});
            window = QString::fromUtf8(found.output.split('\n').value(0).trimmed());
            return !window.isEmpty();
        },
        5000))
        << output.toStdString();
    // The window gets 500 ms to settle before its geometry is read.
    testing::processEventsFor(500);
    const QString info = QString::fromUtf8(testing::runServing("xwininfo", {"-id", window}).output);
    // Pulls the integer after a label in xwininfo's output; a missing label yields an empty
    // capture, which toInt turns into 0.
    const auto number = [&](const char* label) {
        return QRegularExpression(QString(label) + R"(:\s+(-?\d+))").match(info).captured(1).toInt();
    };
    const QRect frame(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"),
                      number("Height"));

    // The search leads to the Feedback tab; then the message and the send chord.
    testing::xdotool({"mousemove", QString::number(frame.x() + 100), QString::number(frame.y() + 27), "click", "1"});
    testing::xdotool({"type", "--delay", "40", "feedback"});
    // The 400 ms pause lets the search results form before Return picks one.
    testing::processEventsFor(400);
    testing::xdotool({"key", "Return"});
    testing::processEventsFor(800);
    // The editor: the first field of the card under the page's title.
    testing::xdotool({"mousemove", QString::number(frame.x() + 400), QString::number(frame.y() + 150), "click", "1"});
    testing::xdotool({"type", "--delay", "20", "Uma ideia para o Kelo."});
    testing::xdotool({"key", "ctrl+Return"});
    testing::processEventsFor(1500);
    // The screenshot is saved before the checks, so it exists even when they fail.
    saveFeedbackArtifact(testing::screenArea(frame), "blackbox-feedback");

    EXPECT_EQ(proxy.requestCount(), 0u);
    // A connection count of zero shows the program did not even open a socket to the proxy, which
    // is stronger than no finished request.
    EXPECT_EQ(proxy.connectionCount(), 0u);
    EXPECT_FALSE(output.contains("[feedback]")) << output.toStdString();
    // Still running means the send chord did not crash the program; stopProgram then ends it.
    EXPECT_EQ(kelo.state(), QProcess::Running);
    testing::stopProgram(kelo);
}

}  // namespace
}  // namespace kelo
