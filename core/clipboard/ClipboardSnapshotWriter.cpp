#include "core/clipboard/ClipboardSnapshotWriter.hpp"

#include "core/clipboard/ClipboardJSON.hpp"
#include "core/text/JsonStringScan.hpp"

#include <array>
#include <charconv>

namespace kelo {

namespace {

using Failure = ClipboardSnapshotWriter::Failure;

// The bytes the JSON writer escapes: controls, the quote and the backslash.
constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[static_cast<std::size_t>(c)] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

class PieceWriter {
public:
    PieceWriter(const ClipboardTextSink& sink, std::size_t pieceBytes) : sink_(sink), pieceBytes_(pieceBytes) {
        buffer_.reserve(pieceBytes_ + 64);
    }

    const std::optional<Failure>& failure() const { return failure_; }

    void raw(std::string_view text) { append(text); }

    void integer(std::int64_t value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        raw(std::string_view(digits, static_cast<std::size_t>(end - digits)));
    }

    // A JSON string as the document writer escapes it: only controls, the
    // quote and the backslash; other bytes as they are, once checked for
    // UTF-8 (the error text is the writer's own). Part of an ill-formed text
    // may have gone to the sink: the caller drops the whole output.
    void string(std::string_view text) {
        if (failure_) return;
        append("\"");
        const char* const begin = text.data();
        const char* const end = begin + text.size();
        const char* run = begin;
        const char* at = begin;
        while (at < end) {
            // The scan stops only at a byte to escape or at ill-formed UTF-8.
            at = text::plainJsonStringRun(at, end);
            if (at == end) break;
            const auto byte = static_cast<unsigned char>(*at);
            if (byte < 0x80 && kNeedsEscape[byte]) {
                append(std::string_view(run, static_cast<std::size_t>(at - run)));
                escape(byte);
                if (buffer_.size() >= pieceBytes_) flush();
                run = ++at;
            } else {
                auto refused = ClipboardJSON::dump(nlohmann::ordered_json(std::string(text)));
                failure_ = Failure{Failure::Kind::encoding, refused ? std::string("ill-formed UTF-8") : refused.error()};
                return;
            }
        }
        append(std::string_view(run, static_cast<std::size_t>(end - run)));
        append("\"");
    }

    // Small values (policy, image, video) through the document writer itself.
    void document(const nlohmann::ordered_json& value) {
        if (failure_) return;
        auto text = ClipboardJSON::dump(value);
        if (!text) {
            failure_ = Failure{Failure::Kind::encoding, text.error()};
            return;
        }
        raw(*text);
    }

    void flush() {
        if (failure_ || buffer_.empty()) return;
        if (!sink_(buffer_)) failure_ = Failure{Failure::Kind::sink, {}};
        buffer_.clear();
    }

private:
    // Long runs go out in pieces, so a 10 MB text never sits in the buffer
    // whole. The buffer stays below the piece size between calls; a piece
    // goes out at most an escape sequence longer.
    void append(std::string_view run) {
        while (!failure_ && !run.empty()) {
            const std::size_t take = std::min(run.size(), pieceBytes_ - buffer_.size());
            buffer_.append(run.substr(0, take));
            run.remove_prefix(take);
            if (buffer_.size() >= pieceBytes_) flush();
        }
    }

    void escape(unsigned char byte) {
        switch (byte) {
            case '"':
                buffer_ += "\\\"";
                return;
            case '\\':
                buffer_ += "\\\\";
                return;
            case '\b':
                buffer_ += "\\b";
                return;
            case '\f':
                buffer_ += "\\f";
                return;
            case '\n':
                buffer_ += "\\n";
                return;
            case '\r':
                buffer_ += "\\r";
                return;
            case '\t':
                buffer_ += "\\t";
                return;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char escaped[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
                buffer_.append(escaped, sizeof escaped);
            }
        }
    }

    const ClipboardTextSink& sink_;
    std::size_t pieceBytes_;
    std::string buffer_;
    std::optional<Failure> failure_;
};

void writeContent(PieceWriter& out, const ClipboardContent& content) {
    if (const auto* text = content.asText()) {
        out.raw(R"({"text":{"_0":)");
        out.string(*text);
    } else if (const auto* image = content.asImage()) {
        out.raw(R"({"image":{"_0":)");
        out.document(ClipboardItemJSON::encode(*image));
    } else {
        out.raw(R"({"files":{"_0":[)");
        bool first = true;
        for (const auto& path : *content.asFiles()) {
            if (!first) out.raw(",");
            first = false;
            out.string(path);
        }
        out.raw("]");
    }
    out.raw("}}");
}

// The keys in the order ClipboardItemJSON::encode gives them.
void writeItem(PieceWriter& out, const ClipboardItem& item) {
    out.raw(R"({"id":)");
    out.string(item.id.uuidString());
    out.raw(R"(,"content":)");
    writeContent(out, item.content);
    out.raw(R"(,"createdAt":)");
    out.string(ClipboardJSON::dateString(item.createdAt));
    out.raw(R"(,"lastCopiedAt":)");
    out.string(ClipboardJSON::dateString(item.lastCopiedAt));
    out.raw(R"(,"copyCount":)");
    out.integer(item.copyCount);
    if (item.sourceBundleID) {
        out.raw(R"(,"sourceBundleID":)");
        out.string(*item.sourceBundleID);
    }
    if (item.sourceAppName) {
        out.raw(R"(,"sourceAppName":)");
        out.string(*item.sourceAppName);
    }
    out.raw(item.isPinned ? R"(,"isPinned":true)" : R"(,"isPinned":false)");
    out.raw(R"(,"origin":)");
    out.string(toString(item.origin));
    if (item.videoInfo) {
        out.raw(R"(,"videoInfo":)");
        out.document(ClipboardItemJSON::encode(*item.videoInfo));
    }
    out.raw("}");
}

}  // namespace

Expected<Unit, Failure> ClipboardSnapshotWriter::write(const ClipboardSnapshot& snapshot, const ClipboardTextSink& sink,
                                                       std::size_t pieceBytes) {
    PieceWriter out(sink, std::max<std::size_t>(pieceBytes, 1));
    out.raw(R"({"version":)");
    out.integer(snapshot.version);
    out.raw(R"(,"savedAt":)");
    out.string(ClipboardJSON::dateString(snapshot.savedAt));
    out.raw(R"(,"policy":)");
    out.document(ClipboardPolicyJSON::encode(snapshot.policy));
    out.raw(R"(,"items":[)");
    bool first = true;
    for (const auto& item : snapshot.items) {
        if (!first) out.raw(",");
        first = false;
        writeItem(out, item);
        if (out.failure()) break;
    }
    out.raw("]}");
    out.flush();
    if (out.failure()) return Unexpected{*out.failure()};
    return Unit{};
}

}  // namespace kelo
