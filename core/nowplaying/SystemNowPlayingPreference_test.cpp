/*
 * Checks that only a stored false turns the reader off, and that load and save round-trip through
 * an in-memory store under the current key.
 */
#include "core/nowplaying/SystemNowPlayingPreference.hpp"

#include "core/settings/Defaults.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(SystemNowPlayingPreferenceTest, OnUnlessTheUserTurnedItOff) {
    using SystemNowPlayingPreference::resolve;
    EXPECT_TRUE(resolve(std::nullopt));
    EXPECT_TRUE(resolve(DefaultsValue(true)));
    EXPECT_FALSE(resolve(DefaultsValue(false)));
    // Anything but a Bool reads as on.
    EXPECT_TRUE(resolve(DefaultsValue(0)));
    // A string is not a Bool, so "false" still reads as on.
    EXPECT_TRUE(resolve(DefaultsValue("false")));
    EXPECT_TRUE(resolve(DefaultsValue(0.0)));
}

TEST(SystemNowPlayingPreferenceTest, LoadAndSave) {
    MemoryDefaults defaults;
    EXPECT_TRUE(SystemNowPlayingPreference::load(defaults));
    SystemNowPlayingPreference::save(false, defaults);
    EXPECT_FALSE(SystemNowPlayingPreference::load(defaults));
    EXPECT_EQ(defaults.object("kelo.music.systemNowPlaying.v1"), DefaultsValue(false));
    // true under the legacy key leaves load false, since only currentKey is read.
    defaults.set("kelo.music.adapterEnabled", DefaultsValue(true));  // the earlier key is never read
    EXPECT_FALSE(SystemNowPlayingPreference::load(defaults));
    SystemNowPlayingPreference::save(true, defaults);
    EXPECT_TRUE(SystemNowPlayingPreference::load(defaults));
}

}  // namespace
}  // namespace kelo
