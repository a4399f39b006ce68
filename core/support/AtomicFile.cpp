/*
 * Whole-file reads and writes over POSIX calls that leave a reader either the old file or the new
 * one. `replace` and `Replacement` write into a `mkstemp` temporary beside the target.
 * `fillAndClose` writes it, sets its permissions, fsyncs it and closes it, removing it on any
 * failure. A rename then swaps it in, and `syncFolder` flushes the folder so the rename itself
 * lasts. Each successful flush is reported through `notifySync` to an optional observer guarded by
 * one mutex. The remaining functions build on the same helpers: bounded reads, exclusive creation,
 * non-replacing renames, setting files aside and clearing stale temporaries.
 */
#include "core/support/AtomicFile.hpp"

#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <sys/syscall.h>
#include <cstring>
#include <fcntl.h>
#include <algorithm>
#include <mutex>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kelo {

namespace {

using AtomicFile::FileError;
using AtomicFile::SyncStep;

// Beside an fsync the lock costs nothing.
std::mutex syncWatchLock;
// The observer and its context are set together under syncWatchLock and read together in
// notifySync, so a callback never sees another observer's context.
AtomicFile::SyncObserver syncObserver = nullptr;
void* syncObserverContext = nullptr;

// The lock is held during the callback, so setSyncObserver(nullptr) waits for a running callback
// to finish. An observer must not call setSyncObserver itself, because std::mutex is not
// recursive.
void notifySync(SyncStep step, const std::filesystem::path& path) {
    const std::lock_guard lock(syncWatchLock);
    if (syncObserver) syncObserver(step, path, syncObserverContext);
}

// errno is read first, before string building can overwrite it. The reason reads as the step's
// name, ": ", then the system's text for the code.
FileError fileError(const char* step) {
    const int code = errno;
    return FileError{code, std::string(step) + ": " + std::strerror(code)};
}

void syncFolder(const std::filesystem::path& path) {
    // A bare file name has an empty parent, which means the current folder.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    // A folder that cannot be opened or flushed is passed over without an error, and the observer
    // is not told.
    if (dir >= 0) {
        if (::fsync(dir) == 0) notifySync(SyncStep::folder, folder);
        ::close(dir);
    }
}

// write may accept fewer bytes than asked, so this loops until all are written. An interrupted
// call is retried, and any other failure leaves errno for fileError. Empty contents return true
// without a call.
bool writeAll(int fd, std::string_view contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes `contents` to the open `fd`, sets its permissions, flushes it to disk
// and closes it; on any failure `written` (the file behind `fd`) is removed.
Expected<Unit, FileError> fillAndClose(int fd, const std::filesystem::path& written, std::string_view contents,
                                       std::filesystem::perms permissions) {
    // Holds the name of the first step that failed. The else-if chain stops there, so errno still
    // holds that step's code when fileError reads it.
    const char* step = nullptr;
    if (!writeAll(fd, contents)) {
        step = "gravar";
    } else if (::fchmod(fd, static_cast<mode_t>(permissions)) != 0) {
        step = "permissões";
    } else if (::fsync(fd) != 0) {
        step = "fsync";
    } else {
        // The observer hears of the file flush only after fsync succeeded, and before the close.
        notifySync(SyncStep::file, written);
    }
    if (step) {
        // The error is built before close and unlink, which could overwrite errno.
        FileError error = fileError(step);
        ::close(fd);
        ::unlink(written.c_str());
        return Unexpected{error};
    }
    // close can still report a failure after a successful fsync; it counts as a failure, and the
    // file is removed.
    if (::close(fd) != 0) {
        FileError error = fileError("fechar");
        ::unlink(written.c_str());
        return Unexpected{error};
    }
    return Unit{};
}

// The temporary names `write` makes: "." + target name + "." + six characters.
bool isTemporaryOf(const std::string& entry, const std::string& target) {
    // For target "a.json" the prefix is ".a.json.". ".a.json.Ab12Cd" (8 + 6 = 14 characters)
    // matches, while ".a.json.short" (13) does not.
    const std::string prefix = "." + target + ".";
    return entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

void AtomicFile::setSyncObserver(SyncObserver observer, void* context) {
    const std::lock_guard lock(syncWatchLock);
    syncObserver = observer;
    syncObserverContext = context;
}

Expected<Unit, AtomicFile::FileError> AtomicFile::replace(const std::filesystem::path& path, std::string_view contents,
                                                          std::filesystem::perms permissions) {
    // The temporary sits in the target's own folder, so the later rename stays on one file system,
    // where it replaces atomically. The six Xs are for mkstemp.
    std::string tmpl = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    // mkstemp creates the file exclusively and writes the chosen characters into tmpl in place,
    // which is why tmpl is a mutable string. A missing folder fails here with ENOENT.
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) return Unexpected{fileError("criar temporário")};
    const std::filesystem::path temporary(tmpl);
    // On failure fillAndClose has already removed the temporary, so the target is untouched.
    if (auto filled = fillAndClose(fd, temporary, contents, permissions); !filled) return filled;
    // The rename swaps the target in one step. If it fails, the temporary is removed and the old
    // target stays.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        FileError error = fileError("renomear");
        ::unlink(temporary.c_str());
        return Unexpected{error};
    }
    // Without this flush the directory entry change could be lost even though the data was synced.
    syncFolder(path);  // makes the rename itself durable
    return Unit{};
}

AtomicFile::Replacement::Replacement(std::filesystem::path target, std::filesystem::perms permissions)
    : target_(std::move(target)),
      permissions_(permissions) {
    // Uses the same naming as replace, so removeStaleTemporaries also finds these.
    std::string tmpl = (target_.parent_path() / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = mkstemp(tmpl.data());
    // fd_ stays −1, so append and commit refuse and the destructor has nothing to remove.
    if (fd_ < 0) {
        failure_ = fileError("criar temporário");
        return;
    }
    temporary_ = tmpl;
}

// fd_ is still open only while neither commit nor a failed step has run; only then is a temporary
// left to discard.
AtomicFile::Replacement::~Replacement() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(temporary_.c_str());
    }
}

