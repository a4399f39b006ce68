#pragma once

#include "core/clipboard/ClipboardSnapshot.hpp"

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

// Reads a snapshot's JSON as it comes, without a document of the whole: each
// entry is decoded as soon as its object ends and its texts are moved, not
// copied, into it. Accepts and refuses exactly what ClipboardSnapshot::decode
// did over a parsed document (the same JSON grammar, UTF-8 checks, nesting
// limit, later duplicate keys winning, unknown keys ignored).
namespace ClipboardSnapshotReader {

Expected<ClipboardSnapshot, ClipboardSnapshotError> read(ClipboardTextSource& source);

}  // namespace ClipboardSnapshotReader

}  // namespace kelo
