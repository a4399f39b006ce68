/*
 * Checks the screen filter's rules and texts, discovery's merging of the toolkit's screens with
 * the window server's list, and the keys and descriptors built from usable screens. Candidates
 * start from usableCandidate and change one field at a time, so each case isolates a single rule.
 * Snapshots are assembled by hand with the screen and activeDisplay helpers.
 */
#include "core/shell/KeloScreenDiscovery.hpp"
#include "core/shell/KeloScreenFilter.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

// Non-finite values for the invalid-frame and formatting cases.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Fields in order: display number, frame, active, mirrored, notch, screen object, built-in; this
// one passes every rule.
KeloScreenCandidate usableCandidate(std::uint32_t id, Rect frame) {
    return {id, frame, true, false, false, true, false};
}

TEST(KeloScreenFilterTest, ReasonsFirstMatchWins) {
    struct Case {
        const char* name;
        KeloScreenCandidate candidate;
        std::optional<KeloScreenIgnoreReason> reason;
    };
    const Rect big{0, 0, 1920, 1080};
    // Starts from a passing candidate so that the one change decides the expected reason.
    auto c = [&](auto change) {
        KeloScreenCandidate candidate = usableCandidate(1, big);
        change(candidate);
        return candidate;
    };
    const Case cases[] = {
        {"usable", c([](auto&) {}), std::nullopt},
        {"100 wide", c([](auto& x) {
             // A side of exactly 100 is rejected while 101 passes, pinning the inclusive bound
             // between them.
             x.frame = {0, 0, 100, 800};
         }),
         KeloScreenIgnoreReason::tooSmall},
        {"100 high", c([](auto& x) {
             x.frame = {0, 0, 800, 100};
         }),
         KeloScreenIgnoreReason::tooSmall},
        {"101 square", c([](auto& x) {
             x.frame = {0, 0, 101, 101};
         }),
         std::nullopt},
        {"mirrored external", c([](auto& x) { x.isMirrored = true; }), KeloScreenIgnoreReason::mirroredWithoutNotch},
        {"mirrored built-in with notch", c([](auto& x) {
             // Mirroring passes once a notch is present; built-in is set too, but reason() does
             // not read it.
             x.isMirrored = true;
             x.hasNotch = true;
             x.isBuiltIn = true;
         }),
         std::nullopt},
        {"online without screen object", c([](auto& x) { x.hasNSScreen = false; }), KeloScreenIgnoreReason::noNSScreen},
        {"inactive without screen object", c([](auto& x) {
             // Both rules fail here; inactive is reported because it is checked before the screen
             // object.
             x.hasNSScreen = false;
             x.isActive = false;
         }),
         KeloScreenIgnoreReason::inactive},
        {"null frame and inactive", c([](auto& x) {
             // The frame rule outranks inactive.
             x.frame = Rect::null();
             x.isActive = false;
         }),
         KeloScreenIgnoreReason::invalidFrame},
        {"infinite frame", c([](auto& x) { x.frame = Rect::infinite(); }), KeloScreenIgnoreReason::invalidFrame},
        {"infinite width", c([](auto& x) {
             // A finite origin does not save a frame with an infinite side.
             x.frame = {0, 0, kInf, 100};
         }),
         KeloScreenIgnoreReason::invalidFrame},
        {"NaN height", c([](auto& x) {
             x.frame = {0, 0, 500, kNaN};
         }),
         KeloScreenIgnoreReason::invalidFrame},
    };
    // The case name is printed on failure to tell which row broke.
    for (const auto& tc : cases) EXPECT_EQ(KeloScreenFilter::reason(tc.candidate), tc.reason) << tc.name;
}

TEST(KeloScreenFilterTest, ReasonTexts) {
    // Each reason text must map both ways.
    const std::pair<KeloScreenIgnoreReason, const char*> texts[] = {
        {KeloScreenIgnoreReason::inactive, "inativa"},
        {KeloScreenIgnoreReason::mirroredWithoutNotch, "espelhada sem notch"},
        {KeloScreenIgnoreReason::tooSmall, "pequena demais"},
        {KeloScreenIgnoreReason::noNSScreen, "sem NSScreen"},
        {KeloScreenIgnoreReason::invalidFrame, "frame inválido"},
    };
    for (const auto& [reason, text] : texts) {
        EXPECT_EQ(toString(reason), text);
        EXPECT_EQ(screenIgnoreReasonFromString(text), reason);
    }
    // The enumerator's own English name is not accepted, only the display text.
    EXPECT_EQ(screenIgnoreReasonFromString("inactive"), std::nullopt);
}

