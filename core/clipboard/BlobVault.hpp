#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kelo {

// Seals a text given in pieces: the bytes `BlobCipher::seal` gives for the
// whole text, handed out as they are made, so neither side is held whole.
class BlobStreamSealer {
public:
    virtual ~BlobStreamSealer() = default;
    // Appends the cipher's output for `plaintext` (before the first piece, its
    // header: the nonce) to `out`.
    virtual Expected<Unit, std::string> update(std::span<const std::uint8_t> plaintext, Bytes& out) = 0;
    // Appends the last bytes (the tag); nothing may follow.
    virtual Expected<Unit, std::string> finish(Bytes& out) = 0;
};

// Opens the output of a seal read in pieces: a header of fixed length, the
// body, a trailer of fixed length. Until `finish` accepts the trailer the
// plaintext handed out is unauthenticated and must not be used.
class BlobStreamOpener {
public:
    virtual ~BlobStreamOpener() = default;
    virtual std::size_t headerLength() const = 0;
    virtual std::size_t trailerLength() const = 0;
    virtual Expected<Unit, std::string> begin(std::span<const std::uint8_t> header) = 0;
    // Writes body.size() plaintext bytes to `out`.
    virtual Expected<Unit, std::string> update(std::span<const std::uint8_t> body, std::uint8_t* out) = 0;
    // Checks the trailer (the tag) against all the body seen.
    virtual Expected<Unit, std::string> finish(std::span<const std::uint8_t> trailer) = 0;
};

// The cipher an envelope wraps. Errors are the cipher's own descriptions.
class BlobCipher {
public:
    virtual ~BlobCipher() = default;
    // Why the cipher cannot work at all in this process (its library did not
    // open), or nothing. While it cannot, a failure says nothing about the data.
    virtual std::optional<std::string> unavailable() const { return std::nullopt; }
    virtual Expected<Bytes, std::string> seal(std::span<const std::uint8_t> plaintext) const = 0;
    virtual Expected<Bytes, std::string> open(std::span<const std::uint8_t> sealed) const = 0;
    // Piecewise forms of seal and open, where the cipher has them; null otherwise.
    virtual std::unique_ptr<BlobStreamSealer> streamSealer() const { return nullptr; }
    virtual std::unique_ptr<BlobStreamOpener> streamOpener() const { return nullptr; }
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
