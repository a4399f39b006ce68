// The model reads its session from a real keyring (gnome-keyring on a
// private bus), as `secret-tool` or the login window leaves it there.
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/cursor/CursorModel.hpp"
#include "Kelo/platform/SecretServiceCursorSessionStore.hpp"
#include "Kelo/testing/PrivateKeyring.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace kelo {
namespace {

using testing::PrivateKeyring;
using testing::SessionBusVariable;

// Distinctive enough to be looked for in every file.
constexpr std::string_view secretValue = "Kelo-cursor-session.9f2c7a41";

// What one read leaves behind: the failure, whether a cookie was seen, and every request the
// scripted loader received.
struct Reading {
    std::optional<CursorReadFailure> failure;
    bool hasCookie = false;
    std::vector<HTTPRequest> requests;
};

// Builds a fresh model whose store talks to the private keyring at its bus address, runs one
// manual refresh and drains the io queue and main jobs; the 200 reply is there only for a request
// that may never come.
Reading readOnce(PrivateKeyring& keyring) {
    MemoryDefaults defaults;
    auto http = std::make_shared<ScriptedHTTPLoader>();
    http->reply(200, R"({"membershipType":"pro"})");
    ManualScheduler scheduler;
    ManualMainExecutor main;
    DiagnosticsLog log(200, 30);
    CursorModel::Environment env;
    env.defaults = &defaults;
    env.sessions = std::make_shared<SecretServiceCursorSessionStore>(keyring.address().toStdString());
    env.http = http;
    env.scheduler = &scheduler;
    env.main = &main;
    env.log = &log;
    CursorModel model(std::move(env));
    // These settings let the network check in refresh pass, since the success case expects a
    // request.
    model.setSettings({true, 1, 0});
    model.refresh(true);
    // Repeats because the lookup and the fetch are two separate io jobs, each followed by a main
    // post.
    do {
        model.ioQueue().sync([] {});
    } while (main.runPending() > 0);
    return {model.failure(), model.hasCookie(), http->requests()};
}

// Reads every regular file under root as raw bytes; entries that report an error are skipped
// rather than ending the search.
bool anyFileHolds(const std::filesystem::path& root, std::string_view needle) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (error || !it->is_regular_file(error)) continue;
        std::ifstream file(it->path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (content.find(needle) != std::string::npos) return true;
    }
    return false;
}

class CursorModelKeyringTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipped, not failed, when the private keyring cannot run here; the SessionBusVariable
        // for its address is held until the fixture ends.
        if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
        variable.emplace(keyring.address());
    }

    // Stores under the same service and account the session store reads, with secret-tool taking
    // the value as its input bytes.
    void store(std::string_view value) {
        const auto stored = keyring.secretTool(
            {"store", "--label=Cursor", "service", CursorSessionStore::service, "account", CursorSessionStore::account},
            QByteArray(value.data(), static_cast<qsizetype>(value.size())));
        ASSERT_EQ(stored.exitCode, 0) << stored.errors.toStdString();
    }

    PrivateKeyring keyring;
    std::optional<SessionBusVariable> variable;
};

TEST_F(CursorModelKeyringTest, TheStoredValueIsSentAsTheSessionCookie) {
    store(secretValue);
    const Reading reading = readOnce(keyring);
    EXPECT_TRUE(reading.hasCookie);
    EXPECT_EQ(reading.failure, std::nullopt);
    ASSERT_EQ(reading.requests.size(), 1u);
    // The value reaches the request only as the WorkosCursorSessionToken cookie.
    EXPECT_EQ(headerValue(reading.requests[0].headers, "Cookie"),
              "WorkosCursorSessionToken=" + std::string(secretValue));
    // The keyring keeps it encrypted; nothing of Kelo's wrote it anywhere.
    EXPECT_FALSE(anyFileHolds(keyring.session().root(), secretValue));
}

TEST_F(CursorModelKeyringTest, NoUsableSessionSendsNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Nothing stored, a value the validity check rejects for its space, and a stored value behind
    // a locked default collection.
    const Case cases[] = {
        {"no item", [] {}},
        {"a value with a space", [this] { store("Kelo cursor"); }},
        {"a locked keyring",
         [this] {
             store(secretValue);
             ASSERT_TRUE(keyring.lock({keyring.defaultCollection()}));
         }},
    };
    for (const Case& c : cases) {
        // Each case starts from a cleared item and an unlocked collection, since the case before
        // may have locked it.
        keyring.secretTool({"clear", "service", CursorSessionStore::service, "account", CursorSessionStore::account});
        keyring.unlockWithPassword(keyring.defaultCollection());
        c.arrange();
        const Reading reading = readOnce(keyring);
        EXPECT_FALSE(reading.hasCookie) << c.name;
        // All three end as noSession with no request, the same as the test without a keyring
        // below.
        EXPECT_EQ(reading.failure, CursorReadFailure::noSession()) << c.name;
        EXPECT_TRUE(reading.requests.empty()) << c.name;
        EXPECT_FALSE(anyFileHolds(keyring.session().root(), secretValue)) << c.name;
    }
}

TEST(CursorModelWithoutKeyringTest, NoKeyringMeansNoSessionAndNoFile) {
    // Starts the bus without a keyring, so the store has nothing to answer it; the read must still
    // end as noSession, and no file may hold the value.
    PrivateKeyring keyring(PrivateKeyring::Start::withoutKeyring);
    if (!keyring.isRunning()) GTEST_SKIP() << keyring.problem().toStdString();
    SessionBusVariable variable(keyring.address());
    const Reading reading = readOnce(keyring);
    EXPECT_EQ(reading.failure, CursorReadFailure::noSession());
    EXPECT_TRUE(reading.requests.empty());
    EXPECT_FALSE(anyFileHolds(keyring.session().root(), secretValue));
}

}  // namespace
}  // namespace kelo
