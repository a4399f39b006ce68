/*
 * Tests the envelope: that `open` reports the first failing check, that sealing adds exactly 33
 * bytes to AES-GCM input, and that sealing fails only through the cipher, with its message passed
 * on.
 */
#include "core/clipboard/BlobVault.hpp"

#include "core/clipboard/AESGCMCipher.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Kind = BlobVaultError::Kind;

// Each int is truncated to a byte, so the character literals in the cases fit as they are.
Bytes bytes(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

// The length is checked before the magic, so "XYZ" is tooShort rather than badMagic. One byte
// after a correct header is enough to reach the cipher, which then fails. Version 0 is reported as
// unsupported with version 0. The version field is non-zero only for the unsupportedVersion cases.
// A JSON document fails on its first byte, the magic.
TEST(BlobVaultTest, OpeningChecksInOrder) {
    const AESGCMCipher cipher(Bytes(32, 3));
    const struct {
        Bytes data;
        Kind kind;
        std::uint8_t version;
    } cases[] = {
        {{}, Kind::tooShort, 0},
        {bytes({'K', 'L', 'O', '1', 1}), Kind::tooShort, 0},  // a correct header alone
        {bytes({'X', 'Y', 'Z'}), Kind::tooShort, 0},
        {bytes({'K', 'L', 'O', '2', 1, 0}), Kind::badMagic, 0},
        {bytes({'K', 'L', 'O', '1', 2, 0}), Kind::unsupportedVersion, 2},
        {bytes({'K', 'L', 'O', '1', 0, 0, 0, 0}), Kind::unsupportedVersion, 0},
        {bytes({'K', 'L', 'O', '1', 1, 0}), Kind::cipherFailed, 0},  // AES-GCM needs 28 bytes after the header
        {bytesFromString("{\"version\":1}"), Kind::badMagic, 0},
    };
    for (const auto& c : cases) {
        const auto opened = BlobVault::open(c.data, cipher);
        ASSERT_FALSE(opened);
        EXPECT_EQ(opened.error().kind, c.kind) << c.data.size();
        EXPECT_EQ(opened.error().version, c.version);
    }
}

TEST(BlobVaultTest, EnvelopeIsHeaderPlusCipherOutput) {
    const AESGCMCipher cipher(Bytes(32, 3));
    const auto empty = BlobVault::seal(Bytes{}, cipher);
    ASSERT_TRUE(empty);
    // 33 = 5 header bytes + 12 nonce bytes + 16 tag bytes, even for empty input.
    EXPECT_EQ(empty->size(), 33u);
    EXPECT_EQ(Bytes(empty->begin(), empty->begin() + 5), bytes({'K', 'L', 'O', '1', 1}));
    EXPECT_EQ(*BlobVault::open(*empty, cipher), Bytes{});
    EXPECT_TRUE(BlobVault::looksLikeVault(*empty));
    EXPECT_TRUE(BlobVault::looksLikeVault(bytes({'K', 'L', 'O', '1'})));
    EXPECT_FALSE(BlobVault::looksLikeVault(bytes({'K', 'L', 'O'})));

    const Bytes text = bytesFromString("uma imagem qualquer");
    const auto sealed = BlobVault::seal(text, cipher);
    EXPECT_EQ(sealed->size(), text.size() + 33);
    EXPECT_EQ(*BlobVault::open(*sealed, cipher), text);
    // A different key passes every envelope check and fails only in the cipher, whose message is
    // kept.
    const auto otherKey = BlobVault::open(*sealed, AESGCMCipher(Bytes(32, 4)));
    ASSERT_FALSE(otherKey);
    EXPECT_EQ(otherKey.error().kind, Kind::cipherFailed);
    EXPECT_EQ(otherKey.error().message, "autenticação falhou");
}

TEST(BlobVaultTest, SealingFailsOnlyWithTheCipher) {
    // The random source always fails with -1, so `seal` fails and the whole error value is
    // compared: cipherFailed, version 0, and the cipher's message with the code in it.
    const AESGCMCipher noRandom(Bytes(32, 1), [](std::uint8_t*, std::size_t) -> Expected<Unit, std::int64_t> {
        return Unexpected{std::int64_t{-1}};
    });
    const auto sealed = BlobVault::seal(Bytes{1, 2}, noRandom);
    ASSERT_FALSE(sealed);
    EXPECT_EQ(sealed.error(), (BlobVaultError{Kind::cipherFailed, 0, "falha ao gerar nonce aleatório (-1)"}));
}

}  // namespace
}  // namespace kelo
