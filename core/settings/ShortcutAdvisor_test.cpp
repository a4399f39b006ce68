#include "core/settings/ShortcutAdvisor.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using M = ShortcutModifiers;
using K = ShortcutAdvice::Kind;

std::vector<K> kinds(const std::vector<ShortcutAdvice>& list) {
    std::vector<K> out;
    for (const auto& a : list) out.push_back(a.kind);
    return out;
}

TEST(ShortcutAdvisorTest, ModifierAndSpaceRules) {
    struct Case {
        int mods;
        bool space;
        int major, minor;
        std::vector<K> expected;
    };
    const Case cases[] = {
        {M::control | M::option | M::command, true, 0, 0, {}},
        {0, false, 14, 0, {K::interferesWithTyping}},
        {M::shift, true, 14, 0, {K::interferesWithTyping}},
        {M::option, true, 15, 0, {K::optionOnlyBrokenOnThisMacOS}},
        {M::option | M::shift, false, 15, 1, {K::optionOnlyBrokenOnThisMacOS}},
        {M::option, true, 15, 2, {}},
        {M::control, true, 14, 0, {K::knownConflict}},
        {M::control | M::option, true, 15, 0, {K::knownConflict}},
        {M::command, false, 14, 0, {}},
        {M::shift | M::command, true, 14, 0, {K::knownConflict}},
        {M::shift | M::command | M::control, true, 14, 0, {}},  // whole set must match
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kinds(ShortcutAdvisor::advice({c.mods}, c.space, c.major, c.minor)), c.expected) << c.mods;
    }
    EXPECT_EQ(ShortcutAdvisor::advice({M::control | M::command}, true, 14, 0)[0].message(),
              "Pode conflitar com: seletor de emojis (⌃⌘Espaço).");
    const ShortcutAdvice typing{K::interferesWithTyping, {}};
    EXPECT_EQ(typing.message(), "Sem ⌘, ⌃ ou ⌥ o atalho atrapalha a digitação. Inclua pelo menos um deles.");
}

}  // namespace
}  // namespace kelo
