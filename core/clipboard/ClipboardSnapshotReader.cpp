#include "core/clipboard/ClipboardSnapshotReader.hpp"

#include "core/clipboard/ClipboardJSON.hpp"
#include "core/support/WorkerPool.hpp"
#include "core/text/JsonStringScan.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Utf8Sequence.hpp"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace kelo {

namespace {

using nlohmann::json;

// Numbers that overflow or underflow a double: strtod in the C locale tells
// which (the document writer's own reader fails on an infinite one).
double parseOutOfRange(const std::string& token) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtod_l(token.c_str(), nullptr, c);
}

// A strict JSON reader over pieces. Every function gives false on a syntax
// error and then leaves the reader where it stopped; null outputs check and drop.
class Parser {
public:
    explicit Parser(ClipboardTextSource& source) : source_(source) {}

    // Bytes read so far.
    std::size_t offset() const { return passed_ + static_cast<std::size_t>(at_ - begin_); }

    int peek() {
        if (at_ == end_ && !fill()) return -1;
        return static_cast<unsigned char>(*at_);
    }
    int get() {
        const int c = peek();
        if (c >= 0) ++at_;
        return c;
    }

    void skipSpace() {
        for (;;) {
            while (at_ < end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\n' || *at_ == '\r')) ++at_;
            if (at_ < end_ || !fill()) return;
        }
    }

    // A byte-order mark is allowed before the document, as the document reader allows it.
    bool skipByteOrderMark() {
        if (peek() != 0xEF) return true;
        ++at_;
        return get() == 0xBB && get() == 0xBF;
    }

    // A NUL after the document ends it, whatever follows, as the whole-document
    // reader of earlier versions took it: a file they loaded still loads.
    bool atEnd() {
        skipSpace();
        return peek() < 0 || peek() == 0;
    }

    bool string(std::string* out) {
        if (get() != '"') return false;
        if (out) {
            out->clear();
            spilled_.clear();
        }
        std::size_t reservedIn = 0;  // pieces are counted from 1
        for (;;) {
            if (out && reservedIn != pieces_ && at_ < end_) {
                reserveThisPiece(*out);
                reservedIn = pieces_;
            }
            const char* run = at_;
            at_ = text::plainJsonStringRun(at_, end_);
            if (out) append(*out, run, static_cast<std::size_t>(at_ - run));
            if (at_ == end_) {
                if (!fill()) return false;
                continue;
            }
            const int c = get();
            if (c < 0) return false;
            if (c == '"') break;
            if (c == '\\') {
                if (!escape(out)) return false;
            } else if (c < 0x20) {
                return false;
            } else if (!multiByte(c, out)) {
                return false;
            }
        }
        if (out && !spilled_.empty()) {
            std::size_t total = out->size();
            for (const auto& block : spilled_) total += block.size();
            std::string whole;
            whole.reserve(total);
            for (const auto& block : spilled_) whole += block;
            whole += *out;
            *out = std::move(whole);
            spilled_.clear();
        }
        // A text that grew piece by piece may hold far more than it needs.
        if (out && out->capacity() - out->size() > 4096 && out->capacity() - out->size() > out->size() / 16) {
            out->shrink_to_fit();
        }
        return true;
    }

    bool value(json* out, int depth) {
        skipSpace();
        switch (peek()) {
            case '{':
                return object(out, depth + 1);
            case '[':
                return array(out, depth + 1);
            case '"': {
                if (!out) return string(nullptr);
                std::string text;
                if (!string(&text)) return false;
                *out = std::move(text);
                return true;
            }
            case 't':
                return literal("true") && (!out || (*out = true, true));
            case 'f':
                return literal("false") && (!out || (*out = false, true));
            case 'n':
                return literal("null") && (!out || (*out = nullptr, true));
            default:
                return number(out);
        }
    }

    // Calls `member(key)` with the reader placed before each member's value;
    // the callback reads the value itself.
    template <typename Member>
    bool members(int depth, Member&& member) {
        if (depth > ClipboardJSON::maxNesting || get() != '{') return false;
        skipSpace();
        if (peek() == '}') {
            ++at_;
            return true;
        }
        std::string key;  // one per level: the member's value may hold objects of its own
        for (;;) {
            skipSpace();
            if (!string(&key)) return false;
            skipSpace();
            if (get() != ':') return false;
            if (!member(key)) return false;
            skipSpace();
            const int c = get();
            if (c == '}') return true;
            if (c != ',') return false;
        }
    }

    // Calls `element()` with the reader placed before each element.
    template <typename Element>
    bool elements(int depth, Element&& element) {
        if (depth > ClipboardJSON::maxNesting || get() != '[') return false;
        skipSpace();
        if (peek() == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            if (!element()) return false;
            skipSpace();
            const int c = get();
            if (c == ']') return true;
            if (c != ',') return false;
        }
    }

private:
    // A text longer than a piece grows in blocks, joined once at its end into
    // a string of the exact size: doubling would copy it again and again and
    // leave up to half its room unused.
    void append(std::string& out, const char* run, std::size_t length) {
        if (out.size() + length > out.capacity() && out.size() >= kSpillBytes) {
            spilled_.push_back(std::move(out));
            out = std::string();
            out.reserve(std::max(length, kSpillBytes));
        }
        out.append(run, length);
    }

    // Room for what the current piece adds to a string at most: its bytes up
    // to the closing quote, or all of them and a character or escape the
    // piece's end cuts. A text crossing pieces then grows once a piece, not
    // by doubling up from nothing; past kSpillBytes it grows in blocks
    // instead. `at_` is never inside an escape here.
    void reserveThisPiece(std::string& out) const {
        if (out.size() >= kSpillBytes) return;
        const char* from = at_;
        std::size_t room = out.size() + static_cast<std::size_t>(end_ - at_) + 4;
        while (const void* found = std::memchr(from, '"', static_cast<std::size_t>(end_ - from))) {
            const char* quote = static_cast<const char*>(found);
            const char* backslashes = quote;
            while (backslashes > at_ && backslashes[-1] == '\\') --backslashes;
            if ((quote - backslashes) % 2 == 0) {
                room = out.size() + static_cast<std::size_t>(quote - at_);
                break;
            }
            from = quote + 1;
        }
        if (room > out.capacity()) out.reserve(room);
    }

    bool fill() {
        if (finished_) return false;
        const std::string_view piece = source_.next();
        if (piece.empty()) {
            finished_ = true;
            return false;
        }
        passed_ += static_cast<std::size_t>(end_ - begin_);
        ++pieces_;
        begin_ = at_ = piece.data();
        end_ = piece.data() + piece.size();
        return true;
    }

    bool object(json* out, int depth) {
        if (out) *out = json::object();
        return members(depth, [&](const std::string& key) {
            if (!out) return value(nullptr, depth);
            json member;
            if (!value(&member, depth)) return false;
            (*out)[key] = std::move(member);  // a later duplicate wins
            return true;
        });
    }

    bool array(json* out, int depth) {
        if (out) *out = json::array();
        return elements(depth, [&] {
            if (!out) return value(nullptr, depth);
            json element;
            if (!value(&element, depth)) return false;
            out->push_back(std::move(element));
            return true;
        });
    }

    bool literal(std::string_view word) {
        for (const char c : word) {
            if (get() != static_cast<unsigned char>(c)) return false;
        }
        return true;
    }

    void takeDigits(std::string& token) {
        while (peek() >= '0' && peek() <= '9') token.push_back(static_cast<char>(get()));
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, typed as the document
    // reader types it: unsigned or signed whole numbers while they fit, else a
    // finite double.
    bool number(json* out) {
        std::string& token = number_;
        token.clear();
        if (peek() == '-') token.push_back(static_cast<char>(get()));
        const int lead = peek();
        if (lead == '0') {
            token.push_back(static_cast<char>(get()));
        } else if (lead >= '1' && lead <= '9') {
            takeDigits(token);
        } else {
            return false;
        }
        bool whole = true;
        if (peek() == '.') {
            token.push_back(static_cast<char>(get()));
            const std::size_t before = token.size();
            takeDigits(token);
            if (token.size() == before) return false;
            whole = false;
        }
        if (peek() == 'e' || peek() == 'E') {
            token.push_back(static_cast<char>(get()));
            if (peek() == '+' || peek() == '-') token.push_back(static_cast<char>(get()));
            const std::size_t before = token.size();
            takeDigits(token);
            if (token.size() == before) return false;
            whole = false;
        }
        const char* first = token.data();
        const char* last = token.data() + token.size();
        if (whole) {
            if (token[0] == '-') {
                std::int64_t value = 0;
                const auto [ptr, ec] = std::from_chars(first, last, value);
                if (ec == std::errc() && ptr == last) {
                    if (out) *out = value;
                    return true;
                }
            } else {
                std::uint64_t value = 0;
                const auto [ptr, ec] = std::from_chars(first, last, value);
                if (ec == std::errc() && ptr == last) {
                    if (out) *out = value;
                    return true;
                }
            }
        }
        double value = 0;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        if (ec == std::errc::result_out_of_range) {
            value = parseOutOfRange(token);
        } else if (ec != std::errc() || ptr != last) {
            return false;
        }
        if (!std::isfinite(value)) return false;
        if (out) *out = value;
        return true;
    }

    int hexDigit() {
        const int c = get();
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    int codeUnit() {
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = hexDigit();
            if (digit < 0) return -1;
            unit = unit * 16 + digit;
        }
        return unit;
    }

    bool escape(std::string* out) {
        char plain = 0;
        switch (get()) {
            case '"':
                plain = '"';
                break;
            case '\\':
                plain = '\\';
                break;
            case '/':
                plain = '/';
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u': {
                const int unit = codeUnit();
                if (unit < 0) return false;
                std::uint32_t cp = static_cast<std::uint32_t>(unit);
                if (cp >= 0xDC00 && cp <= 0xDFFF) return false;  // a low half alone
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (get() != '\\' || get() != 'u') return false;
                    const int low = codeUnit();
                    if (low < 0xDC00 || low > 0xDFFF) return false;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
                }
                if (out) out->append(text::encodeCodePoint(cp));
                return true;
            }
            default:
                return false;
        }
        if (out) out->push_back(plain);
        return true;
    }

