/*
 * Tests that the piece-by-piece snapshot writer and reader match the whole-document encode and
 * decode, byte for byte and verdict for verdict, across many piece sizes. It also tests that the
 * store's encrypted history file loads, saves and refuses altered files. Helpers split text into
 * pieces of a chosen size for ClipboardSnapshotReader, gather the writer's pieces into one string,
 * and read fixture files from the test data folder. fixtureSnapshot rebuilds the history behind
 * the fixture files, so comparing with it checks both reading and writing. The store fixture gives
 * each test a fresh temporary folder; cipher wrappers around one AES-GCM key either expose only
 * whole-file seal and open or change the file during a load.
 */
#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardDocumentDecode.hpp"
#include "core/clipboard/ClipboardSnapshotReader.hpp"
#include "core/clipboard/ClipboardSnapshotWriter.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace kelo {
namespace {

using namespace kelo::testing;
namespace fs = std::filesystem;
using LoadKind = ClipboardStoreLoad::Kind;

// A size of 1 makes every byte its own piece, so each token, escape and multibyte character
// crosses a boundary; a size above the text's length gives one piece.
Expected<ClipboardSnapshot, ClipboardSnapshotError> readInPieces(std::string_view text, std::size_t size) {
    ClipboardTextPieces source(text, size);
    return ClipboardSnapshotReader::read(source);
}

std::string written(const ClipboardSnapshot& snapshot, std::size_t pieceBytes) {
    std::string out;
    const auto done = ClipboardSnapshotWriter::write(
        snapshot,
        [&](std::string_view piece) {
            // The writer may overshoot the requested piece size slightly; this allows up to 8
            // extra bytes per piece.
            EXPECT_LE(piece.size(), pieceBytes + 8);
            out.append(piece);
            // Returning true tells the writer to keep going; a false return is tested below.
            return true;
        },
        pieceBytes);
    EXPECT_TRUE(done);
    return out;
}

std::string fixture(const char* name) {
    // A missing file yields an empty string rather than an error, which is why the first test
    // asserts the fixture is not empty.
    std::ifstream in(std::string(KELO_CLIPBOARD_TESTDATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The history the fixture files were written from, with every kind of entry
// and the characters the writer has to escape.
ClipboardSnapshot fixtureSnapshot() {
    ClipboardSnapshot snapshot;
    snapshot.savedAt = at(kMarch2025);
    snapshot.policy = ClipboardPolicy(50, {"com.example.Senhas", "org.keepassxc.KeePassXC"},
                                      {"x-kde-passwordManagerHint"}, 1000, 2000000, 3000000, 14);
    // The text mixes a newline, tab, quotes, backslash, slash, raw control bytes and multibyte
    // UTF-8, all of which the writer must emit exactly as the fixture holds them.
    ClipboardItem first(uuid(1),
                        ClipboardContent::text("linha 1\nlinha 2\t\"aspas\" \\ barra/ \x01\x1f\x7f canção 🎵 "
                                               "\xe2\x80\xa8 fim"),
                        at(kMarch2025 - 60), std::string("org.gnome.TextEditor"), std::string("Editor de Texto"), true,
                        ClipboardOrigin::copy);
    first.copyCount = 3;
    first.lastCopiedAt = at(kMarch2025);
    snapshot.items.push_back(first);
    snapshot.items.emplace_back(uuid(2), ClipboardContent::text("https://kelo.app/a?b=c&d=%20"), at(kMarch2025 - 120),
                                std::nullopt, std::nullopt, false, ClipboardOrigin::copy);
    ImageDescriptor image = imageDescriptor("00112233aabbccdd", 123456);
    // Leaves an optional field absent, so the encoding of a missing member is checked too.
    image.thumbnailFileName.reset();
    snapshot.items.emplace_back(uuid(3), ClipboardContent::image(image), at(kMarch2025 - 180),
                                std::string("org.gnome.Screenshot"), std::nullopt, false, ClipboardOrigin::screenshot);
    ClipboardItem video(uuid(4), ClipboardContent::files({"/home/ana/Vídeos/gravação.mp4", "/tmp/a b/c\"d"}),
                        at(kMarch2025 - 240), std::nullopt, std::string("Arquivos"), false, ClipboardOrigin::recording);
    video.videoInfo = ClipboardVideoInfo{"gravação.mp4", 98765432, 12.5, std::string("ffeeddccbbaa9988.vthumb")};
    snapshot.items.push_back(video);
    ClipboardItem huge(uuid(5), ClipboardContent::files({"/srv/x.mkv"}), at(kMarch2025 - 300), std::nullopt,
                       std::nullopt, false, ClipboardOrigin::copy);
    // A very large duration and an absent size test how a big double and a missing optional number
    // are printed.
    huge.videoInfo = ClipboardVideoInfo{"x.mkv", std::nullopt, 1e21, std::nullopt};
    snapshot.items.push_back(huge);
    ClipboardItem round(uuid(6), ClipboardContent::files({"/srv/y.webm"}), at(kMarch2025 - 360), std::nullopt,
                        std::nullopt, false, ClipboardOrigin::copy);
    // A whole-valued double and a zero size, whose printed forms must match the fixture's bytes
    // exactly.
    round.videoInfo = ClipboardVideoInfo{"y.webm", 0, 3.0, std::nullopt};
    snapshot.items.push_back(round);
    // An empty text, the shortest string the reader and writer can meet.
    snapshot.items.emplace_back(uuid(7), ClipboardContent::text(""), at(kMarch2025 - 420), std::nullopt, std::nullopt,
                                false, ClipboardOrigin::copy);
    return snapshot;
}

TEST(ClipboardSnapshotStreamTest, WritesTheBytesOfTheEarlierWriterInAnyPieceSize) {
    const ClipboardSnapshot snapshot = fixtureSnapshot();
    const std::string before = fixture("saved-history.json");
    ASSERT_FALSE(before.empty());
    // encoded() is the reference: the fixture must equal it before the streamed output is compared
    // with either.
    EXPECT_EQ(*snapshot.encoded(), before);
    for (const std::size_t size : {1, 7, 64, 4096, 1 << 20}) { EXPECT_EQ(written(snapshot, size), before) << size; }
    // A default snapshot has no items, so this checks the empty array and default policy through
    // small pieces.
    EXPECT_EQ(written(ClipboardSnapshot(), 16), *ClipboardSnapshot().encoded());
}

// Long texts go through the wide scan: what it must escape can fall anywhere in a block.
TEST(ClipboardSnapshotStreamTest, LongTextsAreEscapedAsTheEarlierWriterEscapesThem) {
    std::string text;
    const std::string_view pieces[] = {"canção ", "\"aspas\" ", "barra\\ ", "linha\n", "tab\t", "sino\x07",
                                       "🎵 ", "ok ", "\x1f", "área ", "\x7f"};
    // Stepping by 7 through 11 pieces visits all of them, and the padding of i % 37 bytes shifts
    // where each special character falls; for example, i = 0 adds "canção " with no padding, i = 1
    // adds "ok " and one x, and i = 2 adds pieces[3], "linha\n", and two x.
    for (std::size_t i = 0; text.size() < 20000; ++i) {
        text += pieces[(i * 7) % std::size(pieces)];
        text.append(i % 37, 'x');
    }
    ClipboardSnapshot snapshot = fixtureSnapshot();
    // Replaces the empty entry, the last one, so the long text sits at the end of the document.
    snapshot.items.back().content = ClipboardContent::text(text);
    const auto before = snapshot.encoded();
    ASSERT_TRUE(before);
    for (const std::size_t size : {5, 4096, 1 << 20}) { EXPECT_EQ(written(snapshot, size), *before) << size; }
}

TEST(ClipboardSnapshotStreamTest, ReadsTheEarlierFileWhateverThePieces) {
    const std::string text = fixture("saved-history.json");
    // Sizes 1, 2, 3, 5 and 13 cut the two-, three- and four-byte characters and the escapes at
    // every possible offset.
    for (const std::size_t size : {1, 2, 3, 5, 13, 100, 1 << 20}) {
        const auto read = readInPieces(text, size);
        ASSERT_TRUE(read) << size;
        EXPECT_EQ(*read, fixtureSnapshot()) << size;
    }
}

TEST(ClipboardSnapshotStreamTest, IllFormedTextFailsWithTheWritersOwnErrorAndStopsTheSink) {
    for (const std::string& bad :
         {std::string("ok \xff"), std::string("\xed\xa0\x80"), std::string("\xc0\xaf"), std::string("corte \xc3")}) {
        ClipboardSnapshot snapshot = fixtureSnapshot();
        snapshot.items.back().content = ClipboardContent::text(bad);
        const auto before = snapshot.encoded();
        ASSERT_FALSE(before);
        const auto now = ClipboardSnapshotWriter::write(snapshot, [](std::string_view) { return true; });
        ASSERT_FALSE(now);
        EXPECT_EQ(now.error(),
                  (ClipboardSnapshotWriter::Failure{ClipboardSnapshotWriter::Failure::Kind::encoding, before.error()}));
    }
    int calls = 0;
    // A sink that refuses its first piece must stop the writer at once, with kind sink and exactly
    // one call.
    const auto refused = ClipboardSnapshotWriter::write(
        fixtureSnapshot(),
        [&](std::string_view) {
            ++calls;
            return false;
        },
        8);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, ClipboardSnapshotWriter::Failure::Kind::sink);
    EXPECT_EQ(calls, 1);
}

// Documents where a reader that works piece by piece could part from one that
// sees the whole: each must decode (or fail) exactly as the document decode does.
TEST(ClipboardSnapshotStreamTest, AgreesWithTheDocumentDecodeOnTrickyDocuments) {
    // A minimal valid entry and document head, reused to build cases that differ in one spot.
    const std::string item = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"oi"}},)"
                             R"("createdAt":"2025-03-01T12:00:00Z"})";
    const std::string head = R"({"version":1,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[)";
    // No case states its own verdict: decodeSnapshotDocument decides and the reader must agree,
    // whether on success, error kind or version number.
    const std::string cases[] = {
        head + item + "]}",
        "\xEF\xBB\xBF" + head + item + "]}",  // byte-order mark
        " \t\r\n" + head + item + "]} \n",
        head + item + "]} x",  // trailing garbage
        head + item + std::string("]} \0\0 x\n", 8),  // a NUL ends the text, as it did for earlier versions
        head + item + std::string("]\0}", 3),  // but not before the document closes
        std::string("\0", 1) + head + item + "]}",
        head + item + "]",  // cut short
        R"({"items":[],"policy":{},"savedAt":"2025-03-01T12:00:00Z","version":1})",  // any order
        R"({"items":[{"bad":1}],"version":2})",  // newer wins over a bad entry
        R"({"items":[{"bad":1}],"version":2,})",  // but not over bad syntax
        head + item + R"(],"items":[]})",  // a later duplicate wins
        head + item + R"(],"items":null})",
        R"({"version":1,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[{"bad":1}],"items":[]})",
        R"({"version":1,"version":null,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":"1","savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":1.0,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":1e0,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":-0,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":01,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":18446744073709551615,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":-9223372036854775809,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":1,"x":1e400,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":1,"x":1e-400,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":1,"x":[1.],"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":1,"x":[tru],"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[]})",
        R"({"version":1,"savedAt":"2025-03-01T12:00:00Z","policy":{"limit":2.5},"items":[]})",
        R"({"version":1,"savedAt":"2025-03-01T12:00:00Z","policy":{"limit":1,"limit":null},"items":[]})",
        head +
            R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"a\u00e7\ud83c\udfb5\u0000\/"}},)"
            R"("createdAt":"2025-03-01T12:00:00Z","copyCount":"x","copyCount":4}]})",
        head + R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"\ud83c"}},)"
               R"("createdAt":"2025-03-01T12:00:00Z"}]})",
        head + R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"\udfb5"}},)"
               R"("createdAt":"2025-03-01T12:00:00Z"}]})",
        head + R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":{"_0":"\x"}},)"
               R"("createdAt":"2025-03-01T12:00:00Z"}]})",
        head + "{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"content\":{\"text\":{\"_0\":\"\t\"}},"
               "\"createdAt\":\"2025-03-01T12:00:00Z\"}]}",  // a raw control character
        head + "{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"content\":{\"text\":{\"_0\":\"\xf4\x90\x80\x80\"}},"
               "\"createdAt\":\"2025-03-01T12:00:00Z\"}]}",  // past U+10FFFF
        head + "{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"content\":{\"text\":{\"_0\":\"\xe0\x80\xaf\"}},"
               "\"createdAt\":\"2025-03-01T12:00:00Z\"}]}",  // overlong
        head + R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"text":null,"files":{"_0":[]}},)"
               R"("createdAt":"2025-03-01T12:00:00Z"}]})",
        head + R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","content":{"files":{"_0":["a","b"],"_0":["c"]}},)"
               R"("createdAt":"2025-03-01T12:00:00Z","videoInfo":{"fileName":"c","durationSeconds":12}}]})",
        std::string(31, '[') + std::string(31, ']'),
        R"({"version":1,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[],"x":)" + std::string(29, '[') +
            std::string(29, ']') + "}",
        R"({"version":1,"savedAt":"2025-03-01T12:00:00Z","policy":{},"items":[],"x":)" + std::string(31, '[') +
            std::string(31, ']') + "}",
        "",
        "[]",
        "null",
    };
    for (const auto& text : cases) {
        const auto expected = decodeSnapshotDocument(text);
        // Pieces of 1 and 3 bytes cut every token; text.size() + 1 hands the whole text over as
        // one piece, and also works for the empty case.
        for (const std::size_t size : {std::size_t{1}, std::size_t{3}, text.size() + 1}) {
            const auto read = readInPieces(text, size);
            ASSERT_EQ(read.hasValue(), expected.hasValue()) << text;
            if (read) {
                EXPECT_EQ(*read, *expected) << text;
            } else {
                // On failure the error must match too, so a newerVersion must carry the same
                // number as the document decode reports.
                EXPECT_EQ(read.error(), expected.error()) << text;
            }
        }
    }
}

