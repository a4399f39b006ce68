/*
 * Checks the backup shortcut helpers against fixed cases. It covers the text describe builds from
 * a key code and Carbon mask, the 68-entry name table and its round trip through keysyms, the
 * modifier bits in both directions, and encoding and decoding of recordings.
 */
#include "core/settings/BackupShortcutText.hpp"

#include <gtest/gtest.h>
#include <set>

namespace kelo {
namespace {

// Key code and mask are each optional. A missing mask prints no modifiers. A missing key code
// gives the off text even with a mask. A code without a name, negative ones included, prints as
// its number after the modifiers.
TEST(BackupShortcutTextTest, DescribesInThisDesktopsForm) {
    struct Case {
        std::optional<std::int64_t> keyCode, modifiers;
        const char* text;
    };
    // 6400 is 4096 + 2048 + 256, the control, option and command masks, so it prints as
    // Ctrl+Alt+Super. 6912 adds shift's 512 to that.
    const Case cases[] = {
        {49, 6400, "Ctrl+Alt+Super+Espaço"},
        {0, 768, "Shift+Super+A"},
        {200, std::nullopt, "tecla 200"},
        {-1, 4096, "Ctrl+tecla -1"},
        {std::nullopt, 256, "desligado"},
        {9, 6912, "Ctrl+Alt+Shift+Super+V"},
        {123, 1 | 2 | 4 | 8, "←"},  // bits outside the four masks mean nothing
        {51, 2048, "Alt+Apagar"},
        {42, 4096, "Ctrl+\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(BackupShortcutText::describe(c.keyCode, c.modifiers), c.text);
}

// Every code in the name table must have a keysym, no two codes may share one, and keyCode must
// map each keysym back to its code. Together these make keysym and keyCode inverses over the
// table.
TEST(BackupShortcutTextTest, SixtyEightKeysWithTheirKeysyms) {
    const auto& names = BackupShortcutText::keyNames();
    EXPECT_EQ(names.size(), 68u);
    EXPECT_EQ(names.at(49), "Espaço");
    EXPECT_EQ(names.at(22), "6");
    EXPECT_EQ(names.at(122), "F1");
    EXPECT_FALSE(names.contains(10));
    EXPECT_FALSE(names.contains(52));

    // insert's second is false when a keysym was already seen, which is how a shared keysym is
    // caught.
    std::set<std::string> keysyms;
    for (const auto& [code, name] : names) {
        const auto keysym = BackupShortcutCodes::keysym(code);
        ASSERT_TRUE(keysym) << code;
        EXPECT_TRUE(keysyms.insert(*keysym).second) << *keysym;
        EXPECT_EQ(BackupShortcutCodes::keyCode(*keysym), code) << *keysym;
    }
    EXPECT_EQ(BackupShortcutCodes::keysym(49), "space");
    EXPECT_EQ(BackupShortcutCodes::keysym(51), "BackSpace");
    EXPECT_EQ(BackupShortcutCodes::keysym(123), "Left");
    EXPECT_EQ(BackupShortcutCodes::keysym(30), "bracketright");
    EXPECT_FALSE(BackupShortcutCodes::keysym(127));
    // A single letter matches in either case, so "V" gives 9 like "v". "SPACE" fails because a
    // longer keysym must match its case exactly. Names outside the table and the empty string give
    // nothing.
    EXPECT_EQ(BackupShortcutCodes::keyCode("V"), 9);
    EXPECT_FALSE(BackupShortcutCodes::keyCode("Print"));
    EXPECT_FALSE(BackupShortcutCodes::keyCode("SPACE"));
    EXPECT_FALSE(BackupShortcutCodes::keyCode(""));
}

// Bit 1 maps to control, 2 to option, 4 to shift and 8 to command. The -1 case shows a mask with
// every bit set reading as all four modifiers, the extra bits ignored.
TEST(BackupShortcutTextTest, ModifierBitsBothWays) {
    struct Case {
        int bits;
        std::int64_t carbon;
    };
    const Case cases[] = {{0, 0}, {1, 4096}, {2, 2048}, {4, 512}, {8, 256}, {1 | 2 | 8, 6400}, {15, 6912}};
    for (const auto& c : cases) {
        EXPECT_EQ(BackupShortcutCodes::carbonModifiers(ShortcutModifiers{c.bits}), c.carbon);
        EXPECT_EQ(BackupShortcutCodes::modifiers(c.carbon), ShortcutModifiers{c.bits});
    }
    EXPECT_EQ(BackupShortcutCodes::modifiers(-1), ShortcutModifiers{15});
}

// Bits 11 are 1 | 2 | 8, so both recordings encode to mask 6400. 4352 is 4096 + 256, so it decodes
// to control with command. 52 fails because it is not in the name table.
TEST(BackupShortcutTextTest, RecordingsAndFileEntries) {
    EXPECT_EQ(BackupShortcutCodes::encode(KeyCombo{"space", {11}}), (std::pair<std::int64_t, std::int64_t>{49, 6400}));
    EXPECT_EQ(BackupShortcutCodes::encode(KeyCombo{"c", {11}}), (std::pair<std::int64_t, std::int64_t>{8, 6400}));
    // A key the file cannot name is left out rather than written as "no key".
    EXPECT_FALSE(BackupShortcutCodes::encode(KeyCombo{"Print", {11}}));
    EXPECT_EQ(BackupShortcutCodes::decode(9, 4352),
              (KeyCombo{"v", {ShortcutModifiers::control | ShortcutModifiers::command}}));
    EXPECT_FALSE(BackupShortcutCodes::decode(52, 256));
}

}  // namespace
}  // namespace kelo
