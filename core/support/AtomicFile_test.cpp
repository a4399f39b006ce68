/*
 * File-system tests for AtomicFile. Each test runs in its own temporary folder, made in SetUp and
 * removed in TearDown. They check both what lands on disk (contents, permissions, the absence of
 * leftover temporaries) and the errno each failure reports. One test also installs a sync observer
 * to prove the order of flushes against renames.
 */
#include "core/support/AtomicFile.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps concurrent test processes apart.
        dir_ = fs::temp_directory_path() / ("kelo-atomic-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(AtomicFileTest, WritesReplacesAndLeavesNoTemporary) {
    const fs::path file = dir_ / "a.json";
    ASSERT_TRUE(AtomicFile::write(file, "um"));
    // Nine bytes with an embedded NUL, built with an explicit length so the NUL survives and the
    // round trip covers binary data.
    ASSERT_TRUE(AtomicFile::write(file, std::string("dois\0tres", 9)));
    EXPECT_EQ(AtomicFile::read(file), std::string("dois\0tres", 9));
    // Exactly one entry: no temporary is left beside the target.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
    // With no permissions given, the default owner read and write applies.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFileTest, FailureKeepsTheOldFileAndReportsWhy) {
    // mkstemp cannot create a temporary in a folder that does not exist, so nothing is written.
    const fs::path file = dir_ / "missing-folder" / "a.json";
    auto result = AtomicFile::write(file, "x");
    ASSERT_FALSE(result);
    EXPECT_FALSE(result.error().empty());
    EXPECT_FALSE(AtomicFile::read(file));
}

TEST_F(AtomicFileTest, ReplaceTellsTheErrnoOfAFailure) {
    const fs::path file = dir_ / "missing-folder" / "a.md";
    auto result = AtomicFile::replace(file, "x");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOENT);
    // replace and write report the same reason text for the same failure.
    EXPECT_EQ(result.error().reason, AtomicFile::write(file, "x").error());
    // fchmod is not masked by the umask, so group_read appears exactly as asked.
    ASSERT_TRUE(AtomicFile::replace(dir_ / "a.md", "novo", fs::perms::owner_read | fs::perms::group_read));
    EXPECT_EQ(fs::status(dir_ / "a.md").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);
}

TEST_F(AtomicFileTest, ReadUpToTellsMissingFromUnreadableAndStopsAtTheLimit) {
    const fs::path file = dir_ / "n.md";
    auto missing = AtomicFile::readUpTo(file);
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.error().isMissing());

    fs::create_directory(dir_ / "folder");  // a folder where a file should be cannot be read
    auto folder = AtomicFile::readUpTo(dir_ / "folder");
    ASSERT_FALSE(folder);
    EXPECT_FALSE(folder.error().isMissing());
    // Opening a folder read-only succeeds; the read then fails with EISDIR.
    EXPECT_EQ(folder.error().code, EISDIR);

    ASSERT_TRUE(AtomicFile::write(file, std::string(200000, 'x')));
    // Stops at exactly the limit of a file twice as big.
    EXPECT_EQ(AtomicFile::readUpTo(file, 100001)->size(), 100001u);
    EXPECT_EQ(AtomicFile::readUpTo(file)->size(), 200000u);
}

