#include "core/clipboard/ClipboardStore.hpp"

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/support/OpenSSLLibrary.hpp"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace kelo::testing;
using LoadKind = ClipboardStoreLoad::Kind;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

unsigned mode(const fs::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

std::vector<std::string> entries(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ClipboardStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kelo-clipboard-store-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "data");
        fs::permissions(root_ / "data", fs::perms(0755));
        folder_ = root_ / "data" / "Kelo" / "Clipboard";
    }
    void TearDown() override { fs::remove_all(root_); }

    std::shared_ptr<ClipboardStore> store(Bytes key = Bytes(32, 1)) {
        return std::make_shared<ClipboardStore>(folder_, std::make_shared<AESGCMCipher>(std::move(key)), &log_,
                                                [this] { return now_; });
    }

    ClipboardSnapshot snapshot(std::vector<ClipboardItem> items = {textItem(1, "primeiro"), textItem(2, "segundo")}) {
        return ClipboardSnapshot(ClipboardHistory(ClipboardPolicy(), std::move(items)), now_);
    }

    bool logged(std::string_view words) const {
        for (const auto& line : log_.lines()) {
            if (line.find(words) != std::string::npos) return true;
        }
        return false;
    }

    fs::path root_;
    fs::path folder_;
    Date now_ = at(kMarch2025);
    DiagnosticsLog log_{200, 30};
};

TEST_F(ClipboardStoreTest, FirstSaveMakesPrivateFoldersAndFileThenLoadsAlike) {
    auto s = store();
    EXPECT_EQ(s->loadHistory().kind, LoadKind::empty);
    EXPECT_FALSE(fs::exists(root_ / "data" / "Kelo"));  // nothing made before the first write

    const ClipboardSnapshot saved = snapshot();
    ASSERT_TRUE(s->saveHistory(saved));
    EXPECT_EQ(mode(root_ / "data"), 0755u);
    EXPECT_EQ(mode(root_ / "data" / "Kelo"), 0700u);
    EXPECT_EQ(mode(folder_), 0700u);
    EXPECT_EQ(mode(folder_ / "blobs"), 0700u);
    EXPECT_EQ(mode(folder_ / "history.enc"), 0600u);
    EXPECT_EQ(fs::file_size(folder_ / "history.enc"), saved.encoded()->size() + 33);

    const auto first = s->loadHistory();
    const auto second = store()->loadHistory();
    ASSERT_EQ(first.kind, LoadKind::loaded);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.snapshot->items, saved.items);
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"blobs", "history.enc"}));
}

TEST_F(ClipboardStoreTest, UnreadableTextsByKindOfFailure) {
    auto s = store();
    ASSERT_TRUE(s->saveHistory(snapshot()));
    const AESGCMCipher key(Bytes(32, 1));
    const auto sealed = [&](std::string_view plaintext) {
        return stringFromBytes(*BlobVault::seal(bytesFromString(plaintext), key));
    };
    const struct {
        std::string contents;
        std::string reason;
    } cases[] = {
        {"", "cofre: arquivo curto demais"},
        {"KLO1\x01", "cofre: arquivo curto demais"},
        {R"({"version":1,"items":[]})", "cofre: cabeçalho inesperado"},
        {std::string("KLO1\x02") + std::string(40, 'x'), "cofre: versão 2 não suportada"},
        {stringFromBytes(*BlobVault::seal(Bytes{1}, AESGCMCipher(Bytes(32, 2)))),
         "cofre: não decifrou (chave diferente ou arquivo corrompido)"},
        {sealed("{not json"), "formato: corrupt"},
        {sealed(R"({"version":2,"whatever":true})"), "formato: newerVersion(2)"},
    };
    for (const auto& c : cases) {
        writeText(folder_ / "history.enc", c.contents);
        const auto load = s->loadHistory();
        EXPECT_EQ(load, ClipboardStoreLoad::unreadable(c.reason)) << c.reason;
        EXPECT_TRUE(fs::exists(folder_ / "history.enc"));  // loading alone moves nothing
    }
}