TEST(ClipboardSnapshotStreamTest, LongTextsCrossPiecesIntact) {
    std::string text;
    // Every seventh step adds 7 bytes, the other steps 4: 5715 × 7 + 34285 × 4 = 177145 bytes,
    // under the reader's 256 KiB spill size, so the text grows by per-piece reserves.
    for (int i = 0; i < 40000; ++i) text += i % 7 == 0 ? "ção\n\"" : "abc ";
    ClipboardSnapshot snapshot;
    snapshot.savedAt = at(kMarch2025);
    snapshot.items = {textItem(1, text), textItem(2, "curto")};
    const std::string json = written(snapshot, 4096);
    // 4095 puts the reader's boundaries out of step with the writer's 4096-byte pieces; 65536
    // gives fewer, larger pieces.
    for (const std::size_t size : {4095, 65536}) {
        const auto read = readInPieces(json, size);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->items, snapshot.items);
        const std::string& stored = *read->items[0].content.asText();
        // The same bound as the reader's shrink rule: slack above both 4096 and size / 16 is
        // released.
        EXPECT_LE(stored.capacity(), stored.size() + stored.size() / 16 + 4096);  // no doubling slack kept
    }
}

// Long entries are decoded on worker threads while reading goes on: they
// keep their order, and one that does not decode, wherever it sits, still
// fails the whole, unless a newer version read after it says otherwise.
TEST(ClipboardSnapshotStreamTest, EntriesDecodedAsideKeepTheirOrderAndTheirFailures) {
    ClipboardSnapshot snapshot;
    snapshot.savedAt = at(kMarch2025);
    for (std::uint64_t i = 1; i <= 24; ++i) {
        // Entries 5, 10, 15 and 20 are short; the rest hold 20000 + i × 997 bytes, from 20997 for
        // i = 1 to 43928 for i = 24, all above 16 KiB, so they decode on worker threads.
        snapshot.items.push_back(textItem(i, i % 5 == 0
                                                 ? "curto " + std::to_string(i)
                                                 : std::string(20000 + i * 997, static_cast<char>('a' + i)) + "ção"));
    }
    const std::string json = *snapshot.encoded();
    // 64 KiB pieces let long entries queue on the pool while the parser reads the next ones.
    const auto read = readInPieces(json, 65536);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->items, snapshot.items);

    // Replaces the origin of entry number `entry`, counted from 0, with an unknown value, so only
    // that entry fails to decode.
    const auto withUnknownOrigin = [&](int entry) {
        const std::string copy = R"("origin":"copy")";
        std::size_t at = json.find(copy);
        for (int i = 0; i < entry; ++i) at = json.find(copy, at + 1);
        return std::string(json).replace(at, copy.size(), R"("origin":"cópia")");
    };
    struct Case {
        std::string text;
        const char* what;
    };
    const Case cases[] = {
        {withUnknownOrigin(0), "first"},
        {withUnknownOrigin(4), "a short one among long ones"},
        {withUnknownOrigin(13), "middle"},
        {withUnknownOrigin(23), "last"},
        {withUnknownOrigin(13).insert(withUnknownOrigin(13).size() - 1, R"(,"version":2)"), "newer version after it"},
    };
    for (const auto& c : cases) {
        const auto expected = decodeSnapshotDocument(c.text);
        ASSERT_FALSE(expected) << c.what;
        const auto failed = readInPieces(c.text, 65536);
        ASSERT_FALSE(failed) << c.what;
        EXPECT_EQ(failed.error(), expected.error()) << c.what;
    }
    // Confirms that the last case fails as newerVersion, not corrupt, in the document decode too.
    EXPECT_EQ(decodeSnapshotDocument(cases[4].text).error().kind, ClipboardSnapshotError::Kind::newerVersion);
}

