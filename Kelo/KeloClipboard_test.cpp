// The real `kelo` records what other programs copy. It runs on the test's X
// server in private folders without a session bus, so it has no keyring: the
// history stays in memory and nothing of it may reach the disk.
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

namespace {

class KeloClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("KELO_X11_MISSING")) GTEST_SKIP() << std::getenv("KELO_X11_MISSING");
        ASSERT_TRUE(session_.isValid());
        // A returning user who has switched the history on.
        const QString folder = QString::fromStdString((session_.config() / "Kelo").string());
        QDir().mkpath(folder);
        QFile defaults(folder + "/defaults.json");
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write(R"({"format":"kelo.defaults","version":1,"values":{)"
                       R"("kelo.shell.onboardingDone":{"bool":true},"kelo.clipboard.recording":{"bool":true}}})");
        defaults.close();
        QProcessEnvironment env = session_.childEnvironment();
        env.insert("KELO_SYSTEM_LOG", "stderr");
        env.insert("QT_QPA_PLATFORM", "xcb");
        kelo_.setProcessEnvironment(env);
        kelo_.start(KELO_BINARY, {});
        ASSERT_TRUE(kelo_.waitForStarted(10000));
        ASSERT_TRUE(waitFor("[clipboard] info: módulo ligado (gravação: sim)", 30000)) << output_.toStdString();
    }
    void TearDown() override {
        for (QProcess* p : {&peer_, &kelo_}) {
            if (p->state() == QProcess::NotRunning) continue;
            ::kill(static_cast<pid_t>(p->processId()), SIGTERM);
            p->waitForFinished(20000);
        }
    }

    bool waitFor(const QByteArray& wanted, int ms, int occurrences = 1) {
        QElapsedTimer timer;
        timer.start();
        while (output_.count(wanted) < occurrences && timer.elapsed() < ms) {
            kelo_.waitForReadyRead(50);
            output_ += kelo_.readAllStandardError();
            if (kelo_.state() == QProcess::NotRunning) break;
        }
        return output_.count(wanted) >= occurrences;
    }

    void xclipCopy(const QByteArray& text) {
        QProcess xclip;
        xclip.start("xclip", {"-selection", "clipboard", "-i"});
        ASSERT_TRUE(xclip.waitForStarted(5000));
        xclip.write(text);
        xclip.closeWriteChannel();
        ASSERT_TRUE(xclip.waitForFinished(5000));
    }

    kelo::testing::PrivateSession session_;
    QProcess kelo_;
    QProcess peer_;
    QByteArray output_;
};

TEST_F(KeloClipboardTest, CopiesAreRecordedSecretsAreNotAndWithoutAKeyringNothingIsWritten) {
    EXPECT_TRUE(output_.contains("[clipboard] info: sem chave: chaveiro (Secret Service) recusou: sem serviço"))
        << output_.toStdString();
    const QByteArray recorded = "[clipboard] info: item gravado (texto, origem copy)";
    xclipCopy("abc");
    ASSERT_TRUE(waitFor(recorded, 10000)) << output_.toStdString();

    // A copy that carries the password-manager hint is not recorded; the copy after it is.
    peer_.start(KELO_CLIPBOARD_PEER, {"own", "text/plain=s3nh4", "x-kde-passwordManagerHint=secret"});
    ASSERT_TRUE(peer_.waitForStarted(5000));
    ASSERT_TRUE(peer_.waitForReadyRead(10000));
    EXPECT_EQ(peer_.readLine().trimmed(), "owned");
    // Kelo reads a copy when it looks, so the next copy waits until it has looked at this one.
    kelo::testing::processEventsFor(500);
    xclipCopy("depois");
    ASSERT_TRUE(waitFor(recorded, 10000, 2)) << output_.toStdString();
    kelo::testing::processEventsFor(300);
    output_ += kelo_.readAllStandardError();
    EXPECT_EQ(output_.count(recorded), 2) << output_.toStdString();

    // A copy right before a logout: the stop steps run; memory only, so nothing is on disk.
    xclipCopy("último");
    ::kill(static_cast<pid_t>(kelo_.processId()), SIGTERM);
    ASSERT_TRUE(kelo_.waitForFinished(20000));
    output_ += kelo_.readAllStandardError();
    EXPECT_EQ(kelo_.exitCode(), 0) << output_.toStdString();
    EXPECT_TRUE(output_.contains("[app] info: Kelo encerrado")) << output_.toStdString();
    EXPECT_FALSE(std::filesystem::exists(session_.data() / "Kelo" / "Clipboard" / "history.enc"));
}

}  // namespace
