// The store's files checked by Debian's own Python and python3-cryptography:
// an AES-GCM implementation that shares no code with ours.

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardBlobPlanner.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"
#include "core/clipboard/ContentFingerprint.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/support/Hashing.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace kelo::testing;

// Debian's interpreter, not whichever python3 comes first on PATH: only it
// is sure to see the Debian module.
constexpr const char* kPython = "/usr/bin/python3";

// Writes each byte as two hex digits, which is the form the script receives the key in.
std::string hexKey(const Bytes& key) {
    std::string out;
    for (const auto b : key) out += hexString(b, 2);
    return out;
}

// Runs the script; the arguments are our own temporary paths and hex digits.
int runScript(const std::vector<std::string>& arguments) {
    // Each argument is wrapped in single quotes so that a path holding spaces reaches the script
    // as one argument.
    std::string command = std::string(kPython) + " '" + KELO_CLIPBOARD_CROSSCHECK_SCRIPT + "'";
    for (const auto& argument : arguments) command += " '" + argument + "'";
    const int status = std::system(command.c_str());
    // Returns the script's exit code, or -1 when the shell did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class ClipboardCrossCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A missing interpreter or crypto module skips the test instead of failing it.
        if (::access(kPython, X_OK) != 0) GTEST_SKIP() << kPython << " is missing: install python3";
        if (std::system("/usr/bin/python3 -c 'import cryptography.hazmat.primitives.ciphers.aead' 2>/dev/null") != 0) {
            GTEST_SKIP() << "Debian's python3-cryptography is missing: apt-get install python3-cryptography";
        }
        // `mkdtemp` fills in the X's in place, so afterwards `pattern` holds the created
        // directory.
        char pattern[] = "/tmp/kelo-clipboard-crosscheck-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The keyring starts from a fixed secret. The key that `loadOrCreate` returns goes both to
        // the store's cipher and, in hex, to the script.
        keyring_.secret =
            Bytes{0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae, 0xf0, 0x85, 0x7d, 0x77, 0x81,
                  0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61, 0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};
        key_ = keyring_.loadOrCreate()->bytes;
        store_ = std::make_unique<ClipboardStore>(root_ / "Clipboard", std::make_shared<AESGCMCipher>(key_));
    }
    void TearDown() override {
        // Guarded because a skipped `SetUp` leaves `root_` empty.
        if (!root_.empty()) fs::remove_all(root_);
    }

    fs::path root_;
    MemoryClipboardKeyStore keyring_;
    Bytes key_;
    std::unique_ptr<ClipboardStore> store_;
};

// The store encrypts a history with text and image entries. The script's "check" mode decrypts it
// into a file, whose contents must equal the snapshot's encoding byte for byte.
TEST_F(ClipboardCrossCheckTest, PythonOpensWhatTheStoreWrote) {
    ClipboardHistory history;
    for (const char* text : {"olá, mundo", "https://kelo.app", "linha 1\nlinha 2 \"aspas\" / barra"}) {
        history.add(textCandidate(text));
    }
    // Two images are used: one small and one of 70000 bytes. Each blob is named from its own
    // fingerprint and written before the history refers to it.
    for (const std::string& image : std::vector<std::string>{"\x89PNG fake image bytes", std::string(70000, '\x07')}) {
        const Bytes bytes = bytesFromString(image);
        const std::string fingerprint = ContentFingerprint::hex(bytes);
        const std::string name = ClipboardBlobPlanner::blobName(fingerprint, ClipboardBlobPlanner::imageSuffix);
        store_->writeBlob(bytes, name);
        ImageDescriptor descriptor{fingerprint, 10, 20, static_cast<std::int64_t>(bytes.size()), name, std::nullopt};
        history.add(ClipboardCandidate{ClipboardContent::image(descriptor), at(kMarch2025), {}, {}, {}, {}});
    }
    // Saved 400 ms after the items' time.
    const ClipboardSnapshot snapshot(history, at(kMarch2025) + std::chrono::milliseconds(400));
    ASSERT_TRUE(store_->saveHistory(snapshot));

    const fs::path out = root_ / "decrypted.json";
    // The script gets the store folder, the key in hex and the output path, and must exit with
    // code 0.
    ASSERT_EQ(runScript({"check", (root_ / "Clipboard").string(), hexKey(key_), out.string()}), 0);
    std::ifstream in(out, std::ios::binary);
    const std::string decrypted((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(decrypted, *snapshot.encoded());
}

TEST_F(ClipboardCrossCheckTest, TheStoreOpensWhatPythonWrote) {
    fs::create_directories(root_ / "Clipboard");
    // The reverse direction: the script writes "history.enc" into the store folder, and the store
    // must then load it.
    ASSERT_EQ(runScript({"write", (root_ / "Clipboard" / "history.enc").string(), hexKey(key_)}), 0);
    const auto load = store_->loadHistory();
    // When the load fails, its reason is printed with the failure.
    ASSERT_EQ(load.kind, ClipboardStoreLoad::Kind::loaded) << load.reason;
    const ClipboardSnapshot& snapshot = *load.snapshot;
    EXPECT_EQ(snapshot.savedAt, at(kMarch2025 + 73800));
    EXPECT_EQ(snapshot.policy.retentionDays, 14);
    EXPECT_EQ(snapshot.policy.limit, 50);
    EXPECT_EQ(snapshot.policy.ignoredBundleIDs, ClipboardPolicy::defaultIgnoredBundleIDs());
    ASSERT_EQ(snapshot.items.size(), 2u);

    const ClipboardItem& minimal = snapshot.items[0];
    // The entry id must come back with the same UUID string.
    EXPECT_EQ(minimal.id.uuidString(), "0F0E0D0C-0B0A-4908-8706-050403020100");
    EXPECT_EQ(*minimal.content.asText(), "mínimo");
    EXPECT_EQ(minimal.lastCopiedAt, at(kMarch2025));
    EXPECT_EQ(minimal.copyCount, 1);
    EXPECT_FALSE(minimal.isPinned);

    const ClipboardItem& video = snapshot.items[1];
    // The second entry is pinned, a recording, copied three times, and carries video info, so
    // these fields are read from the script's file as well.
    EXPECT_TRUE(video.isPinned);
    EXPECT_EQ(video.origin, ClipboardOrigin::recording);
    EXPECT_EQ(video.copyCount, 3);
    EXPECT_EQ(video.sourceAppName, "Gravador");
    EXPECT_EQ(video.videoInfo, (ClipboardVideoInfo{"tela.mp4", 4096, 12.5, "00112233445566ff.vthumb"}));
    EXPECT_EQ(*video.content.asFiles(), (std::vector<std::string>{"/home/ana/tela.mp4"}));

    // As a history the pinned entry comes first.
    EXPECT_EQ(snapshot.makeHistory().items[0].id, video.id);
}

}  // namespace
}  // namespace kelo