    // A character cut by a piece's end, gathered byte by byte. Well-formed
    // UTF-8 only, as on the fast path.
    bool multiByte(int lead, std::string* out) {
        char bytes[4] = {static_cast<char>(lead)};
        for (std::size_t have = 1; have < sizeof bytes;) {
            const int c = get();
            if (c < 0) return false;
            bytes[have++] = static_cast<char>(c);
            if (const std::size_t length = text::wellFormedSequenceLength(bytes, bytes + have)) {
                if (out) append(*out, bytes, length);
                return true;
            }
        }
        return false;
    }

    static constexpr std::size_t kSpillBytes = 256 * 1024;

    ClipboardTextSource& source_;
    std::vector<std::string> spilled_;
    const char* begin_ = nullptr;  // of the current piece
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    std::size_t passed_ = 0;  // the earlier pieces' bytes
    std::size_t pieces_ = 0;
    bool finished_ = false;
    std::string number_;
};

// What the top level held, a later duplicate key replacing an earlier one.
struct TopLevel {
    json scalars = json::object();  // "version", "savedAt", "policy"
    enum class Items { missing, array, other } items = Items::missing;
    bool itemsCorrupt = false;
    std::vector<ClipboardItem> decoded;
};

// Entries whose JSON is at least this long are decoded on worker threads: a
// text's fingerprint takes several times as long as reading it.
constexpr std::size_t kDecodeAsideBytes = 16 * 1024;

