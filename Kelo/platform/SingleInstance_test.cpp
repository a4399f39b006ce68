#include "Kelo/platform/SingleInstance.hpp"

#include "Kelo/testing/EventLoop.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <QThread>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("kelo-single-" + std::to_string(::getpid())) / "Kelo";
        fs::remove_all(folder_.parent_path());
    }
    void TearDown() override { fs::remove_all(folder_.parent_path()); }
    fs::path folder_;
};

TEST_F(SingleInstanceTest, TheSecondStartFindsTheFirstAndAsksItToOpen) {
    SingleInstance first(folder_);
    int requests = 0;
    first.onOpenPanelRequest = [&] { ++requests; };
    ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    EXPECT_EQ(fs::status(folder_).permissions() & fs::perms::all, fs::perms::owner_all);

    SingleInstance second(folder_);
    ASSERT_EQ(second.claim(), SingleInstance::Role::secondary);
    // The first answers from its event loop; ask from another thread meanwhile.
    bool answered = false;
    QThread* asker = QThread::create([&] { answered = SingleInstance(folder_).askPrimaryToOpenPanel(2000); });
    asker->start();
    ASSERT_TRUE(testing::processEventsUntil([&] { return asker->isFinished(); }, 3000));
    delete asker;
    EXPECT_TRUE(answered);
    EXPECT_EQ(requests, 1);
}

TEST_F(SingleInstanceTest, ALockLeftByAnEndedKeloIsFreeAgain) {
    {
        SingleInstance first(folder_);
        ASSERT_EQ(first.claim(), SingleInstance::Role::primary);
    }
    SingleInstance next(folder_);
    EXPECT_EQ(next.claim(), SingleInstance::Role::primary);
    EXPECT_FALSE(SingleInstance(folder_ / "nobody").askPrimaryToOpenPanel(200));
}

TEST_F(SingleInstanceTest, AnUnusableFolderRunsAlone) {
    fs::create_directories(folder_.parent_path());
    std::FILE* file = std::fopen(folder_.c_str(), "w");  // a file where the folder should be
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    SingleInstance instance(folder_);
    EXPECT_EQ(instance.claim(), SingleInstance::Role::unavailable);
}

}  // namespace
}  // namespace kelo