void AtomicFile::Replacement::fail(const char* step) {
    failure_ = fileError(step);
    ::close(fd_);
    ::unlink(temporary_.c_str());
    // Marks the replacement finished, so later calls refuse and the destructor does not close or
    // unlink again.
    fd_ = -1;
}

bool AtomicFile::Replacement::append(std::string_view piece) {
    // After a failure or a commit nothing is written, and false is returned.
    if (fd_ < 0) return false;
    if (!writeAll(fd_, piece)) {
        fail("gravar");
        return false;
    }
    return true;
}

Expected<Unit, AtomicFile::FileError> AtomicFile::Replacement::commit() {
    if (fd_ < 0) {
        // Reached after a successful commit, when no failure is stored, so an EBADF error is made
        // up. After a failed step the stored error is repeated.
        if (!failure_) failure_ = FileError{EBADF, "gravar: já concluído"};
        return Unexpected{*failure_};
    }
    // fd_ is cleared before fillAndClose closes the descriptor, so the destructor never closes it
    // a second time, whatever happens next.
    const int fd = std::exchange(fd_, -1);
    // No contents are passed because append already wrote every piece; this only sets permissions,
    // fsyncs and closes.
    if (auto filled = fillAndClose(fd, temporary_, {}, permissions_); !filled) {
        failure_ = filled.error();
        return filled;
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        // fd_ is already −1 here, so the destructor will not clean up; the temporary is unlinked
        // on the spot.
        failure_ = fileError("renomear");
        ::unlink(temporary_.c_str());
        return Unexpected{*failure_};
    }
    syncFolder(target_);
    return Unit{};
}