// Decodes the entries of one array in order, the long ones on worker threads
// while the parser reads on.
class ItemDecoder {
public:
    ~ItemDecoder() { failed_ = true; }  // what is still queued is dropped unread

    // Once one entry failed the document is corrupt whatever follows.
    bool failed() const { return failed_; }

    void add(json element, bool aside) {
        Slot* slot = slots_.emplace_back(std::make_unique<Slot>()).get();
        if (aside && !pool_) {
            if (const std::size_t threads = WorkerPool::threadsBesideCaller(kThreads); threads > 0) {
                pool_.emplace("app.kelo.clipboard.decode", threads);
            }
        }
        if (!aside || !pool_) {
            decode(*slot, std::move(element));
            return;
        }
        pool_->async([this, slot, element = std::move(element)]() mutable { decode(*slot, std::move(element)); });
    }

    // The entries in order, or nothing when one failed.
    std::optional<std::vector<ClipboardItem>> finish() {
        if (pool_) pool_->wait();
        if (failed_) return std::nullopt;
        std::vector<ClipboardItem> items;
        items.reserve(slots_.size());
        for (auto& slot : slots_) items.push_back(std::move(*slot->item));
        return items;
    }

private:
    static constexpr std::size_t kThreads = 3;
    struct Slot {
        std::optional<ClipboardItem> item;
    };

