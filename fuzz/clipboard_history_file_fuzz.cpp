#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardStore.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdlib.h>

// An encrypted history file loaded by the store, which reads, opens and
// parses it in pieces. It must end as the whole-buffer path ends: the same
// kind, the same reason, the same entries. As in clipboard_envelope, a first
// byte of 1 seals the rest with the fixed key first, so the fuzzer reaches
// the parser through the real envelope.
namespace {

std::shared_ptr<const kelo::AESGCMCipher> cipher() {
    static const auto fixed = std::make_shared<const kelo::AESGCMCipher>(
        kelo::Bytes(32, 0x4B), [](std::uint8_t* out, std::size_t count) -> kelo::Expected<kelo::Unit, std::int64_t> {
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::uint8_t>(i);
            return kelo::Unit{};
        });
    return fixed;
}

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        char pattern[] = "/tmp/kelo-fuzz-history-XXXXXX";
        if (!::mkdtemp(pattern)) std::abort();
        return std::filesystem::path(pattern);
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    std::span<const std::uint8_t> input(data + 1, size - 1);
    kelo::Bytes sealed;
    if (data[0] == 1) {
        auto envelope = kelo::BlobVault::seal(input, *cipher());
        if (!envelope) std::abort();
        sealed = std::move(*envelope);
        input = sealed;
    }
    kelo::ClipboardStore store(folder(), cipher());
    {
        std::ofstream out(store.historyFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(input.data()), static_cast<std::streamsize>(input.size()));
    }
    const kelo::ClipboardStoreLoad load = store.loadHistory();

    kelo::ClipboardStoreLoad expected;
    if (auto plaintext = kelo::BlobVault::open(input, *cipher()); !plaintext) {
        expected = kelo::ClipboardStoreLoad::unreadable(kelo::ClipboardStore::describe(plaintext.error()));
    } else {
        const std::string_view text(reinterpret_cast<const char*>(plaintext->data()), plaintext->size());
        auto snapshot = kelo::ClipboardSnapshot::decode(text);
        expected = snapshot ? kelo::ClipboardStoreLoad::loaded(std::move(*snapshot))
                            : kelo::ClipboardStoreLoad::unreadable(snapshot.error().description());
    }
    if (!(load == expected)) std::abort();
    return 0;
}
