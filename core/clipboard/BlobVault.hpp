#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kelo {

// The cipher an envelope wraps. Errors are the cipher's own descriptions.
class BlobCipher {
public:
    virtual ~BlobCipher() = default;
    virtual Expected<Bytes, std::string> seal(std::span<const std::uint8_t> plaintext) const = 0;
    virtual Expected<Bytes, std::string> open(std::span<const std::uint8_t> sealed) const = 0;
};

// Why an envelope could not be opened or sealed.
struct BlobVaultError {
    enum class Kind { tooShort, badMagic, unsupportedVersion, cipherFailed };
    Kind kind = Kind::tooShort;
    std::uint8_t version = 0;  // unsupportedVersion
    std::string message;  // cipherFailed: the cipher's description
    bool operator==(const BlobVaultError&) const = default;
};

// Every encrypted clipboard file: "KLO1", the version byte 1, then the
// cipher's output (with AES-GCM: nonce, ciphertext, tag).
namespace BlobVault {

inline constexpr std::array<std::uint8_t, 4> magic = {'K', 'L', 'O', '1'};
inline constexpr std::uint8_t currentVersion = 1;
inline constexpr std::size_t headerLength = 5;

Expected<Bytes, BlobVaultError> seal(std::span<const std::uint8_t> plaintext, const BlobCipher& cipher);
// Checks, in order: more than 5 bytes, the magic, the version, then the cipher.
Expected<Bytes, BlobVaultError> open(std::span<const std::uint8_t> envelope, const BlobCipher& cipher);
bool looksLikeVault(std::span<const std::uint8_t> data);

}  // namespace BlobVault

}  // namespace kelo
