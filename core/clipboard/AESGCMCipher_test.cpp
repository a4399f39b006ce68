/*
 * Tests the AES-256-GCM cipher from four sides. Fixed-nonce known answers pin the combined nonce,
 * ciphertext, tag layout of `seal` and show that `open` inverts it. Runs with the system random
 * source show that nonces differ and that any flipped bit or lost byte is refused. The stream
 * sealer and opener are driven with several piece sizes and must match the one-shot bytes. Every
 * failure (nonce source, key length, missing libcrypto) comes back as an error value whose message
 * is compared exactly.
 */
#include "core/clipboard/AESGCMCipher.hpp"

#include "core/support/OpenSSLLibrary.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

// Reads two hex digits at a time, so a trailing odd digit is dropped and "" gives no bytes.
Bytes hex(std::string_view text) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// Answers a fixed nonce, the way a known-answer test needs.
SecureRandomSource fixedNonce(Bytes nonce) {
    // The lambda keeps its own copy of `nonce` and repeats it cyclically to fill `count` bytes, so
    // a 12-byte request gets the nonce exactly once.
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
    // A fixed nonce makes `seal` deterministic, so the expected output is the nonce followed by
    // the listed ciphertext and tag. With the empty plaintext of the first case, that body is the
    // 16-byte tag alone.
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
    // 28 extra bytes are the 12-byte nonce plus the 16-byte tag. "histórico" is 10 UTF-8 bytes (ó
    // takes two), so each sealed copy is 38 bytes.
    EXPECT_EQ(a->size(), plaintext.size() + 28);
    EXPECT_NE(Bytes(a->begin(), a->begin() + 12), Bytes(b->begin(), b->begin() + 12));
    // Each byte in turn gets its low bit flipped, whether it lies in the nonce, the ciphertext or
    // the tag, and every altered copy must be refused.
    for (std::size_t i = 0; i < a->size(); ++i) {
        Bytes altered = *a;
        altered[i] ^= 0x01;
        EXPECT_FALSE(cipher.open(altered)) << i;
    }
    EXPECT_FALSE(cipher.open(Bytes(a->begin(), a->end() - 1)));
    // 27 bytes is one short of the 28-byte minimum, so the length error comes before any
    // decryption is tried.
    EXPECT_EQ(cipher.open(Bytes(27)).error(), "dados curtos demais para AES-GCM");
    EXPECT_EQ(AESGCMCipher(Bytes(32, 8)).open(*a).error(), "autenticação falhou");
}

// Pieces of any size seal to the bytes of one seal, and open back; the tag
// is checked only at the end, and any change to it, or a missing byte, fails there.
TEST(AESGCMCipherTest, StreamsGiveTheBytesOfTheWholeForms) {
    const Bytes nonce = hex("cafebabefacedbaddecaf888");
    const AESGCMCipher cipher(Bytes(32, 9), fixedNonce(nonce));
    Bytes plaintext;
    for (int i = 0; i < 1000; ++i) plaintext.push_back(static_cast<std::uint8_t>(i * 7));
    const Bytes whole = *cipher.seal(plaintext);
    // The sizes cover single bytes, one below, at and above the 16-byte AES block, one short of
    // the whole, and larger than the whole, which arrives as one 1000-byte piece.
    for (const std::size_t piece : {1, 15, 16, 17, 999, 5000}) {
        auto sealer = cipher.streamSealer();
        Bytes streamed;
        for (std::size_t at = 0; at < plaintext.size(); at += piece) {
            // The last piece is clipped: with pieces of 15, 66 full pieces cover 990 bytes and the
            // last one gets 10.
            const std::size_t length = std::min(piece, plaintext.size() - at);
            ASSERT_TRUE(sealer->update(std::span<const std::uint8_t>(plaintext).subspan(at, length), streamed));
        }
        ASSERT_TRUE(sealer->finish(streamed));
        EXPECT_EQ(streamed, whole) << piece;
        EXPECT_FALSE(sealer->finish(streamed));  // nothing after the tag

        auto opener = cipher.streamOpener();
        ASSERT_EQ(opener->headerLength() + opener->trailerLength(), 28u);
        // The opener takes the 12-byte nonce as header, the 1000 body bytes in pieces written at
        // their offsets, and the last 16 bytes as trailer.
        ASSERT_TRUE(opener->begin(std::span<const std::uint8_t>(whole).first(12)));
        const auto body = std::span<const std::uint8_t>(whole).subspan(12, plaintext.size());
        Bytes opened(body.size());
        for (std::size_t at = 0; at < body.size(); at += piece) {
            const std::size_t length = std::min(piece, body.size() - at);
            ASSERT_TRUE(opener->update(body.subspan(at, length), opened.data() + at));
        }
        EXPECT_TRUE(opener->finish(std::span<const std::uint8_t>(whole).last(16)));
        EXPECT_EQ(opened, plaintext);
    }
    // A sealer finished with no update must still emit the nonce and the tag, matching `seal` of
    // empty input.
    Bytes empty;
    auto sealer = cipher.streamSealer();
    ASSERT_TRUE(sealer->finish(empty));
    EXPECT_EQ(empty, *cipher.seal({}));

    // Reports "begin/update" when either of those steps refuses, otherwise "ok" or the error from
    // `finish`, so each case shows at which step it failed.
    const auto openWith = [&](std::span<const std::uint8_t> nonceBytes, std::span<const std::uint8_t> body,
                              std::span<const std::uint8_t> tag) {
        auto opener = cipher.streamOpener();
        Bytes out(body.size());
        if (!opener->begin(nonceBytes) || !opener->update(body, out.data())) return std::string("begin/update");
        auto done = opener->finish(tag);
        return done ? std::string("ok") : done.error();
    };
    const auto wholeSpan = std::span<const std::uint8_t>(whole);
    Bytes tag(wholeSpan.last(16).begin(), wholeSpan.last(16).end());
    tag[3] ^= 0x10;
    EXPECT_EQ(openWith(wholeSpan.first(12), wholeSpan.subspan(12, 1000), tag), "autenticação falhou");
    // A body missing its last byte is still accepted by `update`; only the tag check in `finish`
    // catches it.
    EXPECT_EQ(openWith(wholeSpan.first(12), wholeSpan.subspan(12, 999), wholeSpan.last(16)), "autenticação falhou");
    // A 15-byte trailer fails on length, not on authentication.
    EXPECT_EQ(openWith(wholeSpan.first(12), wholeSpan.subspan(12, 1000), wholeSpan.last(15)),
              "dados curtos demais para AES-GCM");
    // An 11-byte nonce is refused already at `begin`.
    EXPECT_EQ(openWith(wholeSpan.first(11), wholeSpan.subspan(12, 1000), wholeSpan.last(16)), "begin/update");
}

