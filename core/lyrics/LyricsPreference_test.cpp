/*
 * Tests the automatic-lyrics switch as these tests expect it to work. A stored bool decides, and
 * anything absent or of another type reads as on. The switch combined with a second flag picks an
 * action. A lookup through the switch reaches the service and its HTTP client only when the switch
 * is on.
 */
#include "core/lyrics/LyricsPreference.hpp"

#include "core/lyrics/LyricsService.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// A stored string "false" or an integer 0 is not a bool, so load treats it as absent and returns
// true, just as resolve does when given no value.
TEST(LyricsPreferenceTest, SwitchIsABoolAndAbsentMeansOn) {
    MemoryDefaults defaults;
    EXPECT_TRUE(LyricsPreference::load(defaults));
    LyricsPreference::save(false, defaults);
    EXPECT_EQ(defaults.object("kelo.music.lyricsAuto.v2"), DefaultsValue(false));
    EXPECT_FALSE(LyricsPreference::load(defaults));
    defaults.set(LyricsPreference::currentKey, DefaultsValue("false"));
    EXPECT_TRUE(LyricsPreference::load(defaults)) << "stored with another type";
    defaults.set(LyricsPreference::currentKey, DefaultsValue(0));
    EXPECT_TRUE(LyricsPreference::load(defaults));

    EXPECT_TRUE(LyricsPreference::resolve(std::nullopt));
    EXPECT_FALSE(LyricsPreference::resolve(DefaultsValue(false)));
    EXPECT_TRUE(LyricsPreference::resolve(DefaultsValue(true)));
}

TEST(LyricsPreferenceTest, Action) {
    using Action = LyricsPreference::Action;
    // Off always gives disabled, whatever the second flag is; on gives lookup when that flag is
    // true and waitingForTrack otherwise.
    EXPECT_EQ(LyricsPreference::action(false, true), Action::disabled);
    EXPECT_EQ(LyricsPreference::action(false, false), Action::disabled);
    EXPECT_EQ(LyricsPreference::action(true, true), Action::lookup);
    EXPECT_EQ(LyricsPreference::action(true, false), Action::waitingForTrack);
}

TEST(LyricsPreferenceTest, LookupOnlyWhenEnabled) {
    ManualMainExecutor main;
    auto http = std::make_shared<ScriptedHTTPLoader>();
    http->reply(200, R"({"id":1,"plainLyrics":"Oi"})");
    LRCLIBConfiguration config = LRCLIBConfiguration::standard(URL::parse("https://lyrics.test").value(), "1", "x");
    config.minRequestInterval = 0;
    LyricsService service(std::make_unique<LRCLIBClient>(http, config), 200, {}, std::nullopt, main);

    std::vector<std::optional<LyricsLookupResult>> answers;
    const auto record = [&answers](std::optional<LyricsLookupResult> result) { answers.push_back(std::move(result)); };
    const TrackQuery query{"Song", "Band", std::nullopt, 200.0};
    // The disabled call returns no handle but still answers record with no result, which is why
    // two answers arrive while only one request is made.
    EXPECT_FALSE(LyricsPreference::lookup(false, query, service, false, record).has_value());
    EXPECT_TRUE(LyricsPreference::lookup(true, query, service, false, record).has_value());
    // Both steps are needed: the worker finishes and posts its completion, and the manual executor
    // runs posted work only on runPending.
    service.waitUntilIdle();
    main.runPending();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], std::nullopt);
    ASSERT_TRUE(answers[1].has_value());
    EXPECT_EQ(answers[1]->result, LyricsResult::plain("Oi"));
    EXPECT_EQ(http->requestCount(), 1u);
}

}  // namespace
}  // namespace kelo
