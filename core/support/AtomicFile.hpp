#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Whole-file reads and atomic replacement: a reader sees the old file or the
// new one, never half of either, even if the process dies mid-write.
namespace AtomicFile {

// Writes to a temporary file beside the target, flushes it to disk and renames
// it over the target. The folder must exist. The error is a short reason.
Expected<Unit, std::string> write(const std::filesystem::path& path, std::string_view contents,
                                  std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                                       std::filesystem::perms::owner_write);
inline Expected<Unit, std::string> write(const std::filesystem::path& path, const Bytes& bytes) {
    return write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> read(const std::filesystem::path& path);

// Why a file operation failed: the errno and a short reason for the log.
struct FileError {
    int code = 0;
    std::string reason;
    bool isMissing() const { return code == ENOENT; }
    bool isTaken() const { return code == EEXIST; }
    bool operator==(const FileError&) const = default;
};

// `write`, telling the errno of the step that failed, for callers that name
// the kind of failure to the user.
Expected<Unit, FileError> replace(const std::filesystem::path& path, std::string_view contents,
                                  std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                                       std::filesystem::perms::owner_write);

// A replacement written in pieces, for contents too big to hold whole: a
// temporary beside the target (as `write` makes), filled by `append`, then
// flushed and renamed over the target by `commit`, flushing the folder after.
// Left without a commit, or after any failed step, the temporary goes and
// the target stays as it was.
class Replacement {
public:
    explicit Replacement(std::filesystem::path target,
                         std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_write);
    ~Replacement();
    Replacement(const Replacement&) = delete;
    Replacement& operator=(const Replacement&) = delete;

    // False once a step has failed; `failure` tells which.
    bool append(std::string_view piece);
    Expected<Unit, FileError> commit();
    const std::optional<FileError>& failure() const { return failure_; }

private:
    void fail(const char* step);

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    std::filesystem::perms permissions_;
    int fd_ = -1;
    std::optional<FileError> failure_;
};

// Reads at most `limit` bytes, telling a missing file from one that could
// not be read. A caller that must refuse big files passes its cap + 1 and
// checks the length, whatever the file's size said a moment ago.
Expected<std::string, FileError> readUpTo(const std::filesystem::path& path,
                                          std::size_t limit = static_cast<std::size_t>(-1));

// Reads a regular file of at most `maxBytes`, for files a user picks. The
// open never blocks (a FIFO without a writer) and fstat decides what was
// opened: a FIFO, a device or a folder, also behind a link, answers EINVAL
// (EISDIR for a folder) unread. A size above `maxBytes` answers EFBIG before
// reading; so does a file that grows past it while read (at most one byte
// more is read). `size`, when given, receives the size that was refused.
Expected<std::string, FileError> readRegularUpTo(const std::filesystem::path& path, std::size_t maxBytes,
                                                 std::uint64_t* size = nullptr);

// Creates the file only when nothing has that name yet (O_EXCL), writes it
// and flushes it; a name already taken answers EEXIST and touches nothing.
Expected<Unit, FileError> createNew(const std::filesystem::path& path, std::string_view contents,
                                    std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                                         std::filesystem::perms::owner_write);

// Renames without ever replacing what is at `to` (EEXIST instead). Uses
// renameat2(RENAME_NOREPLACE), or link + unlink where the file system lacks it.
Expected<Unit, FileError> renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Moves an unreadable file or folder out of the way, never over another:
// "<name>.unreadable-<stamp>", then "-2", "-3"… on a clash. Gives the new path.
Expected<std::filesystem::path, FileError> setAside(const std::filesystem::path& path, const std::string& stamp);

// The set-aside stamp of a moment: "yyyyMMdd-HHmmss" in UTC.
std::string asideStamp(std::chrono::system_clock::time_point when);

// Creates the folder and any missing parents; each folder it makes gets 0700.
// Folders that already exist keep their permissions.
Expected<Unit, FileError> createPrivateDirectories(const std::filesystem::path& folder);

// The two flushes that make a replacement durable: the new file's data before
// the rename, then its folder after it (or the rename may be lost). A test may
// watch them; production leaves the observer unset.
enum class SyncStep { file, folder };
using SyncObserver = void (*)(SyncStep step, const std::filesystem::path& path, void* context);
// Called after each flush with the file or folder flushed; null stops watching.
void setSyncObserver(SyncObserver observer, void* context = nullptr);

// Removes the temporaries `write` leaves behind when the process dies
// mid-write (".<name>.XXXXXX" beside the target). Gives how many went.
int removeStaleTemporaries(const std::filesystem::path& target);

}  // namespace AtomicFile

}  // namespace kelo
