#pragma once

#include "core/clipboard/ClipboardSnapshot.hpp"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kelo {

// Takes the written text a piece at a time; false stops the writing.
using ClipboardTextSink = std::function<bool(std::string_view piece)>;

// Writes a snapshot's JSON without building a document: the bytes are those
// of ClipboardSnapshot::encoded(), handed to the sink in pieces of about
// `pieceBytes`, so no text is copied into a tree and the whole is never held.
namespace ClipboardSnapshotWriter {

inline constexpr std::size_t defaultPieceBytes = 256 * 1024;

struct Failure {
    enum class Kind {
        encoding,  // a text is not valid UTF-8: `message` is the JSON writer's
        sink,  // the sink refused a piece
    };
    Kind kind = Kind::encoding;
    std::string message;
    bool operator==(const Failure&) const = default;
};

Expected<Unit, Failure> write(const ClipboardSnapshot& snapshot, const ClipboardTextSink& sink,
                              std::size_t pieceBytes = defaultPieceBytes);

}  // namespace ClipboardSnapshotWriter

}  // namespace kelo
