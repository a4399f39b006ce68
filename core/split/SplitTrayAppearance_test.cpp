/*
 * Checks that tray appearances compare field by field. Each case takes one base value, changes a
 * single field with `with`, and expects inequality, except where the change leaves the same value.
 */
#include "core/split/SplitTrayAppearance.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace kelo {
namespace {

TEST(SplitTrayAppearanceTest, EqualityFieldByField) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const SplitTrayAppearance base{ShellStyle::pill, SurfaceStylePreference::solid, ClosedSurfacePreference::matchPanel,
                                   0.8, Rect{860, 1048, 200, 32}};
    // Copies base and applies one change, so each case differs from base in exactly the field it
    // names.
    const auto with = [&](auto change) {
        SplitTrayAppearance a = base;
        change(a);
        return a;
    };
    struct Case {
        const char* what;
        SplitTrayAppearance a;
        SplitTrayAppearance b;
        bool equal;
    };
    const Case cases[] = {
        {"the same", base, base, true},
        {"equal frames given differently", base, with([](auto& a) {
             // A frame with negative width and height over the same area (1060 − 200 = 860, 1080 −
             // 32 = 1048) is expected to equal base's frame.
             a.capsuleFrame = Rect{1060, 1080, -200, -32};
         }),
         true},
        {"style", base, with([](auto& a) { a.style = ShellStyle::notch; }), false},
        {"surface", base, with([](auto& a) { a.surface = SurfaceStylePreference::material; }), false},
        {"closed surface", base, with([](auto& a) { a.closedSurface = ClosedSurfacePreference::solidBlack; }), false},
        {"opacity", base, with([](auto& a) { a.opacity = 0.81; }), false},
        {"frame present on one side only", base, with([](auto& a) { a.capsuleFrame.reset(); }), false},
        {"both frames absent", with([](auto& a) { a.capsuleFrame.reset(); }),
         with([](auto& a) { a.capsuleFrame.reset(); }), true},
        {"another frame", base, with([](auto& a) {
             a.capsuleFrame = Rect{860, 1048, 200, 31};
         }),
         false},
        {"NaN opacity never equals itself", with([](auto& a) { a.opacity = nan; }),
         with([](auto& a) { a.opacity = nan; }), false},
    };
    for (const Case& c : cases) {
        // Both orders are checked, so a comparison that depends on which side is on the left fails
        // here.
        EXPECT_EQ(c.a == c.b, c.equal) << c.what;
        EXPECT_EQ(c.b == c.a, c.equal) << c.what;
    }
    const SplitTrayAppearance initial;
    // Pins the defaults: notch style, automatic surface, solid black when closed, full opacity, no
    // frame.
    EXPECT_EQ(initial, (SplitTrayAppearance{ShellStyle::notch, SurfaceStylePreference::automatic,
                                            ClosedSurfacePreference::solidBlack, 1.0, std::nullopt}));
}

}  // namespace
}  // namespace kelo
