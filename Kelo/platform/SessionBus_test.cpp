#include "Kelo/platform/SessionBus.hpp"

#include <cstdlib>
#include <fstream>
// Qt's `signals` keyword is a macro; GLib's headers have a field of that name.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")
#include <optional>
#include <QTemporaryDir>
#include <string>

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

}  // namespace
}  // namespace kelo