TEST(KeloScreenFilterTest, DescribeAndLogLine) {
    // A negative origin prints with its sign, and the number is uppercase hex without padding.
    EXPECT_EQ(KeloScreenFilter::describe(usableCandidate(0x4280A1, {-1920, 0, 1920, 1080})),
              "0x4280A1 1920x1080 em (-1920,0)");
    // Sides and origin round to whole points: 0.5 gives 0, 1.5 gives 2 and 1511.5 gives 1512, as
    // expected here.
    EXPECT_EQ(KeloScreenFilter::describe(usableCandidate(0, {0.5, 1.5, 1511.5, 982.4})), "0x0 1512x982 em (0,2)");
    // An invalid frame still prints, its non-finite numbers as missing values.
    EXPECT_EQ(KeloScreenFilter::describe(usableCandidate(0xFFFFFFFF, Rect::null())), "0xFFFFFFFF 0x0 em (—,—)");
    // NaN and infinity each print as a dash, while the finite height and y still print.
    EXPECT_EQ(KeloScreenFilter::describe(usableCandidate(3, {kNaN, 0, kInf, 500})), "0x3 —x500 em (—,0)");

    KeloScreenCandidate inactive = usableCandidate(2, {1512, 0, 1920, 1080});
    inactive.isActive = false;
    // One included and one ignored candidate, with the reason appended in parentheses.
    const KeloScreenFilterResult result = KeloScreenFilter::filter({usableCandidate(1, {0, 0, 1512, 982}), inactive});
    EXPECT_EQ(result.logLine(), "incluídas [0x1 1512x982 em (0,0)] ignoradas [0x2 1920x1080 em (1512,0) (inativa)]");
    // An empty result still prints both brackets.
    EXPECT_EQ(KeloScreenFilterResult{}.logLine(), "incluídas [] ignoradas []");

    const KeloScreenFilterResult two =
        KeloScreenFilter::filter({usableCandidate(1, {0, 0, 1512, 982}), usableCandidate(0x2B, {1512, 0, 1920, 1080})});
    EXPECT_EQ(two.logLine(), "incluídas [0x1 1512x982 em (0,0), 0x2B 1920x1080 em (1512,0)] ignoradas []");
}

TEST(KeloScreenFilterTest, NotchScreenPrefersBuiltIn) {
    KeloScreenCandidate externalNotch = usableCandidate(1, {0, 0, 1920, 1080});
    externalNotch.hasNotch = true;
    KeloScreenCandidate builtInNotch = usableCandidate(2, {0, 0, 1512, 982});
    builtInNotch.hasNotch = true;
    builtInNotch.isBuiltIn = true;
    // Same notch and built-in, but too small, so the filter removes it before the notch is looked
    // at.
    KeloScreenCandidate tinyNotch = builtInNotch;
    tinyNotch.displayID = 3;
    tinyNotch.frame = {0, 0, 50, 50};
    // A built-in notched screen beats the earlier external one.
    EXPECT_EQ(KeloScreenFilter::notchScreen({externalNotch, builtInNotch}), builtInNotch);
    EXPECT_EQ(KeloScreenFilter::notchScreen({externalNotch}), externalNotch);
    EXPECT_EQ(KeloScreenFilter::notchScreen({tinyNotch}), std::nullopt);
    EXPECT_EQ(KeloScreenFilter::notchScreen({usableCandidate(4, {0, 0, 800, 600})}), std::nullopt);
}

// visibleFrame matches frame; other fields keep their defaults.
KeloScreen screen(std::optional<std::uint32_t> id, std::string name, Rect frame) {
    KeloScreen s;
    s.displayID = id;
    s.localizedName = std::move(name);
    s.frame = frame;
    s.visibleFrame = frame;
    return s;
}

// Active, mirroring nothing and not built-in, with the given identity numbers.
KeloDisplayInfo activeDisplay(Rect bounds, std::uint32_t vendor = 0, std::uint32_t model = 0,
                              std::uint32_t serial = 0) {
    return {bounds, true, 0, false, vendor, model, serial};
}

