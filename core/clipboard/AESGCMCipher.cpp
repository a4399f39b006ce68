#include "core/clipboard/AESGCMCipher.hpp"

#include "core/text/NumberText.hpp"

#include <climits>
#include <memory>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace kelo {

namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

Context newContext() {
    return Context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

Unexpected<std::string> failure(std::string message) {
    return Unexpected{std::move(message)};
}

}  // namespace

AESGCMCipher::AESGCMCipher(Bytes key, SecureRandomSource random) : key_(std::move(key)), random_(std::move(random)) {}

AESGCMCipher::~AESGCMCipher() {
    OPENSSL_cleanse(key_.data(), key_.size());
}

Expected<Bytes, std::string> AESGCMCipher::seal(std::span<const std::uint8_t> plaintext) const {
    if (key_.size() != keyLength) return failure("chave de tamanho inválido");
    if (plaintext.size() > static_cast<std::size_t>(INT_MAX)) return failure("dados grandes demais");
    Bytes out(nonceLength + plaintext.size() + tagLength);
    if (auto filled = random_(out.data(), nonceLength); !filled) {
        return failure("falha ao gerar nonce aleatório (" + text::formatInteger(filled.error()) + ")");
    }
    Context ctx = newContext();
    int length = 0;
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength), nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), out.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data() + nonceLength, &length, plaintext.data(),
                          static_cast<int>(plaintext.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out.data() + nonceLength + length, &length) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagLength),
                            out.data() + nonceLength + plaintext.size()) != 1) {
        return failure("falha ao cifrar");
    }
    return out;
}

Expected<Bytes, std::string> AESGCMCipher::open(std::span<const std::uint8_t> sealed) const {
    if (key_.size() != keyLength) return failure("chave de tamanho inválido");
    if (sealed.size() < nonceLength + tagLength) return failure("dados curtos demais para AES-GCM");
    const std::size_t cipherLength = sealed.size() - nonceLength - tagLength;
    if (cipherLength > static_cast<std::size_t>(INT_MAX)) return failure("dados grandes demais");
    Bytes plaintext(cipherLength);
    // The tag is set through a mutable copy; OpenSSL does not write to it.
    std::array<std::uint8_t, tagLength> tag{};
    std::copy(sealed.end() - static_cast<std::ptrdiff_t>(tagLength), sealed.end(), tag.begin());
    Context ctx = newContext();
    int length = 0;
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength), nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), sealed.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), plaintext.data(), &length, sealed.data() + nonceLength,
                          static_cast<int>(cipherLength)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagLength), tag.data()) != 1) {
        return failure("falha ao decifrar");
    }
    if (EVP_DecryptFinal_ex(ctx.get(), plaintext.data() + length, &length) != 1) {
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        return failure("autenticação falhou");
    }
    return plaintext;
}

}  // namespace kelo
