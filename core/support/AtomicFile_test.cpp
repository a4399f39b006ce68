#include "core/support/AtomicFile.hpp"

#include <filesystem>
#include <gtest/gtest.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kelo-atomic-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(AtomicFileTest, WritesReplacesAndLeavesNoTemporary) {
    const fs::path file = dir_ / "a.json";
    ASSERT_TRUE(AtomicFile::write(file, "um"));
    ASSERT_TRUE(AtomicFile::write(file, std::string("dois\0tres", 9)));
    EXPECT_EQ(AtomicFile::read(file), std::string("dois\0tres", 9));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFileTest, FailureKeepsTheOldFileAndReportsWhy) {
    const fs::path file = dir_ / "missing-folder" / "a.json";
    auto result = AtomicFile::write(file, "x");
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().empty());
    EXPECT_FALSE(AtomicFile::read(file));
}

}  // namespace
}  // namespace kelo