TEST(KeloScreenDiscoveryTest, ScreensFirstThenOtherOnlineDisplays) {
    KeloScreenSnapshot snap;
    // The screen without a display number never becomes a candidate.
    snap.screens = {screen(0x42, "DELL", {0, 0, 1920, 1080}), screen(std::nullopt, "ghost", {0, 0, 800, 600}),
                    screen(0x43, "eDP-1", {1920, 0, 1512, 982})};
    // Server order differs from screen order; candidates still start in the screens' order, 0x42
    // then 0x43, then 0x44 and 0x45.
    snap.onlineDisplays = {0x43, 0x44, 0x42, 0x45};
    snap.displays[0x42] = activeDisplay({0, 0, 1920, 1080});
    snap.displays[0x43] = activeDisplay({1920, 0, 1512, 982});
    snap.displays[0x43].isBuiltIn = true;
    snap.displays[0x44] = activeDisplay({0, 0, 1920, 1080});
    snap.displays[0x44].mirrorsDisplay = 0x42;
    // Default info: zero bounds and inactive, so 0x45 is ignored as inactive.
    snap.displays[0x45] = KeloDisplayInfo{};  // connected, off

    const KeloScreenCandidates found = KeloScreenDiscovery::candidates(snap);
    ASSERT_EQ(found.list.size(), 4u);
    EXPECT_EQ(found.list[0], (KeloScreenCandidate{0x42, {0, 0, 1920, 1080}, true, false, false, true, false}));
    EXPECT_EQ(found.list[1], (KeloScreenCandidate{0x43, {1920, 0, 1512, 982}, true, false, false, true, true}));
    // 0x44 has no screen object, so its frame comes from the server bounds, and it is ignored for
    // that reason before its mirroring is checked.
    EXPECT_EQ(found.list[2], (KeloScreenCandidate{0x44, {0, 0, 1920, 1080}, true, true, false, false, false}));
    EXPECT_EQ(found.list[3], (KeloScreenCandidate{0x45, {}, false, false, false, false, false}));
    // Only the two numbered screens are kept by number.
    EXPECT_EQ(found.screens.size(), 2u);

    const KeloUsableScreens usable = KeloScreenDiscovery::usable(snap);
    ASSERT_EQ(usable.screens.size(), 2u);
    EXPECT_EQ(usable.screens[0].localizedName, "DELL");
    EXPECT_EQ(usable.screens[1].localizedName, "eDP-1");
    EXPECT_EQ(usable.result.logLine(),
              "incluídas [0x42 1920x1080 em (0,0), 0x43 1512x982 em (1920,0)] ignoradas [0x44 1920x1080 em (0,0) "
              "(sem NSScreen), 0x45 0x0 em (0,0) (inativa)]");
}

TEST(KeloScreenDiscoveryTest, WithoutAnOnlineListEveryScreenCountsAsActive) {
    KeloScreenSnapshot snap;
    snap.screens = {screen(1, "screen", {0, 0, 1920, 1080}), screen(2, "other", {1920, 0, 1280, 1024})};
    // displays is empty too, so each info is the inactive default; the empty online list alone
    // makes both active.
    const KeloUsableScreens usable = KeloScreenDiscovery::usable(snap);
    EXPECT_EQ(usable.screens.size(), 2u);
    EXPECT_TRUE(usable.result.ignored.empty());
}

TEST(KeloScreenDiscoveryTest, NoUsableScreen) {
    KeloScreenSnapshot snap;
    snap.screens = {screen(1, "tiny", {0, 0, 80, 80})};
    // 80 by 80 is below the size limit, leaving no screens and one ignored entry.
    const KeloUsableScreens usable = KeloScreenDiscovery::usable(snap);
    EXPECT_TRUE(usable.screens.empty());
    EXPECT_EQ(usable.result.logLine(), "incluídas [] ignoradas [0x1 80x80 em (0,0) (pequena demais)]");
}

