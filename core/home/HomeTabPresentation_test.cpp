/*
 * GoogleTest cases for the Home tab presentation: the player tile in four situations, a table over
 * every lyrics case plus the timeline rule, both clipboard states, the shortcut area with zero and
 * two user shortcuts, the tint key and motion curves, and the diagnostic text. Expected strings
 * are the literal copy, so a change to HomeEmptyCopy or to a symbol name fails here.
 */
#include "core/home/HomeTabPresentation.hpp"

#include "core/home/KeloUserShortcuts.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Builds a track with only its title, artist and playing flag set; all other fields keep their
// defaults.
NowPlayingTrack track(std::string title, std::string artist, bool playing) {
    NowPlayingTrack t;
    t.title = std::move(title);
    t.artist = std::move(artist);
    t.isPlaying = playing;
    return t;
}

TEST(HomeTabPresentationTest, Player) {
    const auto playing = track("Trem Bala", "Ana Vilela", true);

    auto content = HomeTabPresentation::player(playing, false, true);
    EXPECT_EQ(content.disabled, std::nullopt);
    EXPECT_TRUE(content.showsBackdrop);
    EXPECT_EQ(content.coverSeed, "Trem Bala");
    EXPECT_EQ(content.title, "Trem Bala");
    EXPECT_FALSE(content.titleIsSecondary);
    EXPECT_EQ(content.artist, "Ana Vilela");
    EXPECT_TRUE(content.showsProgress);
    EXPECT_TRUE(content.isPlaying);
    EXPECT_TRUE(content.controlsEnabled);
    EXPECT_EQ(content.controlsOpacity, 1);

    // With artwork the backdrop shows it and no cover is drawn; an empty artist leaves the title alone.
    content = HomeTabPresentation::player(track("Só título", "", false), true, true);
    // Artwork is present, so there is no cover seed, and the empty artist string maps to no artist
    // rather than an empty one.
    EXPECT_EQ(content.coverSeed, std::nullopt);
    EXPECT_EQ(content.artist, std::nullopt);
    EXPECT_FALSE(content.isPlaying);

    // With no track the seed falls back to "kelo", the title to the no-music copy in secondary
    // colour, and the controls dim to disabledOpacity.
    content = HomeTabPresentation::player(std::nullopt, false, true);
    EXPECT_EQ(content.coverSeed, "kelo");
    EXPECT_EQ(content.title, "Nada tocando");
    EXPECT_TRUE(content.titleIsSecondary);
    EXPECT_EQ(content.artist, std::nullopt);
    EXPECT_FALSE(content.showsProgress);
    EXPECT_FALSE(content.controlsEnabled);
    EXPECT_EQ(content.controlsOpacity, 0.4);

    // Music off outranks a playing track with artwork: only the disabled state comes back, and the
    // backdrop is hidden.
    content = HomeTabPresentation::player(playing, true, false);
    EXPECT_EQ(content.disabled, (HomeEmptyState{"music.note", "Música desativada"}));
    EXPECT_FALSE(content.showsBackdrop);
}

TEST(HomeTabPresentationTest, LyricsBody) {
    using C = HomeLyricsCase;
    using K = HomeLyricsBody::Kind;
    // The shared no-lyrics state expected for no track, waiting, not found and failed.
    const HomeEmptyState none{"quote.bubble", "Sem letra agora"};
    const struct {
        bool hasTrack;
        C lyrics;
        HomeLyricsBody body;
    } cases[] = {
        {false, C::synced, {K::empty, none}},  // no track comes first
        {false, C::off, {K::empty, none}},
        {true, C::off, {K::empty, HomeEmptyState{"quote.bubble", "Letras desligadas"}}},
        {true, C::loading, {K::empty, HomeEmptyState{"ellipsis", "Buscando letra…"}}},
        {true, C::instrumental, {K::empty, HomeEmptyState{"music.note", "Instrumental"}}},
        {true, C::waiting, {K::empty, none}},
        {true, C::notFound, {K::empty, none}},
        {true, C::failed, {K::empty, none}},
        {true, C::plain, {K::plain, std::nullopt}},
        {true, C::synced, {K::synced, std::nullopt}},
    };
    // The streamed flag and case number identify the failing row.
    for (const auto& c : cases) {
        EXPECT_EQ(HomeTabPresentation::lyricsBody(c.hasTrack, c.lyrics), c.body)
            << c.hasTrack << " " << static_cast<int>(c.lyrics);
    }
    EXPECT_TRUE(HomeTabPresentation::runsLyricsTimeline(true, C::synced, true));
    EXPECT_FALSE(HomeTabPresentation::runsLyricsTimeline(true, C::synced, false));  // tile or tab hidden
    // No track turns a synced case into the empty body, so the timeline does not run.
    EXPECT_FALSE(HomeTabPresentation::runsLyricsTimeline(false, C::synced, true));
    // Plain lines do not run the timeline; only synced lines do.
    EXPECT_FALSE(HomeTabPresentation::runsLyricsTimeline(true, C::plain, true));
}

