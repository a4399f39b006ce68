/*
 * Checks that only the exact text coral selects the coral icon, and that saving and loading
 * round-trip through Defaults.
 */
#include "core/app/KeloAppIconChoice.hpp"

#include "core/settings/Defaults.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(KeloAppIconChoiceTest, OnlyExactCoralIsCoral) {
    EXPECT_EQ(AppIconChoice::from(std::nullopt), KeloAppIconChoice::standard);
    // Matching is case-sensitive.
    EXPECT_EQ(AppIconChoice::from("Coral"), KeloAppIconChoice::standard);
    EXPECT_EQ(AppIconChoice::from("standard"), KeloAppIconChoice::standard);
    EXPECT_EQ(AppIconChoice::from("coral"), KeloAppIconChoice::coral);

    MemoryDefaults defaults;
    EXPECT_EQ(AppIconChoice::load(defaults), KeloAppIconChoice::standard);
    AppIconChoice::save(KeloAppIconChoice::coral, defaults);
    // The choice is stored as its raw text.
    EXPECT_EQ(defaults.string("kelo.appIcon"), "coral");
    EXPECT_EQ(AppIconChoice::load(defaults), KeloAppIconChoice::coral);
    // A non-text value under the key loads as standard.
    defaults.set("kelo.appIcon", 1);
    EXPECT_EQ(AppIconChoice::load(defaults), KeloAppIconChoice::standard);
    EXPECT_EQ(AppIconChoice::title(KeloAppIconChoice::standard), "Padrão");
}

}  // namespace
}  // namespace kelo
