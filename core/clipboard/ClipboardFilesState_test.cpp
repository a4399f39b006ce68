#include "core/clipboard/ClipboardFilesState.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

TEST(ClipboardFilesStateTest, PartitionKeepsOrder) {
    const std::set<std::string> present = {"/b", "/d"};
    const auto exists = [&](const std::string& path) { return present.count(path) > 0; };
    const auto state = ClipboardFilesState::evaluate({"/a", "/b", "/c", "/d"}, exists);
    EXPECT_EQ(state.existing, (std::vector<std::string>{"/b", "/d"}));
    EXPECT_EQ(state.missing, (std::vector<std::string>{"/a", "/c"}));
    EXPECT_FALSE(state.allMissing());
    EXPECT_TRUE(ClipboardFilesState::evaluate({"/x"}, exists).allMissing());
    EXPECT_FALSE(ClipboardFilesState::evaluate({}, exists).allMissing());
}

TEST(ClipboardExistenceCacheTest, AnswersLastFiveSeconds) {
    ClipboardExistenceCache cache;
    int asked = 0;
    bool present = true;
    const auto exists = [&](const std::string&) {
        ++asked;
        return present;
    };
    const Date start = Date{} + std::chrono::seconds(1000);
    EXPECT_EQ(cache.state({"/a"}, start, exists).existing.size(), 1u);
    present = false;
    EXPECT_EQ(cache.state({"/a"}, start + std::chrono::milliseconds(4999), exists).existing.size(), 1u);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(cache.state({"/a"}, start + std::chrono::seconds(5), exists).allMissing());
    EXPECT_EQ(asked, 2);
    // An answer dated after now (the clock went back) is asked again.
    EXPECT_TRUE(cache.state({"/a"}, start, exists).allMissing());
    EXPECT_EQ(asked, 3);
}

TEST(ClipboardExistenceCacheTest, EmptiedPastFourHundredPaths) {
    ClipboardExistenceCache cache;
    const auto exists = [](const std::string&) { return true; };
    const Date now{};
    for (int i = 0; i <= 400; ++i) cache.state({"/f" + std::to_string(i)}, now, exists);
    EXPECT_EQ(cache.size(), 401u);
    cache.state({"/g"}, now, exists);
    EXPECT_EQ(cache.size(), 1u);
}

}  // namespace
}  // namespace kelo
