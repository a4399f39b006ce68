// The real `kelo` records what other programs copy. It runs on the test's X
// server in private folders: without a session bus it has no keyring, so the
// history stays in memory and nothing of it may reach the disk; on a private
// bus with an unlocked gnome-keyring it keeps the history encrypted, and
// Debian's python3 opens it with the key another client reads from the keyring.
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateKeyring.hpp"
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
        writeDefaults();
        start();
    }

    // Kelo's environment: the private session, and the keyring's bus when the test has one.
    virtual QProcessEnvironment environment() {
        QProcessEnvironment env = session_.childEnvironment();
        env.insert("KELO_SYSTEM_LOG", "stderr");
        env.insert("QT_QPA_PLATFORM", "xcb");
        return env;
    }

    void writeDefaults() {
        // A returning user who has switched the history on.
        const QString folder = QString::fromStdString((session_.config() / "Kelo").string());
        QDir().mkpath(folder);
        QFile defaults(folder + "/defaults.json");
        ASSERT_TRUE(defaults.open(QIODevice::WriteOnly));
        defaults.write(R"({"format":"kelo.defaults","version":1,"values":{)"
                       R"("kelo.shell.onboardingDone":{"bool":true},"kelo.clipboard.recording":{"bool":true}}})");
        defaults.close();
    }

    void start() {
        output_.clear();
        kelo_.setProcessEnvironment(environment());
        kelo_.start(KELO_BINARY, {});
        ASSERT_TRUE(kelo_.waitForStarted(10000));
        ASSERT_TRUE(waitFor("[clipboard] info: módulo ligado (gravação: sim)", 30000)) << output_.toStdString();
    }

    // Ends Kelo as a logout does; true when it went through its stop steps.
    bool stop() {
        ::kill(static_cast<pid_t>(kelo_.processId()), SIGTERM);
        if (!kelo::testing::finishServing(kelo_, 20000)) return false;
        output_ += kelo_.readAllStandardError();
        return kelo_.exitCode() == 0 && output_.contains("[app] info: Kelo encerrado");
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

    void xclipCopy(const QByteArray& text) { ASSERT_TRUE(kelo::testing::xclipCopy(text)); }

    kelo::testing::PrivateSession session_;
    QProcess kelo_;
    QProcess peer_;
    QByteArray output_;
};

TEST_F(KeloClipboardTest, CopiesAreRecordedSecretsAreNotAndWithoutAKeyringNothingIsWritten) {
    // The keyring is asked only once there is an entry to keep, never at start.
    const QByteArray noKey = "[clipboard] info: sem chave: chaveiro (Secret Service) recusou: sem serviço";
    EXPECT_FALSE(output_.contains(noKey)) << output_.toStdString();
    const QByteArray recorded = "[clipboard] info: item gravado (texto, origem copy)";
    xclipCopy("abc");
    ASSERT_TRUE(waitFor(recorded, 10000)) << output_.toStdString();
    ASSERT_TRUE(waitFor(noKey, 10000)) << output_.toStdString();

    // A copy that carries the password-manager hint is not recorded; the copy after it is.
    peer_.start(KELO_CLIPBOARD_PEER, {"own", "text/plain=s3nh4", "x-kde-passwordManagerHint=secret"});
    ASSERT_TRUE(peer_.waitForStarted(5000));
    ASSERT_TRUE(peer_.waitForReadyRead(10000));
    EXPECT_EQ(peer_.readLine().trimmed(), "owned");
    // Kelo reads a copy when it looks, so the next copy waits until it has read
    // this one's hint (a later look would find the next copy twice).
    bool hintRead = false;
    ASSERT_TRUE(kelo::testing::processEventsUntil(
        [&] {
            while (!hintRead && peer_.canReadLine())
                hintRead = peer_.readLine().trimmed() == "asked x-kde-passwordManagerHint";
            return hintRead;
        },
        10000));
    xclipCopy("depois");
    ASSERT_TRUE(waitFor(recorded, 10000, 2)) << output_.toStdString();
    kelo::testing::processEventsFor(300);
    output_ += kelo_.readAllStandardError();
    EXPECT_EQ(output_.count(recorded), 2) << output_.toStdString();

    // A copy right before a logout: the stop steps run; memory only, so nothing is on disk.
    xclipCopy("último");
    ASSERT_TRUE(stop()) << output_.toStdString();
    EXPECT_FALSE(std::filesystem::exists(session_.data() / "Kelo" / "Clipboard" / "history.enc"));
}

