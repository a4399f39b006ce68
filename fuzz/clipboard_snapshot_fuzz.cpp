#include "core/clipboard/ClipboardFilter.hpp"
#include "core/clipboard/ClipboardSnapshot.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The history document as read from a decrypted file: whatever it holds, a
// document that decodes must encode and decode again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto snapshot = kelo::ClipboardSnapshot::decode(text);
    if (!snapshot) return 0;
    const kelo::ClipboardHistory history = snapshot->makeHistory();
    for (const auto& item : history.items) (void)kelo::ClipboardFilter::preview(item.content, 60);
    const auto encoded = snapshot->encoded();
    if (!encoded) std::abort();
    const auto again = kelo::ClipboardSnapshot::decode(*encoded);
    if (!again || again->items.size() != snapshot->items.size() || again->policy != snapshot->policy) std::abort();
    return 0;
}
