#include "Kelo/platform/LoginItemService.hpp"

#include "core/support/AtomicFile.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class XDGAutostartTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kelo-autostart-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        exe_ = dir_ / "bin" / "kelo";
        ASSERT_TRUE(AtomicFile::write(exe_, "#!/bin/sh\n"));
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_, exe_;
};

TEST_F(XDGAutostartTest, RegisterUnregisterAndStatus) {
    XDGAutostartLoginItem item(dir_ / "autostart" / "app.kelo.Kelo.desktop", exe_);
    EXPECT_EQ(item.status(), LoginItemService::Status::notRegistered);
    ASSERT_TRUE(item.registerApp());
    EXPECT_EQ(item.status(), LoginItemService::Status::enabled);
    fs::remove(exe_);  // the copy that was registered is gone
    EXPECT_EQ(item.status(), LoginItemService::Status::notFound);
    ASSERT_TRUE(item.unregisterApp());
    EXPECT_EQ(item.status(), LoginItemService::Status::notRegistered);
    EXPECT_TRUE(item.unregisterApp());  // nothing to remove is fine
}

TEST_F(XDGAutostartTest, PathsWithShellCharactersStayOneQuotedArgument) {
    const fs::path odd = "/opt/my apps/ke\"lo$(rm -rf ~)`x`\\/kelo";
    const std::string entry = XDGAutostartLoginItem::entryText(odd);
    EXPECT_NE(entry.find("Exec=\"/opt/my apps/ke\\\"lo\\$(rm -rf ~)\\`x\\`\\\\/kelo\"\n"), std::string::npos) << entry;
    EXPECT_EQ(XDGAutostartLoginItem::execProgram(entry), odd.string());
    EXPECT_EQ(XDGAutostartLoginItem::execProgram("[Desktop Entry]\nExec=/usr/bin/kelo --flag\n"), "/usr/bin/kelo");
    EXPECT_EQ(XDGAutostartLoginItem::execProgram("[Desktop Entry]\nName=x\n"), "");
}

}  // namespace
}  // namespace kelo
