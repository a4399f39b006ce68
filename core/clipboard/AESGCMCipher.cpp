/*
 * Encrypts and decrypts blobs with AES-256-GCM through an OpenSSL library reached via
 * OpenSSLLibrary, whose open state and error text gate every operation. Sealed data has one layout
 * throughout: a random nonce, a ciphertext as long as the plaintext, then the authentication tag.
 * seal and open handle whole buffers. The stream sealer writes the nonce on its first update and
 * the tag on finish, and the stream opener takes the nonce through begin, the body through update
 * and the tag through finish. Each EVP context lives in a unique_ptr that frees it.
 */
#include "core/clipboard/AESGCMCipher.hpp"

#include "core/support/OpenSSLLibrary.hpp"
#include "core/text/NumberText.hpp"

#include <algorithm>
#include <climits>
#include <memory>

namespace kelo {

namespace {

using Context = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Empty when the library did not open.
Context newContext(const OpenSSLLibrary& api) {
    // A null unique_ptr never calls its deleter, so the null deleter is never invoked; callers
    // test the context with !ctx.
    if (!api.isOpen()) return Context(nullptr, nullptr);
    return Context(api.EVP_CIPHER_CTX_new(), api.EVP_CIPHER_CTX_free);
}

Unexpected<std::string> failure(std::string message) {
    return Unexpected{std::move(message)};
}

}  // namespace

// Uses the library returned by openSSL(); the other constructor lets a caller supply one.
AESGCMCipher::AESGCMCipher(Bytes key, SecureRandomSource random)
    : AESGCMCipher(std::move(key), std::move(random), openSSL()) {}

// Keeps only the library's address, so that library must outlive the cipher and every stream it
// creates.
AESGCMCipher::AESGCMCipher(Bytes key, SecureRandomSource random, const OpenSSLLibrary& library)
    : key_(std::move(key)),
      random_(std::move(random)),
      library_(&library) {}

AESGCMCipher::~AESGCMCipher() {
    // Wipes the key bytes before the buffer is released.
    eraseSecret(key_);
}

std::optional<std::string> AESGCMCipher::unavailable() const {
    if (library_->isOpen()) return std::nullopt;
    // Reports the library's load error only while it is not open; nullopt means seal and open get
    // past that check.
    return library_->error;
}

Expected<Bytes, std::string> AESGCMCipher::seal(std::span<const std::uint8_t> plaintext) const {
    const OpenSSLLibrary& api = *library_;
    if (!api.isOpen()) return failure(api.error);
    if (key_.size() != keyLength) return failure("chave de tamanho inválido");
    // EVP takes lengths as int, so larger inputs are refused up front.
    if (plaintext.size() > static_cast<std::size_t>(INT_MAX)) return failure("dados grandes demais");
    // The output is sized in one go: for 5 bytes of plaintext it holds nonceLength + 5 + tagLength
    // bytes, and each step below writes into its own slice.
    Bytes out(nonceLength + plaintext.size() + tagLength);
    // The nonce is drawn straight into the first bytes of the output, which then serve as the IV,
    // so the stored nonce is the one used.
    if (auto filled = random_(out.data(), nonceLength); !filled) {
        return failure("falha ao gerar nonce aleatório (" + text::formatInteger(filled.error()) + ")");
    }
    Context ctx = newContext(api);
    int length = 0;
    // The cipher is chosen first, then the IV length, and only then the key and IV, because the IV
    // length has to be set before the IV is given. Final writes at the ciphertext's end but adds
    // nothing in GCM, and the tag goes right after the plaintext-length body.
    if (!ctx || api.EVP_EncryptInit_ex(ctx.get(), api.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        api.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength), nullptr) != 1 ||
        api.EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), out.data()) != 1 ||
        api.EVP_EncryptUpdate(ctx.get(), out.data() + nonceLength, &length, plaintext.data(),
                              static_cast<int>(plaintext.size())) != 1 ||
        api.EVP_EncryptFinal_ex(ctx.get(), out.data() + nonceLength + length, &length) != 1 ||
        api.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tagLength),
                                out.data() + nonceLength + plaintext.size()) != 1) {
        return failure("falha ao cifrar");
    }
    return out;
}

