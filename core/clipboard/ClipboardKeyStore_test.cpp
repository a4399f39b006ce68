/*
 * Checks how `loadOrCreate` on the clipboard key store deals with an in-memory keyring. A new
 * 32-byte key is made and stored only when no item exists. Refusals and malformed items must fail
 * while leaving the stored item and the store count as they were. Failures of the random source or
 * of storing must come back as errors with their summary text. The tests look at the memory
 * store's public `secret`, `stores` and `deletes` fields to see what reached the keyring.
 */
#include "core/clipboard/ClipboardKeyStore.hpp"

#include "core/clipboard/MemoryClipboardKeyStore.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using ErrorKind = ClipboardKeyError::Kind;
using State = MemoryClipboardKeyStore::State;

// Gives a random source that fails every request with `code` and ignores the buffer and length, so
// the key-generation failure path of `loadOrCreate` can be reached.
SecureRandomSource failingRandom(std::int64_t code) {
    return [code](std::uint8_t*, std::size_t) -> Expected<Unit, std::int64_t> { return Unexpected{code}; };
}

TEST(ClipboardKeyStoreTest, OnlyAMissingItemMakesANewKey) {
    MemoryClipboardKeyStore keyring;
    const auto created = keyring.loadOrCreate();
    ASSERT_TRUE(created);
    EXPECT_TRUE(created->created);
    EXPECT_EQ(created->bytes.size(), 32u);
    EXPECT_EQ(keyring.secret, created->bytes);
    EXPECT_EQ(keyring.stores, 1);

    // The second call finds the stored item, so it must return the same bytes with `created`
    // false, and `stores` stays at 1: loading an existing key never stores again.
    const auto again = keyring.loadOrCreate();
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->created);
    EXPECT_EQ(again->bytes, created->bytes);
    EXPECT_EQ(keyring.stores, 1);
}

TEST(ClipboardKeyStoreTest, RefusalsCreateAndTouchNothing) {
    // Each row pairs a keyring state and an existing item with the error kind and summary
    // expected; the lengths 16, 0 and 33 around 32 show that only a 32-byte item is accepted.
    const struct {
        State state;
        std::optional<Bytes> secret;
        ErrorKind kind;
        std::string summary;
    } cases[] = {
        {State::locked, std::nullopt, ErrorKind::locked, "chaveiro (Secret Service) recusou: bloqueado"},
        {State::locked, Bytes(32, 5), ErrorKind::locked, "chaveiro (Secret Service) recusou: bloqueado"},
        {State::unavailable, std::nullopt, ErrorKind::unavailable, "chaveiro (Secret Service) recusou: sem serviço"},
        {State::open, Bytes(16, 5), ErrorKind::badKeyData, "chave no chaveiro (Secret Service) com formato inesperado"},
        {State::open, Bytes{}, ErrorKind::badKeyData, "chave no chaveiro (Secret Service) com formato inesperado"},
        {State::open, Bytes(33, 5), ErrorKind::badKeyData, "chave no chaveiro (Secret Service) com formato inesperado"},
    };
    // Each case gets a fresh keyring, so `stores` and `secret` reflect that case alone.
    for (const auto& c : cases) {
        MemoryClipboardKeyStore keyring;
        keyring.state = c.state;
        keyring.secret = c.secret;
        const auto result = keyring.loadOrCreate();
        ASSERT_FALSE(result) << c.summary;
        EXPECT_EQ(result.error().kind, c.kind);
        EXPECT_EQ(result.error().summary(), c.summary);
        EXPECT_EQ(keyring.stores, 0);
        EXPECT_EQ(keyring.secret, c.secret);  // the item is left as it was
    }
}

TEST(ClipboardKeyStoreTest, FailuresWhileMakingTheKey) {
    MemoryClipboardKeyStore noRandom;
    // The failing code, -7, must show in parentheses in the summary, and nothing may be stored.
    const auto random = noRandom.loadOrCreate(failingRandom(-7));
    ASSERT_FALSE(random);
    EXPECT_EQ(random.error().summary(), "falha ao gerar chave aleatória (-7)");
    EXPECT_EQ(noRandom.stores, 0);
    EXPECT_FALSE(noRandom.secret);

    // The keyring answers "no item", then refuses to keep one.
    class RefusingStore final : public ClipboardKeyStore {
    public:
        // Set before each call; lookup always answers notFound, so every `loadOrCreate` goes on to
        // generate a key and store it, and this answer decides the outcome.
        ClipboardKeyStoring answer;
        ClipboardKeyLookup lookupKey() override { return ClipboardKeyLookup::notFound(); }
        ClipboardKeyStoring storeKey(const Bytes&) override { return answer; }
        void deleteKey() override {}
    };
    RefusingStore refusing;
    refusing.answer = ClipboardKeyStoring::locked();
    EXPECT_EQ(refusing.loadOrCreate().error().summary(), "chaveiro (Secret Service) recusou: bloqueado");
    // An unavailable answer that carries error code 5 must read "erro 5" in place of "sem
    // serviço".
    refusing.answer = ClipboardKeyStoring::unavailable(ClipboardKeyError::errorCodeReason(5));
    EXPECT_EQ(refusing.loadOrCreate().error().summary(), "chaveiro (Secret Service) recusou: erro 5");
}

TEST(ClipboardKeyStoreTest, DeleteThenLoadMakesANewKey) {
    // Starts with a key of 32 ones; after `deleteKey` the next load must report a newly created
    // key with different bytes.
    MemoryClipboardKeyStore keyring(Bytes(32, 1));
    keyring.deleteKey();
    EXPECT_EQ(keyring.deletes, 1);
    const auto fresh = keyring.loadOrCreate();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->created);
    EXPECT_NE(fresh->bytes, Bytes(32, 1));
}

}  // namespace
}  // namespace kelo
