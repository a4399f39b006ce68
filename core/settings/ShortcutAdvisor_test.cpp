/*
 * Checks ShortcutAdvisor::advice against case tables. The first table compares only the kinds of
 * the advice, in order. The second compares whole advice values, conflict texts included, for rows
 * that include the 0.0 version this desktop passes. Each expectation prints the case's modifiers
 * or label when it fails.
 */
#include "core/settings/ShortcutAdvisor.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using M = ShortcutModifiers;
using K = ShortcutAdvice::Kind;

// Reduces advice to its kinds so the first table checks which rules fired and their order, but not
// the texts.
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
    // For example, Control+Option+Command (11) with Space gives nothing: Control skips the
    // modifier rule, and 11 is not in the conflict table.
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
    // Indexing [0] relies on Control+Command (9) with Space giving exactly one entry: Control
    // skips the modifier rule and 9 matches one conflict.
    EXPECT_EQ(ShortcutAdvisor::advice({M::control | M::command}, true, 14, 0)[0].message(),
              "Pode conflitar com: seletor de emojis (⌃⌘Espaço).");
    const ShortcutAdvice typing{K::interferesWithTyping, {}};
    EXPECT_EQ(typing.message(), "Sem ⌘, ⌃ ou ⌥ o atalho atrapalha a digitação. Inclua pelo menos um deles.");
}

// The whole advice, texts included, for each listed combination; the last
// rows are what this desktop's callers pass (version 0.0).
TEST(ShortcutAdvisorTest, EveryListedCombinationGivesItsAdviceInOrder) {
    const ShortcutAdvice typing{K::interferesWithTyping, {}};
    const ShortcutAdvice optionOnly{K::optionOnlyBrokenOnThisMacOS, {}};
    const auto conflict = [](const char* text) { return ShortcutAdvice{K::knownConflict, text}; };
    struct Case {
        const char* what;
        int mods;
        bool space;
        int major, minor;
        std::vector<ShortcutAdvice> expected;
    };
    // The "⌥ alone on 14.7" row shows the option rule applies only when the major version is 15.
    const Case cases[] = {
        {"the default on 15.0", M::control | M::option | M::command, true, 15, 0, {}},
        {"⌘Space on 14.0", M::command, true, 14, 0, {conflict("Spotlight (⌘Espaço)")}},
        {"⌘ and another key on 14.0", M::command, false, 14, 0, {}},
        {"⌥ alone on 15.1", M::option, false, 15, 1, {optionOnly}},
        {"⌥ alone on 15.2", M::option, false, 15, 2, {}},
        {"⌥ alone on 14.7", M::option, false, 14, 7, {}},
        {"⌥⇧Space on 15.0", M::option | M::shift, true, 15, 0, {optionOnly}},
        {"⇧Space on 26.0", M::shift, true, 26, 0, {typing}},
        {"Space alone on 26.0", 0, true, 26, 0, {typing}},
        {"⌃⌥Space on 15.0", M::control | M::option, true, 15, 0, {conflict("próxima fonte de entrada (⌃⌥Espaço)")}},
        {"⇧⌘Space on 26.0",
         M::shift | M::command,
         true,
         26,
         0,
         {conflict("1Password, Acesso Rápido (⌘⇧Espaço, no macOS 26 ou anterior)")}},
        {"⌃Space", M::control, true, 14, 0, {conflict("trocar fonte de entrada (⌃Espaço)")}},
        {"⌃⌘Space", M::control | M::command, true, 14, 0, {conflict("seletor de emojis (⌃⌘Espaço)")}},
        {"⌥⌘Space", M::option | M::command, true, 14, 0, {conflict("busca do Finder (⌥⌘Espaço)")}},
        {"⌥Space on 15.0", M::option, true, 15, 0, {optionOnly}},
        {"here: ⌥ alone", M::option, false, 0, 0, {}},
        {"here: ⇧ alone", M::shift, false, 0, 0, {typing}},
        {"here: Ctrl+Super+Space", M::control | M::command, true, 0, 0, {conflict("seletor de emojis (⌃⌘Espaço)")}},
        {"here: the default", M::control | M::option | M::command, true, 0, 0, {}},
    };
    for (const Case& c : cases) {
        // Full equality includes the conflict text, so changing a table entry in the advisor fails
        // the matching row here.
        EXPECT_EQ(ShortcutAdvisor::advice({c.mods}, c.space, c.major, c.minor), c.expected) << c.what;
    }
    EXPECT_EQ(conflict("Spotlight (⌘Espaço)").message(), "Pode conflitar com: Spotlight (⌘Espaço).");
    // Pins the exact wording of the option-only warning.
    EXPECT_EQ(optionOnly.message(), "Atalhos só com ⌥ não funcionam no macOS 15.0 e 15.1. Inclua ⌘ ou ⌃.");
}

}  // namespace
}  // namespace kelo
