#pragma once

#include "core/clipboard/ClipboardSnapshot.hpp"

#include <cstddef>
#include <string_view>

namespace kelo {

// Gives the text to read a piece at a time.
class ClipboardTextSource {
public:
    virtual ~ClipboardTextSource() = default;
    // The next piece; empty only at the end (or once reading failed, which
    // the source itself keeps). The piece stays valid until the next call.
    virtual std::string_view next() = 0;
};

// A text in memory, handed out in pieces of at most `pieceSize` bytes (by
// default all of it at once).
class ClipboardTextPieces final : public ClipboardTextSource {
public:
    explicit ClipboardTextPieces(std::string_view text, std::size_t pieceSize = std::string_view::npos)
        : text_(text),
          pieceSize_(pieceSize) {}
    std::string_view next() override {
        const std::string_view piece = text_.substr(0, pieceSize_);
        text_.remove_prefix(piece.size());
        return piece;
    }

private:
    std::string_view text_;
    std::size_t pieceSize_;
};

// Reads a snapshot's JSON as it comes, without a document of the whole: each
// entry is decoded as soon as its object ends and its texts are moved, not
// copied, into it; long entries are decoded on a few worker threads while it
// reads on. Accepts and refuses exactly what ClipboardSnapshot::decode did
// over a parsed document (the same JSON grammar, UTF-8 checks, nesting limit,
// later duplicate keys winning, unknown keys ignored).
namespace ClipboardSnapshotReader {

Expected<ClipboardSnapshot, ClipboardSnapshotError> read(ClipboardTextSource& source);

}  // namespace ClipboardSnapshotReader

}  // namespace kelo
