#include "core/home/HomeGridInsets.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace kelo {
namespace {

TEST(HomeGridInsetsTest, PanelInsetsMatchTheShellsTable) {
    // The open panel's radii: Home sits 31 from a notch outline's sides, 12 from a pill's; 12 from the bottom.
    const struct {
        ShellStyle style;
        double side;
    } cases[] = {{ShellStyle::notch, 31}, {ShellStyle::pill, 12}};
    for (const auto& c : cases) {
        const NotchRadii radii = NotchGeometry::radii(c.style, true);
        EXPECT_EQ(HomeGridInsets::panelInsets(radii, 0, HomeGridInsets::hasEars(c.style)),
                  (NotchInsets{0, c.side, 12, c.side}))
            << toString(c.style);
    }
}

TEST(HomeGridInsetsTest, EarsAndTopInset) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        NotchRadii radii;
        double topInset;
        bool ears;
        NotchInsets insets;
    } cases[] = {
        {{19, 24}, 32, true, {32, 31, 12, 31}}, {{19, 24}, 32, false, {32, 12, 12, 12}},
        {{-3, 24}, 0, true, {0, 12, 12, 12}},  // a negative radius has no ear
        {{nan, 24}, 0, true, {0, 12, 12, 12}},  {{0, 0}, -5, true, {0, 12, 12, 12}},  // the top inset is never negative
        {{6, 14}, nan, true, {0, 18, 12, 18}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HomeGridInsets::panelInsets(c.radii, c.topInset, c.ears), c.insets)
            << c.radii.top << " " << c.topInset << " " << c.ears;
        // Once the ears are set aside, 12 all round.
        EXPECT_EQ(HomeGridInsets::effective(c.radii, c.ears), (NotchInsets{12, 12, 12, 12}));
    }
    EXPECT_EQ(HomeGridInsets::earWidth({19, 24}, true), 19);
    EXPECT_EQ(HomeGridInsets::earWidth({19, 24}, false), 0);
}

TEST(HomeGridInsetsTest, GridHeight) {
    EXPECT_EQ(HomeGridInsets::gridHeight(380, 32, 34), 380 - 32 - 34 - 8 - 4 - 12);
    EXPECT_EQ(HomeGridInsets::gridHeight(50, 32, 34), 0);
    EXPECT_EQ(HomeGridInsets::gridHeight(std::numeric_limits<double>::quiet_NaN(), 0, 0), 0);
}

}  // namespace
}  // namespace kelo