Expected<Unit, std::string> AtomicFile::write(const std::filesystem::path& path, std::string_view contents,
                                              std::filesystem::perms permissions) {
    auto written = replace(path, contents, permissions);
    // Keeps only the reason text and drops the errno.
    if (!written) return Unexpected{written.error().reason};
    return Unit{};
}

std::optional<std::string> AtomicFile::read(const std::filesystem::path& path) {
    // Binary mode keeps every byte as it is, embedded NULs included.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // Only bad() counts as a read failure here.
    if (in.bad()) return std::nullopt;
    return out.str();
}

Expected<std::string, AtomicFile::FileError> AtomicFile::readUpTo(const std::filesystem::path& path, std::size_t limit) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Unexpected{fileError("abrir")};
    std::string out;
    char buffer[65536];
    // Stops at the limit, at end of file or on an error. With the default limit of size_t(−1) it
    // reads to the end. want never goes past the limit: limit 100001 on a 200000-byte file reads
    // 65536, then 34465.
    while (out.size() < limit) {
        const std::size_t want = std::min(sizeof buffer, limit - out.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            FileError error = fileError("ler");
            ::close(fd);
            return Unexpected{error};
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

Expected<std::string, AtomicFile::FileError> AtomicFile::readRegularUpTo(const std::filesystem::path& path,
                                                                         std::size_t maxBytes, std::uint64_t* size) {
    // O_NONBLOCK lets a FIFO without a writer open at once instead of waiting. O_NOCTTY keeps a
    // terminal from becoming the controlling one. The open follows links, so fstat sees what the
    // link points to.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return Unexpected{fileError("abrir")};
    // Closes first, then sets errno, so fileError reports the chosen code and not one left by
    // close.
    const auto refuse = [fd](int code, const char* step) {
        ::close(fd);
        errno = code;
        return Unexpected{fileError(step)};
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        FileError error = fileError("ler");
        ::close(fd);
        return Unexpected{error};
    }
    if (S_ISDIR(info.st_mode)) return refuse(EISDIR, "ler");
    if (!S_ISREG(info.st_mode)) return refuse(EINVAL, "ler");
    // The size is checked before any read. A sparse 1 TiB file is refused without reading a byte.
    const auto stated = static_cast<std::uint64_t>(info.st_size);
    if (stated > maxBytes) {
        if (size) *size = stated;
        return refuse(EFBIG, "ler");
    }
    // A regular file never blocks; the flag only kept the open from waiting.
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::string out;
    char buffer[65536];
    // Reads up to maxBytes + 1 bytes to catch a file that grew after fstat. With maxBytes 131072,
    // a grown file yields 131073 and is refused with that size.
    while (out.size() <= maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes + 1 - out.size());
        const ssize_t n = ::read(fd, buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            FileError error = fileError("ler");
            ::close(fd);
            return Unexpected{error};
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    if (out.size() > maxBytes) {
        if (size) *size = out.size();
        return refuse(EFBIG, "ler");
    }
    ::close(fd);
    return out;
}

Expected<Unit, AtomicFile::FileError> AtomicFile::createNew(const std::filesystem::path& path, std::string_view contents,
                                                std::filesystem::perms permissions) {
    // O_EXCL fails with EEXIST when the name exists, and so never touches an existing file. The
    // creation mode is masked by the umask; fillAndClose's fchmod then sets the exact bits.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (fd < 0) return Unexpected{fileError("criar")};
    // On failure fillAndClose unlinks path, which at this point is the file just created here.
    if (auto filled = fillAndClose(fd, path, contents, permissions); !filled) return filled;
    syncFolder(path);
    return Unit{};
}

Expected<Unit, AtomicFile::FileError> AtomicFile::renameNoReplace(const std::filesystem::path& from,
                                                      const std::filesystem::path& to) {
#ifdef SYS_renameat2
    constexpr unsigned kNoReplace = 1;  // RENAME_NOREPLACE
    // renameat2 is called through syscall, with the NOREPLACE flag; an existing target answers
    // EEXIST.
    if (::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), kNoReplace) == 0) {
        syncFolder(to);
        return Unit{};
    }
    // These codes mean the call or flag is unsupported, so the fallback below runs. Any other
    // code, EEXIST included, is returned as is.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return Unexpected{fileError("renomear")};
#endif
    // No renameat2 here: a hard link cannot replace either. Folders cannot be
    // linked, so they fall back to a checked rename.
    struct stat info{};
    // lstat, so a link is moved as the link itself.
    if (::lstat(from.c_str(), &info) != 0) return Unexpected{fileError("renomear")};
    if (S_ISDIR(info.st_mode)) {
        struct stat existing{};
        if (::lstat(to.c_str(), &existing) == 0) {
            errno = EEXIST;
            return Unexpected{fileError("renomear")};
        }
        if (::rename(from.c_str(), to.c_str()) != 0) return Unexpected{fileError("renomear")};
    } else {
        // link fails with EEXIST when `to` exists, so nothing is replaced; the old name is then
        // removed.
        if (::link(from.c_str(), to.c_str()) != 0) return Unexpected{fileError("renomear")};
        if (::unlink(from.c_str()) != 0) return Unexpected{fileError("renomear")};
    }
    syncFolder(to);
    return Unit{};
}

std::string AtomicFile::asideStamp(std::chrono::system_clock::time_point when) {
    // gmtime_r breaks the time down in UTC. For example, 1700000000 gives "20231114-221320".
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    ::gmtime_r(&seconds, &parts);
    // 32 bytes hold the 15 characters and the NUL.
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

Expected<std::filesystem::path, AtomicFile::FileError> AtomicFile::setAside(const std::filesystem::path& path,
                                                                const std::string& stamp) {
    const std::string base = path.filename().string() + ".unreadable-" + stamp;
    // Tries up to 999 names: the plain one, then "-2" to "-999". Only a taken name moves on. Any
    // other error, such as a missing source (ENOENT), ends the loop at once.
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const std::filesystem::path target =
            path.parent_path() / (attempt == 1 ? base : base + "-" + std::to_string(attempt));
        auto moved = renameNoReplace(path, target);
        if (moved) return target;
        if (!moved.error().isTaken()) return Unexpected{moved.error()};
    }
    // All 999 names were taken.
    errno = EEXIST;
    return Unexpected{fileError("pôr de lado")};
}

Expected<Unit, AtomicFile::FileError> AtomicFile::createPrivateDirectories(const std::filesystem::path& folder) {
    std::filesystem::path built;
    // Walks the path one component at a time, creating each prefix. For an absolute path the first
    // is "/", whose mkdir fails with EEXIST and is skipped.
    for (const auto& part : folder) {
        built /= part;
        // Only folders made here get 0700, as far as the umask allows. Existing ones answer EEXIST
        // and keep their bits.
        if (::mkdir(built.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) return Unexpected{fileError("criar pasta")};
    }
    struct stat info{};
    // mkdir also answers EEXIST for a file, so this final stat makes sure the whole path is a
    // folder; a file there gives ENOTDIR.
    if (::stat(folder.c_str(), &info) != 0) return Unexpected{fileError("criar pasta")};
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return Unexpected{fileError("criar pasta")};
    }
    return Unit{};
}

int AtomicFile::removeStaleTemporaries(const std::filesystem::path& target) {
    const std::string name = target.filename().string();
    // An empty parent means the current folder. A folder that cannot be opened counts as nothing
    // removed.
    DIR* dir = ::opendir(target.parent_path().empty() ? "." : target.parent_path().c_str());
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        // "." and ".." are too short to match any prefix.
        if (!isTemporaryOf(entry->d_name, name)) continue;
        const std::filesystem::path path = target.parent_path() / entry->d_name;
        struct stat info{};
        // lstat keeps links and folders with matching names in place. Only successful unlinks are
        // counted.
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace kelo