// A file the user picks may be anything: only a regular file is read, and
// never more than the cap plus one byte.
TEST_F(AtomicFileTest, ReadRegularUpToReadsOnlyRegularFilesWithinTheCap) {
    // 131072 is two full 64 KiB buffers. The exact-size file takes two full reads, then one
    // one-byte read that meets the end of file.
    constexpr std::size_t cap = 131072;
    ASSERT_TRUE(AtomicFile::write(dir_ / "exact.json", std::string(cap, 'x')));
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "folder");
    fs::create_symlink(dir_ / "fifo", dir_ / "link-to-fifo");
    fs::create_symlink(dir_ / "exact.json", dir_ / "link-to-file");
    // Two links pointing at each other: opening either fails with ELOOP.
    fs::create_symlink(dir_ / "loop-b", dir_ / "loop-a");
    fs::create_symlink(dir_ / "loop-a", dir_ / "loop-b");
    // A sparse terabyte: reading it would never end in a test.
    {
        const int fd = ::open((dir_ / "huge.json").c_str(), O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(fd, 0);
        // ftruncate extends without writing data, so the file reports 2^40 bytes while taking
        // little space.
        ASSERT_EQ(::ftruncate(fd, off_t{1} << 40), 0);
        ::close(fd);
    }

    struct Case {
        const char* name;
        fs::path path;
        int error;  // 0: read
        std::uint64_t size;  // the refused size, or the length read
    };
    const std::vector<Case> cases = {
        {"exactly the cap", dir_ / "exact.json", 0, cap},
        {"a link to a regular file", dir_ / "link-to-file", 0, cap},
        {"over the cap, refused by its size", dir_ / "huge.json", EFBIG, std::uint64_t{1} << 40},
        {"a FIFO without a writer", dir_ / "fifo", EINVAL, 0},
        {"a link to a FIFO", dir_ / "link-to-fifo", EINVAL, 0},
        {"a character device", "/dev/zero", EINVAL, 0},
        {"a folder", dir_ / "folder", EISDIR, 0},
        {"a link loop", dir_ / "loop-a", ELOOP, 0},
        {"missing", dir_ / "none.json", ENOENT, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // size stays 0 except for the EFBIG case, where it receives the stated size.
        std::uint64_t size = 0;
        auto read = AtomicFile::readRegularUpTo(c.path, cap, &size);
        if (c.error == 0) {
            ASSERT_TRUE(read);
            EXPECT_EQ(read->size(), c.size);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(read.error().code, c.error);
            EXPECT_EQ(size, c.size);
        }
    }
}

TEST_F(AtomicFileTest, CreateNewNeverTouchesATakenName) {
    const fs::path file = dir_ / "Nova nota.md";
    ASSERT_TRUE(AtomicFile::createNew(file, "primeira"));
    // The second call fails on O_EXCL, and fillAndClose never runs, so the first contents stay.
    auto again = AtomicFile::createNew(file, "segunda");
    ASSERT_FALSE(again);
    EXPECT_TRUE(again.error().isTaken());
    EXPECT_EQ(AtomicFile::read(file), "primeira");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFileTest, RenameNoReplaceKeepsWhatIsAtTheTarget) {
    ASSERT_TRUE(AtomicFile::write(dir_ / "a", "a"));
    ASSERT_TRUE(AtomicFile::write(dir_ / "b", "b"));
    // The target exists, so both files keep their contents and the error is EEXIST.
    auto clash = AtomicFile::renameNoReplace(dir_ / "a", dir_ / "b");
    ASSERT_FALSE(clash);
    EXPECT_TRUE(clash.error().isTaken());
    EXPECT_EQ(AtomicFile::read(dir_ / "a"), "a");
    EXPECT_EQ(AtomicFile::read(dir_ / "b"), "b");

    ASSERT_TRUE(AtomicFile::renameNoReplace(dir_ / "a", dir_ / "c"));
    EXPECT_FALSE(fs::exists(dir_ / "a"));
    EXPECT_EQ(AtomicFile::read(dir_ / "c"), "a");

    fs::create_directory(dir_ / "blobs");
    // Folders take the checked-rename path when renameat2 is unavailable.
    ASSERT_TRUE(AtomicFile::renameNoReplace(dir_ / "blobs", dir_ / "blobs.old"));
    EXPECT_TRUE(fs::is_directory(dir_ / "blobs.old"));
}

TEST_F(AtomicFileTest, SetAsideNeverOverwritesAnEarlierOne) {
    const fs::path file = dir_ / "history.enc";
    // 1700000000 seconds is 22:13:20 UTC on that day.
    const std::string stamp = AtomicFile::asideStamp(std::chrono::system_clock::from_time_t(1700000000));
    EXPECT_EQ(stamp, "20231114-221320");
    std::vector<fs::path> asides;
    // The same stamp each time, so each new aside finds the earlier names taken and gets the next
    // suffix.
    for (const char* contents : {"um", "dois", "tres"}) {
        ASSERT_TRUE(AtomicFile::write(file, contents));
        auto aside = AtomicFile::setAside(file, stamp);
        ASSERT_TRUE(aside);
        asides.push_back(*aside);
    }
    EXPECT_EQ(asides[0].filename(), "history.enc.unreadable-20231114-221320");
    EXPECT_EQ(asides[1].filename(), "history.enc.unreadable-20231114-221320-2");
    EXPECT_EQ(asides[2].filename(), "history.enc.unreadable-20231114-221320-3");
    EXPECT_EQ(AtomicFile::read(asides[0]), "um");
    EXPECT_FALSE(fs::exists(file));
    // With the source gone the first rename fails with ENOENT, which is not isTaken, so no further
    // name is tried.
    EXPECT_FALSE(AtomicFile::setAside(file, stamp));  // nothing to move
}

TEST_F(AtomicFileTest, PrivateFoldersAre0700AndExistingOnesKeepTheirBits) {
    fs::create_directory(dir_ / "Kelo");
    // An existing 0750 folder must keep these bits after the call.
    fs::permissions(dir_ / "Kelo", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    ASSERT_TRUE(AtomicFile::createPrivateDirectories(dir_ / "Kelo" / "Clipboard" / "blobs"));
    EXPECT_EQ(fs::status(dir_ / "Kelo").permissions() & fs::perms::all,
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // Folders created by the call are 0700.
    EXPECT_EQ(fs::status(dir_ / "Kelo" / "Clipboard").permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(dir_ / "Kelo" / "Clipboard" / "blobs").permissions() & fs::perms::all, fs::perms::owner_all);
    ASSERT_TRUE(AtomicFile::createPrivateDirectories(dir_ / "Kelo" / "Clipboard"));  // already there

    ASSERT_TRUE(AtomicFile::write(dir_ / "file", "x"));
    // A regular file at the path fails the final folder check with ENOTDIR.
    EXPECT_FALSE(AtomicFile::createPrivateDirectories(dir_ / "file"));
}

TEST_F(AtomicFileTest, StaleTemporariesOfTheTargetGoOthersStay) {
    const fs::path file = dir_ / "defaults.json";
    ASSERT_TRUE(AtomicFile::write(file, "{}"));
    // Only ".defaults.json.Ab12Cd" and ".defaults.json.zzzzzz" have the target's prefix plus six
    // characters. ".short" has five, "defaults.json.x" lacks the leading dot, and ".other…"
    // belongs to another target.
    for (const char* name : {".defaults.json.Ab12Cd", ".defaults.json.zzzzzz", ".defaults.json.short", "defaults.json.x",
                             ".other.json.Ab12Cd"}) {
        ASSERT_TRUE(AtomicFile::write(dir_ / name, "partial"));
    }
    EXPECT_EQ(AtomicFile::removeStaleTemporaries(file), 2);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(fs::exists(dir_ / ".defaults.json.short"));
    EXPECT_TRUE(fs::exists(dir_ / "defaults.json.x"));
    EXPECT_TRUE(fs::exists(dir_ / ".other.json.Ab12Cd"));
}

// Both flushes are what make a replacement survive a power cut: the new data
// before the rename, the folder after it. Each is seen at the moment it must
// happen: the file's while the target still holds the old text, the folder's
// once it holds the new one.
TEST_F(AtomicFileTest, ReplaceFlushesTheDataBeforeTheRenameAndTheFolderAfterIt) {
    struct Seen {
        AtomicFile::SyncStep step;
        fs::path path;
        std::optional<std::string> target;
    };
    struct Watch {
        fs::path target;
        std::vector<Seen> seen;
    } watch{dir_ / "history.enc", {}};
    // A lambda without captures converts to the plain function pointer SyncObserver; the state
    // travels through context. Each callback reads the target at the moment of the flush.
    AtomicFile::setSyncObserver(
        [](AtomicFile::SyncStep step, const fs::path& path, void* context) {
            auto& w = *static_cast<Watch*>(context);
            w.seen.push_back({step, path, AtomicFile::read(w.target)});
        },
        &watch);
    ASSERT_TRUE(AtomicFile::write(watch.target, "antigo"));
    // Drops the flushes of the first write, so only those of replace and createNew are counted.
    watch.seen.clear();
    const auto replaced = AtomicFile::replace(watch.target, "novo");
    const auto created = AtomicFile::createNew(dir_ / "note.md", "nota");
    // Unset before the ASSERTs, so an early return cannot leave the observer pointing at watch
    // after it is gone.
    AtomicFile::setSyncObserver(nullptr);
    ASSERT_TRUE(replaced);
    ASSERT_TRUE(created);

    // Two flushes per call: the file, then its folder.
    ASSERT_EQ(watch.seen.size(), 4u);
    EXPECT_EQ(watch.seen[0].step, AtomicFile::SyncStep::file);
    EXPECT_EQ(watch.seen[0].path.parent_path(), dir_);
    EXPECT_NE(watch.seen[0].path, watch.target);  // the temporary, not yet renamed
    // The data flush runs while the target still holds the old text.
    EXPECT_EQ(watch.seen[0].target, "antigo");
    EXPECT_EQ(watch.seen[1].step, AtomicFile::SyncStep::folder);
    EXPECT_EQ(watch.seen[1].path, dir_);
    // The folder flush runs after the rename, so the target already holds the new text.
    EXPECT_EQ(watch.seen[1].target, "novo");
    // A new file: its data, then the folder that now names it.
    EXPECT_EQ(watch.seen[2].step, AtomicFile::SyncStep::file);
    EXPECT_EQ(watch.seen[2].path, dir_ / "note.md");
    EXPECT_EQ(watch.seen[3].step, AtomicFile::SyncStep::folder);
    EXPECT_EQ(watch.seen[3].path, dir_);
}

// Written in pieces: the target keeps its old text until the commit, a
// replacement dropped or failed half-way leaves no temporary behind.
TEST_F(AtomicFileTest, ReplacementInPiecesCommitsAtOnceOrNotAtAll) {
    const fs::path file = dir_ / "history.enc";
    ASSERT_TRUE(AtomicFile::write(file, "antigo"));
    {
        // Leaving the scope destroys the replacement without a commit, and the destructor removes
        // its temporary.
        AtomicFile::Replacement dropped(file);
        EXPECT_TRUE(dropped.append("meio"));
    }
    EXPECT_EQ(AtomicFile::read(file), "antigo");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    AtomicFile::Replacement replacement(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_FALSE(replacement.failure());
    // An empty piece writes nothing and still succeeds.
    for (const char* piece : {"no", "", "vo"}) EXPECT_TRUE(replacement.append(piece));
    EXPECT_EQ(AtomicFile::read(file), "antigo");
    ASSERT_TRUE(replacement.commit());
    EXPECT_EQ(AtomicFile::read(file), "novo");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    // A second commit finds the descriptor closed and fails with EBADF.
    EXPECT_FALSE(replacement.commit());  // once only
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);

    // mkstemp fails in the constructor with ENOENT, so append and commit refuse from the start.
    AtomicFile::Replacement nowhere(dir_ / "missing-folder" / "a");
    ASSERT_TRUE(nowhere.failure());
    EXPECT_EQ(nowhere.failure()->code, ENOENT);
    EXPECT_FALSE(nowhere.append("x"));
    EXPECT_FALSE(nowhere.commit());
}

}  // namespace
}  // namespace kelo
