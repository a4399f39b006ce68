#include "core/clipboard/AESGCMCipher.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

Bytes hex(std::string_view text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Answers a fixed nonce, the way a known-answer test needs.
SecureRandomSource fixedNonce(Bytes nonce) {
    return [nonce](std::uint8_t* out, std::size_t count) -> Expected<Unit, std::int64_t> {
        for (std::size_t i = 0; i < count; ++i) out[i] = nonce[i % nonce.size()];
        return Unit{};
    };
}

TEST(AESGCMCipherTest, PublishedVectorsInTheCombinedLayout) {
    const struct {
        const char* key;
        const char* nonce;
        const char* plaintext;
        const char* ciphertextAndTag;
    } cases[] = {
        {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "",
         "530f8afbc74536b9a963b4f1c4cb738b"},
        {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
         "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
        {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
         "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de"
         "657ba637b391aafd255",
         "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7"
         "a0abcc9f662898015adb094dac5d93471bdec1a502270e3cc6c"},
    };
    for (const auto& c : cases) {
        const AESGCMCipher cipher(hex(c.key), fixedNonce(hex(c.nonce)));
        Bytes expected = hex(c.nonce);
        const Bytes body = hex(c.ciphertextAndTag);
        expected.insert(expected.end(), body.begin(), body.end());
        const auto sealed = cipher.seal(hex(c.plaintext));
        ASSERT_TRUE(sealed);
        EXPECT_EQ(*sealed, expected);
        EXPECT_EQ(*cipher.open(expected), hex(c.plaintext));
    }
}

TEST(AESGCMCipherTest, FreshNonceEachTimeAndEveryAlterationRefused) {
    const AESGCMCipher cipher(Bytes(32, 7));
    const Bytes plaintext = bytesFromString("histórico");
    const auto a = cipher.seal(plaintext);
    const auto b = cipher.seal(plaintext);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), plaintext.size() + 28);
    EXPECT_NE(Bytes(a->begin(), a->begin() + 12), Bytes(b->begin(), b->begin() + 12));
    for (std::size_t i = 0; i < a->size(); ++i) {
        Bytes altered = *a;
        altered[i] ^= 0x01;
        EXPECT_FALSE(cipher.open(altered)) << i;
    }
    EXPECT_FALSE(cipher.open(Bytes(a->begin(), a->end() - 1)));
    EXPECT_EQ(cipher.open(Bytes(27)).error(), "dados curtos demais para AES-GCM");
    EXPECT_EQ(AESGCMCipher(Bytes(32, 8)).open(*a).error(), "autenticação falhou");
}

TEST(AESGCMCipherTest, FailuresAreValues) {
    const AESGCMCipher failing(Bytes(32, 1), [](std::uint8_t*, std::size_t) -> Expected<Unit, std::int64_t> {
        return Unexpected{std::int64_t{42}};
    });
    EXPECT_EQ(failing.seal(Bytes{1}).error(), "falha ao gerar nonce aleatório (42)");
    EXPECT_EQ(AESGCMCipher(Bytes(16, 1)).seal(Bytes{1}).error(), "chave de tamanho inválido");
    EXPECT_FALSE(AESGCMCipher(Bytes(33, 1)).open(Bytes(40)));
}

}  // namespace
}  // namespace kelo
