#include "Kelo/platform/SessionBus.hpp"

#include "Kelo/platform/BusAddress.hpp"
#include "Kelo/testing/PrivateBus.hpp"

#include <cstdlib>
#include <cstring>
#include <fstream>
// Qt's `signals` keyword is a macro; GLib's headers have a field of that name.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
#include <optional>
#include <QTemporaryDir>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Sets (or removes) one variable of this process until it ends.
class Variable {
public:
    Variable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~Variable() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SessionBus, TheAddressIsTheVariableElseTheRuntimeSocketWrittenAsGLibWritesIt) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A runtime folder whose name needs escaping.
    const std::string runtime = folder.filePath("run time:ü*=,;").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(runtime)));
    Variable runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());

    {
        Variable bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/somewhere,guid=0123");
        EXPECT_EQ(SessionBus::environmentAddress(), "unix:path=/tmp/somewhere,guid=0123");
    }
    Variable bus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    EXPECT_EQ(SessionBus::environmentAddress(), "");

    std::ofstream(runtime + "/bus") << "";
    gchar* escaped = g_dbus_address_escape_value((runtime + "/bus").c_str());
    EXPECT_EQ(SessionBus::environmentAddress(), std::string("unix:path=") + escaped);
    g_free(escaped);
}

TEST(SessionBus, TheSocketIsTheFirstEntrysPathOrAbstractName) {
    const struct {
        const char* address;
        std::optional<BusSocketName> socket;
    } cases[] = {
        {"unix:path=/run/user/1000/bus", BusSocketName{"/run/user/1000/bus", false}},
        {"unix:abstract=/tmp/dbus-XYZ,guid=0123abcd", BusSocketName{"/tmp/dbus-XYZ", true}},
        {"unix:guid=01,path=/tmp/run%20time%3a%c3%bc/bus;tcp:host=x",
         BusSocketName{"/tmp/run time:\xc3\xbc/bus", false}},
        {"tcp:host=localhost,port=1;unix:path=/bus", std::nullopt},  // libdbus tries tcp first
        {"autolaunch:", std::nullopt},
        {"disabled:", std::nullopt},
        {"", std::nullopt},
        {"unix:path=", std::nullopt},
        {"unix:path=/a,abstract=/b", std::nullopt},
        {"unix:path=/a%2", std::nullopt},
        {"unix:path=/a%zz", std::nullopt},
        {"unix:path", std::nullopt},
        {"unix:runtime=yes", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(firstBusSocket(c.address), c.socket) << c.address;
}

// A bus that takes the connection and never answers: Qt's own connection
// would wait for ever, before the island shows. This gives none within the
// limit and forgets the address, so nothing later connects to it either.
TEST(SessionBus, ABusThatNeverAnswersIsGivenUpAndForgotten) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string path = folder.filePath("deaf").toStdString();
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);  // and never accepts: the kernel still completes connections

    Variable bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str());
    EXPECT_EQ(SessionBus::connect(), nullptr);
    EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");
    ::close(listener);
}

TEST(SessionBus, AnAnsweringBusIsConnected) {
    testing::PrivateBus daemon;
    if (!daemon.isRunning()) GTEST_SKIP() << daemon.problem().toStdString();
    Variable bus("DBUS_SESSION_BUS_ADDRESS", daemon.address().toUtf8().constData());
    const auto session = SessionBus::connect();
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(session->connection().isConnected());
    EXPECT_EQ(session->address(), daemon.address().toStdString());
}

}  // namespace
}  // namespace kelo