TEST(AESGCMCipherTest, FailuresAreValues) {
    const AESGCMCipher failing(Bytes(32, 1), [](std::uint8_t*, std::size_t) -> Expected<Unit, std::int64_t> {
        return Unexpected{std::int64_t{42}};
    });
    // The random source's code (42) is carried into the message.
    EXPECT_EQ(failing.seal(Bytes{1}).error(), "falha ao gerar nonce aleatório (42)");
    // A 16-byte key is refused because the cipher wants exactly 32.
    EXPECT_EQ(AESGCMCipher(Bytes(16, 1)).seal(Bytes{1}).error(), "chave de tamanho inválido");
    EXPECT_FALSE(AESGCMCipher(Bytes(33, 1)).open(Bytes(40)));
    Bytes out;
    EXPECT_EQ(failing.streamSealer()->update(Bytes{1}, out).error(), "falha ao gerar nonce aleatório (42)");
    EXPECT_EQ(AESGCMCipher(Bytes(16, 1)).streamSealer()->finish(out).error(), "chave de tamanho inválido");
    EXPECT_EQ(AESGCMCipher(Bytes(16, 1)).streamOpener()->begin(Bytes(12)).error(), "chave de tamanho inválido");
    // None of the failed calls appended anything to `out`.
    EXPECT_TRUE(out.empty());
}

// A libcrypto that did not open, or lacks a function, is not used at all:
// every form fails with what is missing, and the cipher says it cannot work.
TEST(AESGCMCipherTest, WithoutItsLibraryEveryFormFailsAndSaysWhy) {
    // Sealed with the system's libcrypto, so that below, `open` is handed valid data and can only
    // fail because of the library.
    const AESGCMCipher working(Bytes(32, 5));
    const Bytes sealed = *working.seal(bytesFromString("segredo"));
    EXPECT_EQ(working.unavailable(), std::nullopt);
    const struct {
        const char* soname;
        const char* named;  // in the error
    } cases[] = {
        {"libkelo-nao-existe.so.3", "libkelo-nao-existe.so.3"},
        {"libc.so.6", "EVP_CIPHER_CTX_new"},  // opens, but is not libcrypto
    };
    for (const auto& c : cases) {
        // Neither a missing file nor a library lacking the needed function counts as open. The
        // error carries a fixed prefix and names what is missing.
        const OpenSSLLibrary library = OpenSSLLibrary::load(c.soname);
        ASSERT_FALSE(library.isOpen()) << c.soname;
        EXPECT_TRUE(library.error.starts_with("libcrypto indisponível: ")) << library.error;
        EXPECT_NE(library.error.find(c.named), std::string::npos) << library.error;

        // Every form of the cipher answers with the library's own error, even for data that would
        // open fine.
        const AESGCMCipher cipher(Bytes(32, 5), fixedNonce(Bytes(12, 1)), library);
        EXPECT_EQ(cipher.unavailable(), library.error);
        EXPECT_EQ(cipher.seal(bytesFromString("segredo")).error(), library.error);
        EXPECT_EQ(cipher.open(sealed).error(), library.error);
        Bytes out;
        EXPECT_EQ(cipher.streamSealer()->update(bytesFromString("segredo"), out).error(), library.error);
        EXPECT_EQ(cipher.streamSealer()->finish(out).error(), library.error);
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(cipher.streamOpener()->begin(std::span<const std::uint8_t>(sealed).first(12)).error(), library.error);
    }
}

}  // namespace
}  // namespace kelo
