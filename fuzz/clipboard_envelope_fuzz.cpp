#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardSnapshot.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// An encrypted history file opened with a fixed key, then decoded. Random
// bytes rarely pass the tag, so a first byte of 1 seals the rest with the same
// key first: the fuzzer then reaches the decoder through the real envelope.
namespace {

const kelo::AESGCMCipher& cipher() {
    static const kelo::AESGCMCipher fixed(
        kelo::Bytes(32, 0x4B), [](std::uint8_t* out, std::size_t count) -> kelo::Expected<kelo::Unit, std::int64_t> {
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(i);
            return kelo::Unit{};
        });
    return fixed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::span<const std::uint8_t> input(data + 1, size - 1);
    kelo::Bytes sealed;
    if (data[0] == 1) {
        auto envelope = kelo::BlobVault::seal(input, cipher());
        if (!envelope) std::abort();
        sealed = std::move(*envelope);
        input = sealed;
    }
    const auto plaintext = kelo::BlobVault::open(input, cipher());
    if (!plaintext) {
        if (data[0] == 1) std::abort();  // what we sealed must open
        return 0;
    }
    const std::string_view text(reinterpret_cast<const char*>(plaintext->data()), plaintext->size());
    (void)kelo::ClipboardSnapshot::decode(text);
    return 0;
}
