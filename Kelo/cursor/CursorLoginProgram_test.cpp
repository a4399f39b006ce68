// The real login program (Qt WebEngine) against a TLS server on 127.0.0.1
// standing in for the service: the service's domain reaches it through a
// tunnelling proxy named in Chromium's switches (the engine reads them from
// QTWEBENGINE_CHROMIUM_FLAGS split at spaces, so a host-resolver rule, which
// needs spaces, cannot be given there), and its authority is trusted only in
// an NSS database in a private home. The session goes through the private pipe into
// gnome-keyring on a private bus, and nothing of the login stays on disk.
// Skips when the program was not built (no Qt WebEngine).
#include "core/cursor/CursorSessionStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "core/support/SerialQueue.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/cursor/CursorLoginFlow.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/platform/SecretServiceCursorSessionStore.hpp"
#include "Kelo/testing/LoopbackHTTPServer.hpp"
#include "Kelo/testing/PrivateKeyring.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::LoopbackHTTPServer;

constexpr std::string_view programSession = "Kelo-login-session.5d1e";

// The variables the program gets from this process, set for one test and put back.
class ScopedVariables {
public:
    void set(const char* name, const std::string& value) {
        const char* old = std::getenv(name);
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedVariables() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) {
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                ::unsetenv(it->first.c_str());
            }
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// An HTTP proxy that only tunnels (CONNECT), and every tunnel to one port on
// 127.0.0.1 whatever host was asked for. Counts the tunnels it opened.
class TunnelProxy {
public:
    explicit TunnelProxy(std::uint16_t target) : target_(target) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return;
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TunnelProxy() {
        stopping_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(listener_);
    }
    std::uint16_t port() const { return port_; }
    int tunnels() const { return tunnels_; }
    // Requests that asked for a plain http address (never served).
    int plainRequests() const { return plain_; }

private:
    void serve() {
        std::vector<std::thread> pipes;
        while (!stopping_) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) break;
            pipes.emplace_back([this, client] { tunnel(client); });
        }
        for (std::thread& t : pipes) t.join();
    }
    void tunnel(int client) {
        std::string head;
        char buffer[16384];
        while (head.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::read(client, buffer, sizeof buffer);
            if (n <= 0) return (void)::close(client);
            head.append(buffer, static_cast<std::size_t>(n));
        }
        const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(target_);
        if (!head.starts_with("CONNECT ")) ++plain_;
        if (!head.starts_with("CONNECT ") ||
            ::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(upstream);
            return (void)::close(client);
        }
        ++tunnels_;
        const std::string_view established = "HTTP/1.1 200 Connection established\r\n\r\n";
        if (::write(client, established.data(), established.size()) < 0) {}
        pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
        while (!stopping_ && ::poll(fds, 2, 200) >= 0) {
            bool done = false;
            for (int i = 0; i < 2; ++i) {
                if (!fds[i].revents) continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0 || ::write(fds[1 - i].fd, buffer, static_cast<std::size_t>(n)) != n) done = true;
            }
            if (done) break;
        }
        ::close(upstream);
        ::close(client);
    }

    std::uint16_t target_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> tunnels_ = 0;
    std::atomic<int> plain_ = 0;
    std::thread thread_;
};

bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

std::vector<std::string> filesUnder(const fs::path& root, const fs::path& except) {
    std::vector<std::string> files;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(root, error); it != fs::recursive_directory_iterator();
         it.increment(error)) {
        if (error) break;
        if (it->path() == except) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_directory(error)) files.push_back(it->path().lexically_relative(root).string());
    }
    return files;
}

class CursorLoginEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(KELO_CURSOR_LOGIN_PROGRAM)) GTEST_SKIP() << "kelo-cursor-login was not built";
        if (QStandardPaths::findExecutable("certutil").isEmpty()) GTEST_SKIP() << "no certutil (libnss3-tools)";
        if (!LoopbackHTTPServer::tlsAvailable()) GTEST_SKIP() << "no TLS backend";
        if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
        ASSERT_TRUE(server.isListening()) << server.failure();
        server.setHandler([this](const LoopbackHTTPServer::Request& request) {
            if (request.path == "/settings" && !loginPage.empty()) {
                return LoopbackHTTPServer::Reply::text(200, loginPage, {{"Content-Type", "text/html"}});
            }
            if (request.path == "/plain") return LoopbackHTTPServer::Reply::redirect(302, "http://cursor.com/");
            if (request.path != "/settings" && request.path != "/popup") return LoopbackHTTPServer::Reply::text(404);
            return LoopbackHTTPServer::Reply::text(
                200, "<html><body>Cursor</body></html>",
                {{"Content-Type", "text/html"},
                 {"Set-Cookie", "WorkosCursorSessionToken=" + std::string(programSession) +
                                    "; Domain=cursor.com; Path=/; Secure; HttpOnly"}});
        });
        home = fs::path(homeDir.path().toStdString());
        nss = home / ".pki" / "nssdb";
        variables.set("HOME", home.string());
        variables.set("XDG_CONFIG_HOME", (home / ".config").string());
        variables.set("XDG_DATA_HOME", (home / ".local/share").string());
        variables.set("XDG_CACHE_HOME", (home / ".cache").string());
        variables.set("QT_QPA_PLATFORM", "offscreen");
        ASSERT_NE(proxy.port(), 0);
        // The engine's sandbox needs what a container run as root lacks: off, in this test only.
        variables.set("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu --proxy-server=http://127.0.0.1:" +
                                                        text::formatInteger(proxy.port()));
        // Under AddressSanitizer: the engine's own code frees a closed page's
        // objects with sized deletes of another type, inside libQt6WebEngineCore.
        if (const char* asan = std::getenv("ASAN_OPTIONS")) {
            variables.set("ASAN_OPTIONS", std::string(asan) + ":new_delete_type_mismatch=0");
        }
        busVariable.emplace(keyring.address());

        CursorModel::Environment env;
        env.defaults = &defaults;
        env.sessions = sessions;
        env.http = http;
        env.scheduler = &scheduler;
        env.main = &main;
        env.log = &log;
        model = std::make_unique<CursorModel>(std::move(env));
        model->setSettings({true, 1, 0});
        CursorLoginWindowController::Program program{KELO_CURSOR_LOGIN_PROGRAM, {}, 2};
        flow = std::make_unique<CursorLoginFlow>(*model, sessions, std::move(program), main, log);
    }
    void TearDown() override {
        flow.reset();
        model.reset();
    }

    void trustTheTestAuthority() {
        fs::create_directories(nss);
        const QString db = QString::fromStdString("sql:" + nss.string());
        ASSERT_TRUE(runTool("certutil", {"-N", "-d", db, "--empty-password"}));
        ASSERT_TRUE(runTool("certutil", {"-A", "-d", db, "-n", "Kelo test authority", "-t", "C,,", "-i",
                                         QString::fromStdString(server.caFile().string())}));
    }

    testing::PrivateKeyring keyring;
    // Set before the window opens: the login page's own HTML, else a page that sets the session.
    std::string loginPage;
    LoopbackHTTPServer server{LoopbackHTTPServer::Scheme::https, {"cursor.com"}};
    TunnelProxy proxy{server.port()};
    std::optional<testing::SessionBusVariable> busVariable;
    QTemporaryDir homeDir;
    fs::path home;
    fs::path nss;
    ScopedVariables variables;
    MemoryDefaults defaults;
    std::shared_ptr<CursorSessionStore> sessions =
        std::make_shared<SecretServiceCursorSessionStore>(keyring.address().toStdString());
    std::shared_ptr<ScriptedHTTPLoader> http = std::make_shared<ScriptedHTTPLoader>();
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log{200, 30};
    std::unique_ptr<CursorModel> model;
    std::unique_ptr<CursorLoginFlow> flow;
};

TEST_F(CursorLoginEngineTest, TheSessionGoesThroughThePipeIntoTheKeyring) {
    trustTheTestAuthority();
    http->reply(200, R"({"membershipType":"pro"})");
    flow->openLoginWindow();
    ASSERT_TRUE(flow->isWindowOpen());
    ASSERT_TRUE(main.runUntil([&] { return !flow->isWindowOpen(); }, 90s));
    do {
        model->ioQueue().sync([] {});
    } while (main.runPending() > 0);
    EXPECT_EQ(flow->status(), CursorLoginFlow::storedText);
    const auto lookup =
        keyring.secretTool({"lookup", "service", CursorSessionStore::service, "account", CursorSessionStore::account});
    EXPECT_EQ(lookup.output.toStdString(), programSession);
    EXPECT_EQ(model->phase(), CursorUsagePhase::ready);
    ASSERT_EQ(http->requests().size(), 1u);
    // Nothing of the login is left in the program's folders; only the test's own trust store is there.
    EXPECT_EQ(filesUnder(home, home / ".pki"), std::vector<std::string>{});
    // And the log never held the session.
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(programSession), std::string::npos) << line;
}

TEST_F(CursorLoginEngineTest, PopUpsLoadHttpsInTheViewAndNeverPlainHttp) {
    trustTheTestAuthority();
    // The page opens an http pop-up (ignored), an https one whose page
    // redirects to http (cancelled), and then an https one whose page sets the
    // session.
    loginPage = "<html><body><script>"
                "window.open('http://cursor.com/insecure');"
                "window.open('https://cursor.com/plain');"
                "setTimeout(() => window.open('https://cursor.com/popup'), 1000);"
                "</script></body></html>";
    http->reply(200, R"({"membershipType":"pro"})");
    flow->openLoginWindow();
    ASSERT_TRUE(main.runUntil([&] { return !flow->isWindowOpen(); }, 90s));
    do {
        model->ioQueue().sync([] {});
    } while (main.runPending() > 0);
    EXPECT_EQ(flow->status(), CursorLoginFlow::storedText);
    const auto requests = server.requests();
    for (const char* path : {"/plain", "/popup"}) {
        EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; }))
            << path;
    }
    EXPECT_EQ(proxy.plainRequests(), 0);
}

TEST_F(CursorLoginEngineTest, WithoutTheTrustedAuthorityThePageNeverLoads) {
    // The engine checks certificates through NSS: with no database in the home
    // the test authority is unknown, the TLS handshake fails and no request arrives.
    flow->openLoginWindow();
    ASSERT_TRUE(flow->isWindowOpen());
    EXPECT_FALSE(server.waitForRequests(1, 8000));
    // The engine did reach the server: it refused the certificate.
    EXPECT_GE(proxy.tunnels(), 1);
    main.runPending();
    EXPECT_TRUE(flow->isWindowOpen());
    flow->closeAndWipe();
    EXPECT_FALSE(flow->isWindowOpen());
    EXPECT_EQ(sessions->lookupSession().kind, CursorSessionLookup::Kind::notFound);
}

}  // namespace
}  // namespace kelo
