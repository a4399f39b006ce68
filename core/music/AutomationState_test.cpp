/*
 * Checks that each status code gives the expected kind, label and fatality. It also checks
 * equality and settledness of the factory states, and ScriptResult's labels.
 */
#include "core/music/AutomationState.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

TEST(AutomationStateTest, StatesAndLabelsFromStatusCodes) {
    using Kind = AutomationState::Kind;
    struct Case {
        std::int32_t status;
        Kind kind;
        const char* label;
        bool nonFatal;
    };
    // Unrecognised codes, including 7 and INT32_MIN, all land in unknown with their number kept.
    // -1712 is unknown and fatal, even though it has its own label.
    const Case cases[] = {
        {0, Kind::allowed, "permitida", true},
        {-1743, Kind::denied, "NEGADA (-1743)", true},
        {-1744, Kind::notAsked, "ainda não perguntada (-1744)", true},
        {-600, Kind::appNotRunning, "app fechado (-600)", true},
        {-1712, Kind::unknown, "não determinada (tempo esgotado, -1712)", false},
        {-50, Kind::unknown, "desconhecida (código -50)", false},
        {-609, Kind::unknown, "desconhecida (código -609)", false},
        {7, Kind::unknown, "desconhecida (código 7)", false},
        {INT32_MIN, Kind::unknown, "desconhecida (código -2147483648)", false},
    };
    for (const Case& c : cases) {
        const AutomationState state(c.status);
        EXPECT_EQ(state.kind(), c.kind) << c.status;
        EXPECT_EQ(state.label(), c.label);
        EXPECT_EQ(AutomationStatusCode::isNonFatal(c.status), c.nonFatal) << c.status;
    }
    // Equality compares both kind and code, so two unknown states with different codes differ.
    EXPECT_EQ(AutomationState(-50), AutomationState::unknown(-50));
    EXPECT_NE(AutomationState(-50), AutomationState(-1712));
    EXPECT_EQ(AutomationState(0), AutomationState::allowed());
    EXPECT_TRUE(AutomationState::denied().isSettled());
    EXPECT_FALSE(AutomationState::notAsked().isSettled());
}

TEST(ScriptResultTest, Labels) {
    EXPECT_EQ(ScriptResult::ok().label(), "ok");
    EXPECT_EQ(ScriptResult::failed(-1728).label(), "erro -1728");
    EXPECT_EQ(ScriptResult::failed(0).label(), "erro 0");
    // failed(0) and ok() share code 0 but differ in the ok flag, which equality also compares.
    EXPECT_NE(ScriptResult::failed(0), ScriptResult::ok());
}

}  // namespace
}  // namespace kelo
