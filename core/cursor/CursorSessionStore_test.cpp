/*
 * Tests that load gives a value only for a found UTF-8 item, with one lookup each. Also tests that
 * the memory store changes its item only while open.
 */
#include "core/cursor/CursorSessionStore.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using State = MemoryCursorSessionStore::State;

TEST(CursorKeychainTest, OnlyAFoundItemOfUTF8TextGivesAValue) {
    struct Case {
        const char* name;
        std::optional<Bytes> secret;
        State state;
        std::optional<std::string> expected;
    };
    const Bytes notUTF8{'a', 0xC3, 0x28, 'b'};
    const Case cases[] = {
        {"found", Bytes{'a', 'b', 'c'}, State::open, "abc"},
        {"found, any text (the value rule comes later)", Bytes{'a', ' ', 'b'}, State::open, "a b"},
        {"invalid UTF-8", notUTF8, State::open, std::nullopt},
        {"no item", std::nullopt, State::open, std::nullopt},
        {"locked keyring", Bytes{'a'}, State::locked, std::nullopt},
        {"no keyring", Bytes{'a'}, State::unavailable, std::nullopt},
    };
    for (const Case& c : cases) {
        MemoryCursorSessionStore store;
        store.setSecret(c.secret);
        store.setState(c.state);
        EXPECT_EQ(CursorKeychain::load(store), c.expected) << c.name;
        // Each load makes exactly one lookup, whatever the state.
        EXPECT_EQ(store.lookups(), 1) << c.name;
    }
}

TEST(MemoryCursorSessionStoreTest, StoresReplacesAndDeletesOnlyWhenOpen) {
    MemoryCursorSessionStore store;
    EXPECT_EQ(store.lookupSession(), CursorSessionLookup::notFound());
    EXPECT_EQ(store.storeSession("one"), CursorSessionStoring::stored());
    // A second store replaces the first, so load sees "two".
    EXPECT_EQ(store.storeSession("two"), CursorSessionStoring::stored());
    EXPECT_EQ(CursorKeychain::load(store), "two");

    store.setState(State::locked);
    // While locked, both the store and the delete are refused, so "two" survives once the store is
    // open again.
    EXPECT_EQ(store.storeSession("three"), CursorSessionStoring::locked());
    store.deleteSession();
    store.setState(State::open);
    EXPECT_EQ(CursorKeychain::load(store), "two");
    store.deleteSession();
    // Deleting while open empties the store.
    EXPECT_EQ(store.lookupSession(), CursorSessionLookup::notFound());
}

}  // namespace
}  // namespace kelo