Expected<Bytes, std::string> AESGCMCipher::open(std::span<const std::uint8_t> sealed) const {
    const OpenSSLLibrary& api = *library_;
    if (!api.isOpen()) return failure(api.error);
    if (key_.size() != keyLength) return failure("chave de tamanho inválido");
    // Exactly nonce plus tag is accepted and gives an empty plaintext.
    if (sealed.size() < nonceLength + tagLength) return failure("dados curtos demais para AES-GCM");
    const std::size_t cipherLength = sealed.size() - nonceLength - tagLength;
    if (cipherLength > static_cast<std::size_t>(INT_MAX)) return failure("dados grandes demais");
    Bytes plaintext(cipherLength);
    // The tag is set through a mutable copy; OpenSSL does not write to it.
    std::array<std::uint8_t, tagLength> tag{};
    std::copy(sealed.end() - static_cast<std::ptrdiff_t>(tagLength), sealed.end(), tag.begin());
    Context ctx = newContext(api);
    int length = 0;
    // The IV is read from the start of sealed, matching seal's layout, and the tag must be set
    // before DecryptFinal checks it.
    if (!ctx || api.EVP_DecryptInit_ex(ctx.get(), api.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        api.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonceLength), nullptr) != 1 ||
        api.EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), sealed.data()) != 1 ||
        api.EVP_DecryptUpdate(ctx.get(), plaintext.data(), &length, sealed.data() + nonceLength,
                              static_cast<int>(cipherLength)) != 1 ||
        api.EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tagLength), tag.data()) != 1) {
        return failure("falha ao decifrar");
    }
    if (api.EVP_DecryptFinal_ex(ctx.get(), plaintext.data() + length, &length) != 1) {
        // Bytes decrypted from data that failed the tag check are wiped before the error returns,
        // so the caller never receives them.
        eraseSecret(plaintext);
        return failure("autenticação falhou");
    }
    return plaintext;
}

namespace {

// EVP counts in int: long pieces go through in slices.
constexpr std::size_t kSlice = std::size_t{1} << 30;

class GCMStreamSealer final : public BlobStreamSealer {
public:
    // A setup failure is stored in error_ rather than thrown. update and finish return it, so a
    // sealer that failed here fails on every call. The key is used only here and is not kept.
    GCMStreamSealer(const OpenSSLLibrary& api, const Bytes& key, const SecureRandomSource& random)
        : api_(api),
          ctx_(newContext(api)) {
        if (!api_.isOpen()) {
            error_ = api_.error;
            return;
        }
        if (key.size() != AESGCMCipher::keyLength) {
            error_ = "chave de tamanho inválido";
            return;
        }
        // Each sealer draws its own nonce when it is built, so two streams from one cipher do not
        // share one.
        if (auto filled = random(nonce_.data(), nonce_.size()); !filled) {
            error_ = "falha ao gerar nonce aleatório (" + text::formatInteger(filled.error()) + ")";
            return;
        }
        if (!ctx_ || api_.EVP_EncryptInit_ex(ctx_.get(), api_.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
            api_.EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(nonce_.size()), nullptr) !=
                1 ||
            api_.EVP_EncryptInit_ex(ctx_.get(), nullptr, nullptr, key.data(), nonce_.data()) != 1) {
            error_ = "falha ao cifrar";
        }
    }

    Expected<Unit, std::string> update(std::span<const std::uint8_t> plaintext, Bytes& out) override {
        if (!error_.empty()) return failure(error_);
        // The nonce is written once, ahead of the first ciphertext, so the stream matches seal's
        // layout.
        if (!started_) {
            out.insert(out.end(), nonce_.begin(), nonce_.end());
            started_ = true;
        }
        while (!plaintext.empty()) {
            const std::size_t piece = std::min(plaintext.size(), kSlice);
            const std::size_t at = out.size();
            out.resize(at + piece);
            int length = 0;
            if (api_.EVP_EncryptUpdate(ctx_.get(), out.data() + at, &length, plaintext.data(),
                                       static_cast<int>(piece)) != 1 ||
                static_cast<std::size_t>(length) != piece) {
                error_ = "falha ao cifrar";
                return failure(error_);
            }
            plaintext = plaintext.subspan(piece);
        }
        return Unit{};
    }