TEST_F(ClipboardStoreTest, AFolderInPlaceOfTheFileIsAReadErrorNotUnreadable) {
    fs::create_directories(folder_ / "history.enc");
    writeText(folder_ / "history.enc" / "inside", "x");
    const auto load = store()->loadHistory();
    EXPECT_EQ(load, ClipboardStoreLoad::readFailed("leitura do arquivo falhou"));
    EXPECT_TRUE(fs::is_directory(folder_ / "history.enc"));
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"history.enc"}));
    EXPECT_FALSE(store()->saveHistory(snapshot()));  // and a save cannot replace it either
    EXPECT_EQ(fileText(folder_ / "history.enc" / "inside"), "x");
}

TEST_F(ClipboardStoreTest, FailedSavesKeepTheOldFile) {
    auto s = store();
    ASSERT_TRUE(s->saveHistory(snapshot()));
    const std::string before = fileText(folder_ / "history.enc");

    // The disk refuses the write half-way (a file-size limit stands in for a full disk).
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const auto big = s->saveHistory(snapshot({textItem(3, std::string(100000, 'g'))}));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(big);
    EXPECT_EQ(fileText(folder_ / "history.enc"), before);
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"blobs", "history.enc"}));  // no temporary left

    // Text that is not UTF-8 fails the encoding as a value.
    EXPECT_FALSE(s->saveHistory(snapshot({textItem(4, "\xc3\x28")})));
    // A random source that fails fails the sealing.
    ClipboardStore noRandom(folder_, std::make_shared<AESGCMCipher>(Bytes(32, 1), [](std::uint8_t*, std::size_t) {
                                return Expected<Unit, std::int64_t>(Unexpected{std::int64_t{-1}});
                            }));
    EXPECT_FALSE(noRandom.saveHistory(snapshot()));
    EXPECT_EQ(fileText(folder_ / "history.enc"), before);
    EXPECT_EQ(s->loadHistory().kind, LoadKind::loaded);
}

// Without libcrypto the history is not unreadable, only unread: it and its
// images stay byte for byte where they are, and nothing is written over them.
TEST_F(ClipboardStoreTest, WithoutTheCipherLibraryNothingIsSetAsideOrWritten) {
    auto s = store();
    ASSERT_TRUE(s->saveHistory(snapshot()));
    s->writeBlob(bytesFromString("imagem"), "aa.img");
    const std::string history = fileText(folder_ / "history.enc");
    const std::string blob = fileText(folder_ / "blobs" / "aa.img");

    const OpenSSLLibrary missing = OpenSSLLibrary::load("libkelo-nao-existe.so.3");
    ClipboardStore unusable(folder_, std::make_shared<AESGCMCipher>(Bytes(32, 1), systemSecureRandom(), missing), &log_,
                            [this] { return now_; });
    EXPECT_EQ(unusable.loadHistory(), ClipboardStoreLoad::readFailed("criptografia indisponível"));
    EXPECT_TRUE(logged("histórico não pôde ser lido (libcrypto indisponível: libkelo-nao-existe.so.3"));
    EXPECT_FALSE(unusable.saveHistory(snapshot({textItem(3, "novo")})));
    unusable.writeBlob(bytesFromString("outra"), "aa.img");
    unusable.writeBlob(bytesFromString("nova"), "bb.img");
    EXPECT_FALSE(unusable.readBlob("aa.img"));

    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"blobs", "history.enc"}));
    EXPECT_EQ(entries(folder_ / "blobs"), (std::vector<std::string>{"aa.img"}));
    EXPECT_EQ(fileText(folder_ / "history.enc"), history);
    EXPECT_EQ(fileText(folder_ / "blobs" / "aa.img"), blob);
    EXPECT_EQ(s->loadHistory().kind, LoadKind::loaded);
}

