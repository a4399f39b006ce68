#include "core/clipboard/ClipboardDocumentDecode.hpp"
#include "core/clipboard/ClipboardFilter.hpp"
#include "core/clipboard/ClipboardSnapshot.hpp"
#include "core/clipboard/ClipboardSnapshotReader.hpp"
#include "core/clipboard/ClipboardSnapshotWriter.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// The history document as read from a decrypted file. The streaming reader,
// fed in pieces of a size the first byte picks, must agree with the decode
// over a whole parsed document; a document that decodes must be written by
// the streaming writer exactly as by the document writer, and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t pieceSize = data[0] == 0 ? size : data[0];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    kelo::ClipboardTextPieces pieces(text, pieceSize);
    const auto snapshot = kelo::ClipboardSnapshotReader::read(pieces);
    const auto whole = kelo::testing::decodeSnapshotDocument(text);
    if (snapshot.hasValue() != whole.hasValue()) std::abort();
    if (!snapshot) {
        if (!(snapshot.error() == whole.error())) std::abort();
        return 0;
    }
    if (!(*snapshot == *whole)) std::abort();
    const kelo::ClipboardHistory history = snapshot->makeHistory();
    for (const auto& item : history.items) (void)kelo::ClipboardFilter::preview(item.content, 60);
    const auto encoded = snapshot->encoded();
    if (!encoded) std::abort();
    std::string streamed;
    const auto written = kelo::ClipboardSnapshotWriter::write(
        *snapshot,
        [&](std::string_view piece) {
            streamed.append(piece);
            return true;
        },
        pieceSize);
    if (!written || streamed != *encoded) std::abort();
    const auto again = kelo::ClipboardSnapshot::decode(*encoded);
    if (!again || again->items.size() != snapshot->items.size() || again->policy != snapshot->policy) std::abort();
    return 0;
}