TEST(HomeTabPresentationTest, ClipboardEmptyStates) {
    EXPECT_EQ(HomeTabPresentation::clipboardEmptyState(false),
              (HomeEmptyState{"doc.on.clipboard", "Nada copiado ainda"}));
    EXPECT_EQ(HomeTabPresentation::clipboardEmptyState(true),
              (HomeEmptyState{"doc.on.clipboard", "Clipboard pausado"}));
}

TEST(HomeTabPresentationTest, ShortcutArea) {
    const auto user = [](std::string id) {
        // The result of make is dereferenced directly, so the test relies on these titles, hosts
        // and ids being accepted.
        return *KeloUserShortcuts::make("Atalho " + id, id + ".exemplo.com", "user-" + id);
    };
    // With no user shortcuts, only the two built-ins remain.
    auto area = HomeTabPresentation::shortcutArea({}, false);
    ASSERT_EQ(area.shortcuts.size(), 2u);
    EXPECT_EQ(area.layout, HomeShortcutLayout::make(2, false));

    // Two built-ins and the first user shortcut, then the add tile.
    area = HomeTabPresentation::shortcutArea({user("a"), user("b")}, false);
    ASSERT_EQ(area.shortcuts.size(), 3u);
    // Index 2 is the first user shortcut; user-b is cut because three is the corner limit.
    EXPECT_EQ(area.shortcuts[2].id, "user-a");
    EXPECT_EQ(area.layout.rows.back().back(), HomeShortcutCell::add());
    // Full width lays out the same list in a single row.
    EXPECT_EQ(HomeTabPresentation::shortcutArea({user("a"), user("b")}, true).layout.rows.size(), 1u);
}

TEST(HomeTabPresentationTest, TintIdentityAndMotion) {
    EXPECT_EQ(HomeTabPresentation::tintIdentity("t\x1f"
                                                "a",
                                                std::string("0x55aa")),
              "t\x1f"
              "a|0x55aa");
    // An empty key and no artwork still give the separator and the dash.
    EXPECT_EQ(HomeTabPresentation::tintIdentity("", std::nullopt), "|-");
    EXPECT_EQ(HomeTabPresentation::tintAnimation(true).kind, MotionCurve::Kind::none);
    EXPECT_EQ(HomeTabPresentation::tintAnimation(false).kind, MotionCurve::Kind::easeInOut);
    EXPECT_EQ(HomeTabPresentation::tintAnimation(false).duration, 0.6);
    const auto reduced = HomeTabPresentation::openAnimation(true);
    EXPECT_EQ(reduced.kind, MotionCurve::Kind::easeOut);
    EXPECT_EQ(reduced.duration, 0.1);
    const auto spring = HomeTabPresentation::openAnimation(false);
    EXPECT_EQ(spring.kind, MotionCurve::Kind::spring);
    // The spring values come from PanelMotionTiming's tab response and damping.
    EXPECT_EQ(spring.response, 0.4);
    EXPECT_EQ(spring.damping, 0.92);
}

TEST(HomeTabPresentationTest, DiagnosticSummaryCountsOnlyTheBuiltIns) {
    // Stays at 2 whatever the user has added, because only built-ins with http(s) links are
    // counted.
    EXPECT_EQ(HomeTabPresentation::diagnosticSummary(), "Home: 2 atalho(s) ativo(s)");
}

}  // namespace
}  // namespace kelo