TEST_F(ClipboardStoreTest, LoadingClearsTemporariesOfAnInterruptedSave) {
    auto s = store();
    ASSERT_TRUE(s->saveHistory(snapshot()));
    writeText(folder_ / ".history.enc.Ab12Cd", "half");
    EXPECT_EQ(s->loadHistory().kind, LoadKind::loaded);
    EXPECT_FALSE(fs::exists(folder_ / ".history.enc.Ab12Cd"));
}

TEST_F(ClipboardStoreTest, UnreadableSetsAreKeptWholeAndNeverOverwritten) {
    auto oldKey = store(Bytes(32, 1));
    ASSERT_TRUE(oldKey->saveHistory(snapshot()));
    oldKey->writeBlob(bytesFromString("imagem"), "aa.img");
    const std::string history = fileText(folder_ / "history.enc");
    const std::string blob = fileText(folder_ / "blobs" / "aa.img");

    auto newKey = store(Bytes(32, 2));
    for (int event = 0; event < 2; ++event) {
        if (event == 1) {  // the same files turn up again within the same second
            fs::create_directories(folder_ / "blobs");
            writeText(folder_ / "history.enc", history);
            writeText(folder_ / "blobs" / "aa.img", blob);
        }
        EXPECT_EQ(newKey->loadHistory().kind, LoadKind::unreadable);
        if (event == 0) {
            EXPECT_TRUE(newKey->lastSetAside().empty());
        }
        ASSERT_TRUE(newKey->quarantineUnreadableHistory());
        EXPECT_TRUE(std::filesystem::exists(newKey->lastSetAside()));
        EXPECT_EQ(fileText(newKey->lastSetAside()), history);
    }
    EXPECT_EQ(entries(folder_),
              (std::vector<std::string>{"blobs.unreadable-20250301-120000", "blobs.unreadable-20250301-120000-2",
                                        "history.enc.unreadable-20250301-120000",
                                        "history.enc.unreadable-20250301-120000-2"}));
    for (const char* stamp : {"20250301-120000", "20250301-120000-2"}) {
        EXPECT_EQ(fileText(folder_ / (std::string("history.enc.unreadable-") + stamp)), history);
        EXPECT_EQ(fileText(folder_ / (std::string("blobs.unreadable-") + stamp) / "aa.img"), blob);
    }
    EXPECT_TRUE(logged("histórico ilegível guardado à parte como history.enc.unreadable-20250301-120000-2, imagens "
                       "em blobs.unreadable-20250301-120000-2"));
    EXPECT_EQ(newKey->unreadableSetStamps(), (std::vector<std::string>{"20250301-120000-2", "20250301-120000"}));

    // Nothing to set aside: nothing happens.
    EXPECT_TRUE(newKey->quarantineUnreadableHistory());
    EXPECT_EQ(entries(folder_).size(), 4u);
}

TEST_F(ClipboardStoreTest, OneStampFreeForBothNames) {
    fs::create_directories(folder_ / "blobs.unreadable-20250301-120000");
    writeText(folder_ / "history.enc", "garbage");
    ASSERT_TRUE(store()->quarantineUnreadableHistory());
    EXPECT_TRUE(fs::exists(folder_ / "history.enc.unreadable-20250301-120000-2"));
    EXPECT_FALSE(fs::exists(folder_ / "history.enc.unreadable-20250301-120000"));
    EXPECT_FALSE(fs::exists(folder_ / "blobs"));  // there was none to move
}

