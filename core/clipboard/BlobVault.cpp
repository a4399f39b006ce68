/*
 * Wraps a cipher's output in an envelope of four magic bytes and a version byte. Opening checks
 * each part in order before handing the rest to the cipher, and any cipher failure is reported as
 * cipherFailed with the cipher's own message kept.
 */
#include "core/clipboard/BlobVault.hpp"

#include <algorithm>

namespace kelo {

Expected<Bytes, BlobVaultError> BlobVault::seal(std::span<const std::uint8_t> plaintext, const BlobCipher& cipher) {
    auto sealed = cipher.seal(plaintext);
    // Version stays 0 for cipher failures; the cipher's text travels in `message`.
    if (!sealed) return Unexpected{BlobVaultError{BlobVaultError::Kind::cipherFailed, 0, sealed.error()}};
    Bytes envelope;
    // Reserving header plus sealed length lets the envelope be built with a single allocation.
    envelope.reserve(headerLength + sealed->size());
    envelope.insert(envelope.end(), magic.begin(), magic.end());
    envelope.push_back(currentVersion);
    envelope.insert(envelope.end(), sealed->begin(), sealed->end());
    return envelope;
}

Expected<Bytes, BlobVaultError> BlobVault::open(std::span<const std::uint8_t> envelope, const BlobCipher& cipher) {
    // Using `<=` refuses a correct header with nothing after it. It also keeps `envelope[4]` and
    // the magic comparison within range below.
    if (envelope.size() <= headerLength) return Unexpected{BlobVaultError{BlobVaultError::Kind::tooShort, 0, {}}};
    if (!std::equal(magic.begin(), magic.end(), envelope.begin())) {
        return Unexpected{BlobVaultError{BlobVaultError::Kind::badMagic, 0, {}}};
    }
    // Byte 4 follows the magic. A wrong version is reported together with its value.
    if (envelope[4] != currentVersion) {
        return Unexpected{BlobVaultError{BlobVaultError::Kind::unsupportedVersion, envelope[4], {}}};
    }
    auto opened = cipher.open(envelope.subspan(headerLength));
    if (!opened) return Unexpected{BlobVaultError{BlobVaultError::Kind::cipherFailed, 0, opened.error()}};
    return std::move(*opened);
}

// Only the magic is checked, so the four bytes "KLO1" alone pass, whatever version or length
// follows.
bool BlobVault::looksLikeVault(std::span<const std::uint8_t> data) {
    return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace kelo