class KeloClipboardKeyringTest : public KeloClipboardTest {
protected:
    void SetUp() override {
        if (std::getenv("KELO_X11_MISSING")) GTEST_SKIP() << std::getenv("KELO_X11_MISSING");
        if (!keyring_.isRunning()) GTEST_SKIP() << keyring_.problem().toStdString();
        if (QProcess::execute(python, {"-c", "import cryptography.hazmat.primitives.ciphers.aead"}) != 0) {
            GTEST_SKIP() << "Debian's python3-cryptography is missing: apt-get install python3-cryptography";
        }
        KeloClipboardTest::SetUp();
    }

    QProcessEnvironment environment() override {
        QProcessEnvironment env = KeloClipboardTest::environment();
        env.insert("DBUS_SESSION_BUS_ADDRESS", keyring_.address());
        return env;
    }

    // The history on disk as JSON, opened by Debian's python3 with the key read from the keyring.
    std::string decryptedHistory() {
        const auto looked =
            keyring_.secretTool({"lookup", "service", "app.kelo.Kelo.clipboard", "account", "history-key-v1"});
        if (looked.exitCode != 0) return "sem chave: " + looked.errors.toStdString();
        // "KLO1", version 1, then nonce, ciphertext and tag: opened by python3-cryptography's AES-GCM.
        QProcess open;
        open.start(python,
                   {"-c",
                    "import sys\n"
                    "from cryptography.hazmat.primitives.ciphers.aead import AESGCM\n"
                    "data = open(sys.argv[1], 'rb').read()\n"
                    "assert data[:5] == b'KLO1\\x01'\n"
                    "body = data[5:]\n"
                    "sys.stdout.buffer.write(AESGCM(bytes.fromhex(sys.argv[2])).decrypt(body[:12], body[12:], None))\n",
                    QString::fromStdString((session_.data() / "Kelo" / "Clipboard" / "history.enc").string()),
                    QString(looked.output.toHex())});
        open.waitForFinished(30000);
        if (open.exitCode() != 0) return "falhou: " + open.readAllStandardError().toStdString();
        return open.readAllStandardOutput().toStdString();
    }

    static constexpr const char* python = "/usr/bin/python3";
    kelo::testing::PrivateKeyring keyring_;
};

TEST_F(KeloClipboardKeyringTest, TheHistoryIsEncryptedOnDiskAndACopyRightBeforeALogoutComesBack) {
    EXPECT_FALSE(output_.contains("sem chave")) << output_.toStdString();
    xclipCopy("abc");
    ASSERT_TRUE(waitFor("[clipboard] info: item gravado (texto, origem copy)", 10000)) << output_.toStdString();
    // The save comes a second after the last copy.
    const auto history = session_.data() / "Kelo" / "Clipboard" / "history.enc";
    kelo::testing::processEventsUntil([&] { return std::filesystem::exists(history); }, 10000);
    EXPECT_NE(decryptedHistory().find(R"("text":{"_0":"abc"})"), std::string::npos) << decryptedHistory();

    // Copied and logged out within half a second: the save at quit holds it, and the next Kelo has it.
    xclipCopy("antes de sair");
    ASSERT_TRUE(waitFor("[clipboard] info: item gravado (texto, origem copy)", 5000, 2)) << output_.toStdString();
    ASSERT_TRUE(stop()) << output_.toStdString();
    std::string saved = decryptedHistory();
    EXPECT_NE(saved.find(R"("text":{"_0":"antes de sair"})"), std::string::npos) << saved;

    start();
    EXPECT_FALSE(output_.contains("ilegível")) << output_.toStdString();
    ASSERT_TRUE(stop()) << output_.toStdString();
    saved = decryptedHistory();
    EXPECT_NE(saved.find(R"("text":{"_0":"antes de sair"})"), std::string::npos) << saved;
    EXPECT_NE(saved.find(R"("text":{"_0":"abc"})"), std::string::npos) << saved;
}

}  // namespace