    void decode(Slot& slot, json element) {
        if (failed_) return;
        auto item = ClipboardItemJSON::decodeItem(std::move(element));
        if (item) {
            slot.item = std::move(*item);
        } else {
            failed_ = true;
        }
    }

    std::vector<std::unique_ptr<Slot>> slots_;
    std::atomic<bool> failed_{false};
    std::optional<WorkerPool> pool_;  // last: joined before the slots go
};

bool readItems(Parser& parser, TopLevel& top) {
    top.decoded.clear();
    top.itemsCorrupt = false;
    parser.skipSpace();
    if (parser.peek() != '[') {
        json other;
        if (!parser.value(&other, 1)) return false;
        top.items = other.is_null() ? TopLevel::Items::missing : TopLevel::Items::other;
        return true;
    }
    top.items = TopLevel::Items::array;
    ItemDecoder decoder;
    const bool parsed = parser.elements(2, [&] {
        // After a failed entry the rest is only checked for syntax.
        if (decoder.failed()) return parser.value(nullptr, 2);
        const std::size_t from = parser.offset();
        json element;
        if (!parser.value(&element, 2)) return false;
        decoder.add(std::move(element), parser.offset() - from >= kDecodeAsideBytes);
        return true;
    });
    if (!parsed) return false;
    auto items = decoder.finish();
    if (items) {
        top.decoded = std::move(*items);
    } else {
        top.itemsCorrupt = true;
    }
    return true;
}

}  // namespace

Expected<ClipboardSnapshot, ClipboardSnapshotError> ClipboardSnapshotReader::read(ClipboardTextSource& source) {
    const ClipboardSnapshotError corrupt{ClipboardSnapshotError::Kind::corrupt, 0};
    Parser parser(source);
    TopLevel top;
    if (!parser.skipByteOrderMark()) return Unexpected{corrupt};
    parser.skipSpace();
    const bool parsed = parser.members(1, [&](const std::string& key) {
        if (key == "items") return readItems(parser, top);
        if (key == "version" || key == "savedAt" || key == "policy") {
            json value;
            if (!parser.value(&value, 1)) return false;
            top.scalars[key] = std::move(value);
            return true;
        }
        return parser.value(nullptr, 1);
    });
    if (!parsed || !parser.atEnd()) return Unexpected{corrupt};

    // The same decisions, in the same order, as over a parsed document.
    const json* versionValue = ClipboardJSON::member(top.scalars, "version");
    const auto version = versionValue ? ClipboardJSON::wholeNumber(*versionValue) : std::nullopt;
    if (!version) return Unexpected{corrupt};
    if (*version > ClipboardSnapshot::currentVersion) {
        return Unexpected{ClipboardSnapshotError{ClipboardSnapshotError::Kind::newerVersion, *version}};
    }
    ClipboardSnapshot snapshot;
    snapshot.version = *version;
    const json* savedAt = ClipboardJSON::member(top.scalars, "savedAt");
    const auto savedAtDate = savedAt ? ClipboardJSON::date(*savedAt) : std::nullopt;
    if (!savedAtDate) return Unexpected{corrupt};
    snapshot.savedAt = *savedAtDate;
    const json* policy = ClipboardJSON::member(top.scalars, "policy");
    if (!policy) return Unexpected{corrupt};
    auto decodedPolicy = ClipboardPolicyJSON::decode(*policy);
    if (!decodedPolicy) return Unexpected{corrupt};
    snapshot.policy = std::move(*decodedPolicy);
    if (top.items != TopLevel::Items::array || top.itemsCorrupt) return Unexpected{corrupt};
    snapshot.items = std::move(top.decoded);
    return snapshot;
}

}  // namespace kelo
