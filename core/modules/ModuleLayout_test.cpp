/*
 * Checks tab ordering, digit-key bounds, availability with home first, which held-back ids are let
 * in, and the one-time migration of order and flags.
 */
#include "core/modules/ModuleLayout.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Ids = std::vector<ModuleID>;

TEST(ModuleLayoutTest, OrderedPlacesSavedFirstAndDropsUnknownsAndRepeats) {
    // c comes first from the saved list, x is unknown, the repeated c is dropped, and b is
    // appended last.
    EXPECT_EQ(ModuleLayout::ordered({"a", "b", "c"}, {"c", "x", "c", "a"}), (Ids{"c", "a", "b"}));
    EXPECT_EQ(ModuleLayout::ordered({"a", "b", "c"}, {}), (Ids{"a", "b", "c"}));
    // Saved ids that are not available never appear.
    EXPECT_EQ(ModuleLayout::ordered({}, {"a"}), Ids{});
}

TEST(ModuleLayoutTest, DigitKeys) {
    EXPECT_EQ(ModuleLayout::digit(0), 1);
    EXPECT_EQ(ModuleLayout::digit(8), 9);
    EXPECT_FALSE(ModuleLayout::digit(9));
    EXPECT_FALSE(ModuleLayout::digit(-1));
    EXPECT_EQ(ModuleLayout::tabIndex(1, 1), 0);
    // Nine is the last digit even when there are twelve tabs; 10 fails the maxDigitShortcuts
    // bound.
    EXPECT_EQ(ModuleLayout::tabIndex(9, 12), 8);
    EXPECT_FALSE(ModuleLayout::tabIndex(3, 2));  // past the number of tabs
    EXPECT_FALSE(ModuleLayout::tabIndex(0, 5));
    EXPECT_FALSE(ModuleLayout::tabIndex(10, 12));
}

TEST(KeloModuleAvailabilityTest, AvailabilityAndHomeFirst) {
    EXPECT_TRUE(KeloModuleAvailability::isAvailable("home"));
    EXPECT_TRUE(KeloModuleAvailability::isAvailable("notas"));
    // "Home" checks case sensitivity. The held-back ids are not available without being let in.
    for (const char* held : {"agenda", "sobre", "Home", ""}) EXPECT_FALSE(KeloModuleAvailability::isAvailable(held));
    EXPECT_EQ(KeloModuleAvailability::homeFirst({"musica", "home", "notas", "home"}), (Ids{"home", "musica", "notas"}));
    EXPECT_EQ(KeloModuleAvailability::homeFirst({"musica"}), Ids{"musica"});
}

TEST(KeloModuleAvailabilityTest, AvailableIDsLetInOnlyListedHeldBackOnes) {
    const Ids visible{"home", "musica", "clipboard", "notas", "calculadora"};
    EXPECT_EQ(KeloModuleAvailability::availableIDs(), visible);
    // hiddenInV01 order wins; ids it does not list (or visible ones) are not added twice.
    Ids expected = visible;
    expected.insert(expected.end(), {"cafeina", "pomodoro"});
    // nada is not listed in hiddenInV01 and musica is already visible, so neither is added.
    // cafeina comes before pomodoro, following hiddenInV01's order.
    EXPECT_EQ(KeloModuleAvailability::availableIDs({"pomodoro", "nada", "musica", "cafeina"}), expected);
}

TEST(KeloModuleAvailabilityTest, Migration) {
    // home and agenda drop out because only visibleOrder counts.
    EXPECT_EQ(KeloModuleAvailability::migratedOrder({"home", "calculadora", "agenda"}),
              (Ids{"calculadora", "musica", "clipboard", "notas"}));
    using Flags = std::map<ModuleID, bool>;
    const Flags allOn{{"musica", true}, {"clipboard", true}, {"notas", true}, {"calculadora", true}};
    EXPECT_EQ(KeloModuleAvailability::migratedEnabled({}), allOn);
    EXPECT_EQ(KeloModuleAvailability::migratedEnabled(
                  {{"musica", false}, {"clipboard", false}, {"notas", false}, {"calculadora", false}}),
              allOn);
    Flags musicOff = allOn;
    musicOff["musica"] = false;
    // agenda is ignored; the flags not saved default to on.
    EXPECT_EQ(KeloModuleAvailability::migratedEnabled({{"musica", false}, {"agenda", true}}), musicOff);
}

}  // namespace
}  // namespace kelo