TEST_F(ClipboardStoreTest, TheFiveNewestSetsStay) {
    auto s = store();
    for (int event = 0; event < 7; ++event) {
        fs::create_directories(folder_ / "blobs");
        writeText(folder_ / "history.enc", "event " + std::to_string(event));
        writeText(folder_ / "blobs" / "x.img", "blob " + std::to_string(event));
        now_ = at(kMarch2025 + 60 * event);
        ASSERT_TRUE(s->quarantineUnreadableHistory());
    }
    EXPECT_EQ(s->unreadableSetStamps(),
              (std::vector<std::string>{"20250301-120600", "20250301-120500", "20250301-120400", "20250301-120300",
                                        "20250301-120200"}));
    EXPECT_EQ(fileText(folder_ / "history.enc.unreadable-20250301-120200"), "event 2");
    EXPECT_EQ(fileText(folder_ / "blobs.unreadable-20250301-120200" / "x.img"), "blob 2");
    EXPECT_FALSE(fs::exists(folder_ / "blobs.unreadable-20250301-120000"));
    EXPECT_TRUE(logged("histórico ilegível mais antigo removido (20250301-120000)"));
    EXPECT_TRUE(logged("histórico ilegível mais antigo removido (20250301-120100)"));
    // Names that only look alike are never taken for a set.
    writeText(folder_ / "history.enc.unreadable-notastamp", "mine");
    writeText(folder_ / "history.enc", "event 8");
    now_ = at(kMarch2025 + 3600);
    ASSERT_TRUE(s->quarantineUnreadableHistory());
    EXPECT_EQ(fileText(folder_ / "history.enc.unreadable-notastamp"), "mine");
    EXPECT_EQ(s->unreadableSetStamps().size(), 5u);
}

TEST_F(ClipboardStoreTest, KeyLossSetsTheOldHistoryAsideWithItsImages) {
    MemoryClipboardKeyStore keyring;
    const auto first = keyring.loadOrCreate();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->created);
    auto before = store(first->bytes);
    ClipboardSnapshot withImage =
        snapshot({ClipboardItem(uuid(1), ClipboardContent::image(imageDescriptor("aa")), now_, {}, {}, false, {})});
    before->writeBlob(bytesFromString("png"), "aa.img");
    ASSERT_TRUE(before->saveHistory(withImage));
    ASSERT_TRUE(before->sweepOrphans(ClipboardSnapshot(withImage).makeHistory().referencedBlobNames()) == 0);

    keyring.secret.reset();  // the keyring item went away outside Kelo
    const auto second = keyring.loadOrCreate();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->created);
    auto after = store(second->bytes);
    const auto load = after->loadHistory();
    EXPECT_EQ(load, ClipboardStoreLoad::unreadable("cofre: não decifrou (chave diferente ou arquivo corrompido)"));
    ASSERT_TRUE(after->quarantineUnreadableHistory());
    ASSERT_TRUE(after->saveHistory(snapshot()));
    EXPECT_EQ(after->sweepOrphans({}), 0);

    // The old set still opens with the old key, images included.
    const std::string aside = fileText(folder_ / "history.enc.unreadable-20250301-120000");
    const auto opened = BlobVault::open(bytesFromString(aside), AESGCMCipher(first->bytes));
    ASSERT_TRUE(opened);
    EXPECT_EQ(ClipboardSnapshot::decode(stringFromBytes(*opened))->items, withImage.items);
    const auto image = BlobVault::open(
        bytesFromString(fileText(folder_ / "blobs.unreadable-20250301-120000" / "aa.img")), AESGCMCipher(first->bytes));
    EXPECT_EQ(*image, bytesFromString("png"));
}

TEST_F(ClipboardStoreTest, BlobsAreWrittenOnceUnlessTheyNoLongerOpen) {
    auto s = store();
    s->writeBlob(bytesFromString("first"), "aa.img");
    EXPECT_EQ(mode(folder_ / "blobs"), 0700u);
    EXPECT_EQ(s->readBlob("aa.img"), bytesFromString("first"));
    const std::string onDisk = fileText(folder_ / "blobs" / "aa.img");
    s->writeBlob(bytesFromString("second"), "aa.img");
    EXPECT_EQ(fileText(folder_ / "blobs" / "aa.img"), onDisk);  // a blob that opens is never rewritten

    store(Bytes(32, 9))->writeBlob(bytesFromString("new key"), "aa.img");
    EXPECT_EQ(store(Bytes(32, 9))->readBlob("aa.img"), bytesFromString("new key"));
    EXPECT_FALSE(s->readBlob("aa.img"));

    writeText(folder_ / "blobs" / "bb.img", "damaged");
    s->writeBlob(bytesFromString("fresh"), "bb.img");
    EXPECT_EQ(s->readBlob("bb.img"), bytesFromString("fresh"));

    fs::create_directory(folder_ / "blobs" / "cc.img");  // cannot be read: left as it is
    s->writeBlob(bytesFromString("x"), "cc.img");
    EXPECT_TRUE(fs::is_directory(folder_ / "blobs" / "cc.img"));
    EXPECT_FALSE(s->readBlob("cc.img"));
    EXPECT_FALSE(s->readBlob("missing.img"));
}