// The store's files on disk, with the key the fixture was sealed with.
class ClipboardStoreStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelo-clipboard-stream-XXXXXX";
        // mkdtemp replaces the X's to make a fresh folder, so tests never share files.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Each call builds a new store over the same folder, so a load after a save sees only what
    // reached the disk.
    ClipboardStore store(std::shared_ptr<const BlobCipher> cipher = std::make_shared<AESGCMCipher>(Bytes(32, 0x4B))) {
        return ClipboardStore(folder_, std::move(cipher));
    }
    std::string history() const {
        std::ifstream in(folder_ / "history.enc", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void writeHistory(std::string_view bytes) const {
        std::ofstream out(folder_ / "history.enc", std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    // Several pieces long, with characters cut by the piece boundaries.
    static ClipboardSnapshot bigSnapshot() {
        ClipboardSnapshot snapshot = fixtureSnapshot();
        std::string text;
        while (text.size() < 1500000) text += "relatório \"final\" ção\n";
        // Put second, so a long entry sits between short ones.
        snapshot.items.insert(snapshot.items.begin() + 1, textItem(9, text));
        return snapshot;
    }

    fs::path folder_;
};

// The cipher seen only through seal and open, as one that cannot stream.
class WholeOnlyCipher final : public BlobCipher {
public:
    Expected<Bytes, std::string> seal(std::span<const std::uint8_t> plaintext) const override {
        return inner_.seal(plaintext);
    }
    Expected<Bytes, std::string> open(std::span<const std::uint8_t> sealed) const override {
        return inner_.open(sealed);
    }

private:
    AESGCMCipher inner_{Bytes(32, 0x4B)};
};

TEST_F(ClipboardStoreStreamTest, AFileSavedBeforeLoadsAndAFileSavedNowOpensWhole) {
    // A file sealed and written before this test ran must still load into the same snapshot.
    writeHistory(fixture("saved-history.enc"));
    const auto old = store().loadHistory();
    ASSERT_EQ(old.kind, LoadKind::loaded) << old.reason;
    EXPECT_EQ(*old.snapshot, fixtureSnapshot());

    const ClipboardSnapshot big = bigSnapshot();
    ASSERT_TRUE(store().saveHistory(big));
    const std::string file = history();
    // Opening the file whole, without the store, shows that a streamed save produces a file a
    // whole-file open accepts.
    const auto plaintext = BlobVault::open(bytesFromString(file), AESGCMCipher(Bytes(32, 0x4B)));
    ASSERT_TRUE(plaintext);
    // The streamed writer's plaintext must equal encoded()'s bytes.
    EXPECT_EQ(stringFromBytes(*plaintext), *big.encoded());  // the earlier writer's bytes
    const auto whole = decodeSnapshotDocument(stringFromBytes(*plaintext));
    ASSERT_TRUE(whole);
    EXPECT_EQ(*whole, big);
    const auto again = store().loadHistory();
    ASSERT_EQ(again.kind, LoadKind::loaded);
    EXPECT_EQ(*again.snapshot, big);
}

TEST_F(ClipboardStoreStreamTest, StreamedAndWholeFormsReadEachOther) {
    const ClipboardSnapshot big = bigSnapshot();
    // Whole-only save then streaming load, and then the reverse, so each form reads the other's
    // file.
    ASSERT_TRUE(store(std::make_shared<WholeOnlyCipher>()).saveHistory(big));
    EXPECT_EQ(*store().loadHistory().snapshot, big);
    ASSERT_TRUE(store().saveHistory(big));
    EXPECT_EQ(*store(std::make_shared<WholeOnlyCipher>()).loadHistory().snapshot, big);
}

// A changed byte anywhere, a byte less or more: the tag refuses the file
// before any of it is parsed, so the reason is the vault's, never the format's.
TEST_F(ClipboardStoreStreamTest, AnAlteredFileIsRefusedByTheTagNotTheParser) {
    ASSERT_TRUE(store().saveHistory(bigSnapshot()));
    const std::string good = history();
    const std::string refused = "cofre: não decifrou (chave diferente ou arquivo corrompido)";
    // Positions spread over the start, the middle and the final bytes of the file.
    const std::size_t positions[] = {5, 17, 18, 40, 600000, good.size() / 2, good.size() - 17, good.size() - 1};
    for (const std::size_t at : positions) {
        std::string altered = good;
        altered[at] = static_cast<char>(altered[at] ^ 0x22);  // '"' and NUL trade places: broken JSON
        writeHistory(altered);
        EXPECT_EQ(store().loadHistory(), ClipboardStoreLoad::unreadable(refused)) << at;
    }
    for (const std::string& cut :
         {good.substr(0, good.size() - 1), good + "x", good.substr(0, 32), good.substr(0, 6)}) {
        writeHistory(cut);
        EXPECT_EQ(store().loadHistory(), ClipboardStoreLoad::unreadable(refused)) << cut.size();
    }
    writeHistory(good);
    // Restoring the saved bytes must load again, so the refusals above came from the changes
    // alone.
    EXPECT_EQ(store().loadHistory().kind, LoadKind::loaded);
}

// Calls `alter` when the second opening of a file begins: another process
// changing the history between the check of the tag and the parse.
class AlteringCipher final : public BlobCipher {
public:
    explicit AlteringCipher(std::function<void()> alter) : alter_(std::move(alter)) {}
    Expected<Bytes, std::string> seal(std::span<const std::uint8_t> plaintext) const override {
        return inner_.seal(plaintext);
    }
    Expected<Bytes, std::string> open(std::span<const std::uint8_t> sealed) const override {
        return inner_.open(sealed);
    }
    std::unique_ptr<BlobStreamSealer> streamSealer() const override { return inner_.streamSealer(); }
    std::unique_ptr<BlobStreamOpener> streamOpener() const override {
        // Wraps the real opener so that each opening passes through begin, where the count is
        // kept.
        return std::make_unique<Opener>(inner_.streamOpener(), *this);
    }
    int begun() const { return begun_; }

private:
    class Opener final : public BlobStreamOpener {
    public:
        Opener(std::unique_ptr<BlobStreamOpener> inner, const AlteringCipher& owner)
            : inner_(std::move(inner)),
              owner_(owner) {}
        std::size_t headerLength() const override { return inner_->headerLength(); }
        std::size_t trailerLength() const override { return inner_->trailerLength(); }
        Expected<Unit, std::string> begin(std::span<const std::uint8_t> header) override {
            // The count is kept on the cipher, not the opener, because each opening makes a new
            // opener; the second begin is the parse's own read of the file.
            if (++owner_.begun_ == 2) owner_.alter_();
            return inner_->begin(header);
        }
        Expected<Unit, std::string> update(std::span<const std::uint8_t> body, std::uint8_t* out) override {
            return inner_->update(body, out);
        }
        Expected<Unit, std::string> finish(std::span<const std::uint8_t> trailer) override {
            return inner_->finish(trailer);
        }

    private:
        std::unique_ptr<BlobStreamOpener> inner_;
        const AlteringCipher& owner_;
    };

    AESGCMCipher inner_{Bytes(32, 0x4B)};
    std::function<void()> alter_;
    // Mutable because openers reach it through a const reference to the cipher.
    mutable int begun_ = 0;
};

// The parse reads the file again, ahead of itself: a change made after the
// first pass is refused (by the tag, or by the format if the parse meets it
// first), never half taken.
TEST_F(ClipboardStoreStreamTest, AFileChangedAfterItsTagWasCheckedIsRefused) {
    ASSERT_TRUE(store().saveHistory(bigSnapshot()));
    const std::string good = history();
    const fs::path file = folder_ / "history.enc";
    const std::string byTag = "cofre: não decifrou (chave diferente ou arquivo corrompido)";
    const std::string byFormat = ClipboardSnapshotError{}.description();
    struct Case {
        std::function<void()> alter;
        const char* what;
    };
    const auto flip = [&](std::size_t at) {
        // Captures `at` by value because flip's parameter is gone by the time the lambda runs.
        return [&, at] {
            // Opening with in and out changes one byte in place without truncating the file.
            std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
            out.seekp(static_cast<std::streamoff>(at));
            out.put(static_cast<char>(good[at] ^ 0x01));
        };
    };
    const Case cases[] = {
        {flip(40), "a byte of the first piece"},
        {flip(good.size() / 2), "a byte in the middle"},
        {flip(good.size() - 1), "the tag"},
        {[&] { fs::resize_file(file, good.size() - 100000); }, "cut short"},
    };
    for (const auto& c : cases) {
        writeHistory(good);
        const auto cipher = std::make_shared<AlteringCipher>(c.alter);
        const auto load = store(cipher).loadHistory();
        EXPECT_EQ(load.kind, LoadKind::unreadable) << c.what;
        // Either check may reach the change first, depending on where it lies, so both reasons are
        // accepted.
        EXPECT_TRUE(load.reason == byTag || load.reason == byFormat) << c.what << ": " << load.reason;
        // Two openings show that the change happened between the tag check and the parse.
        EXPECT_EQ(cipher->begun(), 2) << c.what;
    }
    writeHistory(good);
    const auto untouched = std::make_shared<AlteringCipher>([] {});
    // A no-op alteration must load, so the refusals above came from the changes alone.
    EXPECT_EQ(store(untouched).loadHistory().kind, LoadKind::loaded);
}

TEST_F(ClipboardStoreStreamTest, SaveFailuresNameTheirStepAndLeaveTheFileAlone) {
    ASSERT_TRUE(store().saveHistory(fixtureSnapshot()));
    const std::string before = history();
    ClipboardSnapshot bad = bigSnapshot();
    // An ill-formed UTF-8 sequence appended at the end, so the save fails only after much of the
    // document has been written.
    bad.items.push_back(textItem(20, "\xc3\x28"));
    const auto encoding = store().saveHistory(bad);
    ASSERT_FALSE(encoding);
    EXPECT_EQ(encoding.error(), "codificar: " + bad.encoded().error());
    // A nonce source that reports an error code; the store must put that code into the message.
    const auto noNonce = ClipboardStore(folder_, std::make_shared<AESGCMCipher>(Bytes(32, 0x4B),
                                                                                [](std::uint8_t*, std::size_t) {
                                                                                    return Expected<Unit, std::int64_t>(
                                                                                        Unexpected{std::int64_t{5}});
                                                                                }))
                             .saveHistory(fixtureSnapshot());
    ASSERT_FALSE(noNonce);
    EXPECT_EQ(noNonce.error(), "cifrar: falha ao gerar nonce aleatório (5)");
    // Neither failed save may touch the existing history file.
    EXPECT_EQ(history(), before);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // No temporary file may be left behind: only the blob folder and the history file remain.
    EXPECT_EQ(names, (std::vector<std::string>{"blobs", "history.enc"}));
}

}  // namespace
}  // namespace kelo