TEST(ScreenKeysTest, RepeatedScreensAreCountedInListOrder) {
    KeloScreenSnapshot snap;
    // Three displays share one identity, so their keys can only be told apart by the @n counter.
    snap.displays[1] = activeDisplay({}, 4268, 41234, 808464432);
    snap.displays[2] = activeDisplay({}, 4268, 41234, 808464432);
    snap.displays[3] = activeDisplay({}, 4268, 41234, 808464432);
    // The largest unsigned 32-bit vendor prints in decimal.
    snap.displays[4] = activeDisplay({}, 0xFFFFFFFF, 0, 0);
    const std::vector<KeloScreen> screens = {
        screen(1, "DELL U2720Q", {}), screen(2, "DELL U2720Q", {}),         screen(std::nullopt, "Projetor", {}),
        screen(3, "DELL U2720Q", {}), screen(std::nullopt, "Projetor", {}), screen(4, "Big", {}),
    };
    // Counting follows list order per key, and numberless screens use the bare name.
    EXPECT_EQ(
        ScreenKeys::uniqueKeys(screens, snap),
        (std::vector<std::string>{"DELL U2720Q#4268-41234-808464432", "DELL U2720Q#4268-41234-808464432@2", "Projetor",
                                  "DELL U2720Q#4268-41234-808464432@3", "Projetor@2", "Big#4294967295-0-0"}));
    // A display number the window server does not know has zero identity.
    EXPECT_EQ(ScreenKeys::uniqueKeys({screen(9, "X", {})}, snap), std::vector<std::string>{"X#0-0-0"});
}

// A name that already ends in "@2" must not take the key of another screen's
// second occurrence: every key in one list is different.
TEST(ScreenKeysTest, KeysStayUniqueWhenANameLooksLikeARepeat) {
    KeloScreenSnapshot snap;
    const std::vector<KeloScreen> screens = {
        screen(std::nullopt, "P@2", {}), screen(std::nullopt, "P", {}), screen(std::nullopt, "P", {}),
        screen(std::nullopt, "P@2", {}), screen(std::nullopt, "P", {}),
    };
    // Trace: the second P finds P@2 taken by the first screen and moves on to P@3, the later P@2
    // becomes P@2@2, and the last P gets P@4.
    EXPECT_EQ(ScreenKeys::uniqueKeys(screens, snap), (std::vector<std::string>{"P@2", "P", "P@3", "P@2@2", "P@4"}));
}

TEST(ScreenKeysTest, Descriptors) {
    KeloScreenSnapshot snap;
    snap.displays[1] = activeDisplay({});
    snap.displays[1].isBuiltIn = true;
    KeloScreen housing = screen(1, "Tela embutida", {0, 0, 1512, 982});
    // Top inset plus both side areas yields a notch in the descriptor.
    housing.safeAreaInsets.top = 32;
    housing.auxiliaryTopLeftArea = Rect{0, 950, 660, 32};
    housing.auxiliaryTopRightArea = Rect{852, 950, 660, 32};
    KeloScreen insetOnly = screen(2, "Meia", {});
    // A top inset alone does not make the descriptor report a notch, unlike the candidate check in
    // discovery.
    insetOnly.safeAreaInsets.top = 32;
    const std::vector<KeloScreen> screens = {housing, insetOnly, screen(std::nullopt, "Sem número", {})};

    const auto descriptors = ScreenKeys::descriptors(screens, {"k1", "k2"}, snap);
    ASSERT_EQ(descriptors.size(), 2u);  // the screen beyond the keys is skipped
    EXPECT_EQ(descriptors[0], (KeloDisplayDescriptor{"k1", "Tela embutida", true, true, true}));
    EXPECT_EQ(descriptors[1], (KeloDisplayDescriptor{"k2", "Meia", false, false, false}));
    // With a third key the numberless screen gets a descriptor, and it cannot be built-in.
    EXPECT_FALSE(ScreenKeys::descriptors(screens, {"a", "b", "c"}, snap)[2].isBuiltIn);
}

TEST(ScreenKeysTest, OnlyTheLaterUsableScreensGiveTheMainDescriptor) {
    // Three screens where only the second and third are usable: the first descriptor is the main one.
    KeloScreenSnapshot snap;
    snap.screens = {screen(1, "tiny", {0, 0, 50, 50}), screen(2, "A", {50, 0, 1920, 1080}),
                    screen(3, "B", {1970, 0, 1920, 1080})};
    // The tiny first screen is filtered out, so the list handed to keys and descriptors starts at
    // A.
    const auto usable = KeloScreenDiscovery::usable(snap).screens;
    const auto descriptors = ScreenKeys::descriptors(usable, ScreenKeys::uniqueKeys(usable, snap), snap);
    ASSERT_EQ(descriptors.size(), 2u);
    EXPECT_EQ(descriptors[0].name, "A");
    EXPECT_TRUE(descriptors[0].isMain);
    EXPECT_FALSE(descriptors[1].isMain);
}

}  // namespace
}  // namespace kelo