TEST_F(ClipboardStoreTest, UnsafeNamesTouchNoFile) {
    auto s = store();
    fs::create_directories(folder_ / "blobs");
    const auto before = entries(root_ / "data" / "Kelo");
    for (const char* name : {"../escape.img", ".hidden", "", "a/b", "..", "x..y", "a\\b"}) {
        s->writeBlob(bytesFromString("x"), name);
        EXPECT_FALSE(s->readBlob(name)) << name;
    }
    EXPECT_TRUE(entries(folder_ / "blobs").empty());
    EXPECT_EQ(entries(root_ / "data" / "Kelo"), before);
    EXPECT_EQ(entries(folder_), (std::vector<std::string>{"blobs"}));

    s->writeBlob(bytesFromString("outside"), "ok.img");
    fs::copy_file(folder_ / "blobs" / "ok.img", folder_ / "escape.img");
    EXPECT_FALSE(s->readBlob("../escape.img"));
}

TEST_F(ClipboardStoreTest, SweepStaysInsideTheBlobsFolder) {
    auto s = store();
    s->writeBlob(bytesFromString("keep"), "aa.img");
    s->writeBlob(bytesFromString("orphan"), "bb.img");
    const fs::path blobs = folder_ / "blobs";
    writeText(blobs / ".DS_Store", "meta");
    fs::create_directories(blobs / "cc.img" / "inner");
    writeText(blobs / "cc.img" / "inner" / "f", "x");
    writeText(root_ / "outside.txt", "precious");
    fs::create_directories(root_ / "outside-folder");
    writeText(root_ / "outside-folder" / "g", "precious");
    fs::create_symlink(root_ / "outside.txt", blobs / "dd.img");
    fs::create_directory_symlink(root_ / "outside-folder", blobs / "ee.img");

    EXPECT_EQ(s->sweepOrphans({"aa.img", "zz.img"}), 4);
    EXPECT_EQ(entries(blobs), (std::vector<std::string>{".DS_Store", "aa.img"}));
    EXPECT_EQ(fileText(root_ / "outside.txt"), "precious");
    EXPECT_EQ(fileText(root_ / "outside-folder" / "g"), "precious");
    EXPECT_EQ(s->sweepOrphans({"aa.img"}), 0);
    EXPECT_EQ(s->readBlob("aa.img"), bytesFromString("keep"));

    // A blobs folder that is a link is not followed.
    fs::remove_all(blobs);
    fs::create_directory_symlink(root_ / "outside-folder", blobs);
    EXPECT_TRUE(s->listBlobNames().empty());
    EXPECT_EQ(s->sweepOrphans({}), 0);
    EXPECT_EQ(fileText(root_ / "outside-folder" / "g"), "precious");
}

TEST_F(ClipboardStoreTest, WipeRemovesTheFolderAndToleratesItsAbsence) {
    auto s = store();
    ASSERT_TRUE(s->saveHistory(snapshot()));
    s->writeBlob(bytesFromString("x"), "aa.img");
    s->wipeEverything();
    EXPECT_FALSE(fs::exists(folder_));
    EXPECT_TRUE(fs::exists(root_ / "data" / "Kelo"));
    s->wipeEverything();
    EXPECT_EQ(s->loadHistory().kind, LoadKind::empty);
    EXPECT_TRUE(s->listBlobNames().empty());
}

}  // namespace
}  // namespace kelo