    Expected<Unit, std::string> finish(Bytes& out) override {
        // Calling update with nothing makes sure the nonce is written even when no data came, so
        // an empty stream is still nonce plus tag; an earlier error also stops finish here.
        if (auto nonce = update({}, out); !nonce) return nonce;
        std::array<std::uint8_t, AESGCMCipher::tagLength> tag{};
        int length = 0;
        // Final gets the tag buffer only as scratch, since it emits no bytes in GCM; the tag is
        // fetched afterwards.
        if (api_.EVP_EncryptFinal_ex(ctx_.get(), tag.data(), &length) != 1 ||
            api_.EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag.size()), tag.data()) != 1) {
            error_ = "falha ao cifrar";
            return failure(error_);
        }
        out.insert(out.end(), tag.begin(), tag.end());
        error_ = "falha ao cifrar";  // finished: nothing may follow
        return Unit{};
    }

private:
    const OpenSSLLibrary& api_;
    Context ctx_;
    std::array<std::uint8_t, AESGCMCipher::nonceLength> nonce_{};
    std::string error_;
    bool started_ = false;
};

class GCMStreamOpener final : public BlobStreamOpener {
public:
    // Keeps its own copy of the key, wiped on destruction, while the library is held by reference.
    GCMStreamOpener(const OpenSSLLibrary& api, const Bytes& key) : api_(api), key_(key), ctx_(newContext(api)) {}
    ~GCMStreamOpener() override { eraseSecret(key_); }

    // The caller reads this many leading bytes for begin and holds back this many trailing bytes
    // for finish.
    std::size_t headerLength() const override { return AESGCMCipher::nonceLength; }
    std::size_t trailerLength() const override { return AESGCMCipher::tagLength; }

    Expected<Unit, std::string> begin(std::span<const std::uint8_t> header) override {
        if (!api_.isOpen()) return failure(api_.error);
        if (key_.size() != AESGCMCipher::keyLength) return failure("chave de tamanho inválido");
        if (header.size() != AESGCMCipher::nonceLength) return failure("dados curtos demais para AES-GCM");
        if (!ctx_ || api_.EVP_DecryptInit_ex(ctx_.get(), api_.EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
            api_.EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(header.size()), nullptr) !=
                1 ||
            api_.EVP_DecryptInit_ex(ctx_.get(), nullptr, nullptr, key_.data(), header.data()) != 1) {
            return failure("falha ao decifrar");
        }
        begun_ = true;
        return Unit{};
    }

    Expected<Unit, std::string> update(std::span<const std::uint8_t> body, std::uint8_t* out) override {
        // update fails before a successful begin and after finish.
        if (!begun_) return failure("falha ao decifrar");
        while (!body.empty()) {
            const std::size_t piece = std::min(body.size(), kSlice);
            int length = 0;
            if (api_.EVP_DecryptUpdate(ctx_.get(), out, &length, body.data(), static_cast<int>(piece)) != 1 ||
                static_cast<std::size_t>(length) != piece) {
                return failure("falha ao decifrar");
            }
            body = body.subspan(piece);
            // out must have room for the whole body; it advances piece by piece with the output.
            out += piece;
        }
        return Unit{};
    }

    Expected<Unit, std::string> finish(std::span<const std::uint8_t> trailer) override {
        if (!begun_ || trailer.size() != AESGCMCipher::tagLength) return failure("dados curtos demais para AES-GCM");
        // Cleared before the tag check, so after finish, whatever its result, further update and
        // finish calls fail.
        begun_ = false;  // one check per stream
        std::array<std::uint8_t, AESGCMCipher::tagLength> tag{};
        std::copy(trailer.begin(), trailer.end(), tag.begin());
        // Scratch output for DecryptFinal, which produces no bytes in GCM.
        std::array<std::uint8_t, 16> none{};
        int length = 0;
        if (api_.EVP_CIPHER_CTX_ctrl(ctx_.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag.size()), tag.data()) != 1 ||
            api_.EVP_DecryptFinal_ex(ctx_.get(), none.data(), &length) != 1) {
            return failure("autenticação falhou");
        }
        return Unit{};
    }

private:
    const OpenSSLLibrary& api_;
    Bytes key_;
    Context ctx_;
    bool begun_ = false;
};

}  // namespace

std::unique_ptr<BlobStreamSealer> AESGCMCipher::streamSealer() const {
    // The sealer uses the key and random source only while it is built, and keeps the library by
    // reference.
    return std::make_unique<GCMStreamSealer>(*library_, key_, random_);
}

std::unique_ptr<BlobStreamOpener> AESGCMCipher::streamOpener() const {
    // The opener copies the key, so after creation it does not rely on this cipher's key buffer.
    return std::make_unique<GCMStreamOpener>(*library_, key_);
}

}  // namespace kelo
