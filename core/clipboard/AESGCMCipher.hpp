#pragma once

#include "core/clipboard/BlobVault.hpp"
#include "core/support/SecureRandom.hpp"

namespace kelo {

struct OpenSSLLibrary;

// AES-256-GCM in the combined layout: a fresh 12-byte nonce, the ciphertext,
// the 16-byte tag; no additional data. The nonce source is passed in.
class AESGCMCipher final : public BlobCipher {
public:
    static constexpr std::size_t keyLength = 32;
    static constexpr std::size_t nonceLength = 12;
    static constexpr std::size_t tagLength = 16;

    struct CipherError {
        std::string message;
        bool operator==(const CipherError&) const = default;
    };

    explicit AESGCMCipher(Bytes key, SecureRandomSource random = systemSecureRandom());
    // With libcrypto's functions from `library` (as a test passes one that did not open).
    AESGCMCipher(Bytes key, SecureRandomSource random, const OpenSSLLibrary& library);
    ~AESGCMCipher() override;

    const Bytes& key() const { return key_; }

    // libcrypto's error when it did not open.
    std::optional<std::string> unavailable() const override;
    Expected<Bytes, std::string> seal(std::span<const std::uint8_t> plaintext) const override;
    Expected<Bytes, std::string> open(std::span<const std::uint8_t> sealed) const override;
    // The same layout piece by piece; a sealer fails every call once its nonce could not be made.
    std::unique_ptr<BlobStreamSealer> streamSealer() const override;
    std::unique_ptr<BlobStreamOpener> streamOpener() const override;

private:
    Bytes key_;
    SecureRandomSource random_;
    const OpenSSLLibrary* library_;
};

}  // namespace kelo
