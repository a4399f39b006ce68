/*
 * Writes, sweeps and clears the temporary files that a clipboard drag offers, and builds the
 * QMimeData the drag carries. Every filesystem step starts from a descriptor given by openRoot.
 * openRoot refuses a root that is a link, is not a directory or is not owned by the effective
 * user, and it tightens the root's mode to 0700. Later steps work relative to that descriptor with
 * O_NOFOLLOW or AT_SYMLINK_NOFOLLOW. writeTemp puts each file in a fresh UUID folder, writes it
 * under a partial name and renames it into place. cleanup and removeAll walk the root's entries
 * with removeAt. ClipboardDragFiles also remembers, per key, the files already written so that a
 * repeated drag can reuse them.
 */
#include "Kelo/clipboard/ClipboardDragProvider.hpp"

#include "core/support/UUID.hpp"
#include "Kelo/platform/KeloLog.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <QMimeData>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kelo {

namespace {

// Name of a file while it is being written; writeTemp refuses a cleaned file name equal to it, so
// a finished file never takes the partial name.
constexpr std::string_view partialName = ".kelo-partial";

// Closes a descriptor when it goes.
class FileDescriptor {
public:
    // -1 means no descriptor; both the destructor and operator bool test fd_ >= 0.
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

// Seconds and nanoseconds are summed and then cast to Date's duration; for example {10, 500000000}
// becomes 10.5 s after the epoch.
Date dateOf(const struct timespec& time) {
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(time.tv_sec) +
                                                           std::chrono::nanoseconds(time.tv_nsec)));
}

// The root opened without following a link, checked to be our own folder and
// closed to everyone else; made first when `create`. -1 when refused.
int openRoot(const std::filesystem::path& root, bool create) {
    // An empty or relative root is refused here, so an empty root() never leads to any file being
    // written.
    if (root.empty() || !root.is_absolute()) return -1;
    if (create) {
        std::error_code ignored;
        // Only the parent chain is created with default modes; the root itself is made 0700 by
        // mkdir, and an existing root (EEXIST) passes on to the checks below.
        std::filesystem::create_directories(root.parent_path(), ignored);
        if (::mkdir(root.c_str(), 0700) != 0 && errno != EEXIST) return -1;
    }
    const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    // fstat on the open descriptor checks the very directory that was opened, not whatever the
    // path names later.
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    // Ours but open to others (made by an older version, or by hand): closed now.
    if ((info.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// write may take fewer bytes than asked, so the loop resumes at the offset. EINTR retries, and any
// other zero or negative return ends with false. Empty data returns true without writing.
bool writeAll(int fd, const Bytes& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// Removes an entry of the folder `dirfd`, a folder with everything in it,
// never following a link.
void removeAt(int dirfd, const char* name) {
    struct stat info {};
    // Links are not followed, so a symlink entry is unlinked itself and its target is left alone.
    if (::fstatat(dirfd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return;
    if (S_ISDIR(info.st_mode)) {
        const int child = ::openat(dirfd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child >= 0) {
            if (DIR* dir = ::fdopendir(child)) {
                // Names are gathered before any removal so that deleting entries does not disturb
                // the readdir walk. The recursion passes dirfd(dir), so nested names resolve
                // inside this child folder.
                std::vector<std::string> names;
                while (const dirent* entry = ::readdir(dir)) {
                    const std::string_view n = entry->d_name;
                    if (n != "." && n != "..") names.emplace_back(n);
                }
                for (const auto& n : names) removeAt(::dirfd(dir), n.c_str());
                ::closedir(dir);
            } else {
                ::close(child);
            }
        }
        ::unlinkat(dirfd, name, AT_REMOVEDIR);
        return;
    }
    ::unlinkat(dirfd, name, 0);
}

// The names directly in the root with their modification dates (the distant past when unreadable).
std::vector<std::pair<std::string, Date>> entries(int rootfd) {
    std::vector<std::pair<std::string, Date>> out;
    // fdopendir takes over its descriptor and closedir closes it, so a duplicate is listed and
    // rootfd stays open for the fstatat calls and for the caller.
    const int listing = ::dup(rootfd);
    if (listing < 0) return out;
    DIR* dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return out;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        // An entry whose stat fails gets the earliest representable Date.
        const Date modified = ::fstatat(rootfd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
                                  ? dateOf(info.st_mtim)
                                  : Date(Date::duration::min());
        out.emplace_back(name, modified);
    }
    ::closedir(dir);
    return out;
}

}  // namespace

// An empty clock falls back to currentDate, so now_ can always be called.
ClipboardDragFiles::ClipboardDragFiles(std::filesystem::path root, DateClock now)
    : root_(std::move(root)),
      now_(now ? std::move(now) : DateClock(currentDate)) {}

std::optional<std::filesystem::path> ClipboardDragFiles::cachedPath(const std::string& key) {
    const auto found = written_.find(key);
    if (found == written_.end()) return std::nullopt;
    struct stat info {};
    // lstat makes a removed file, or one replaced by a link or a non-regular entry, count as gone;
    // the map entry is erased so a later drag writes the file afresh.
    if (::lstat(found->second.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        written_.erase(found);
        return std::nullopt;
    }
    // Dragged again: the sweep measures the age from now.
    const auto since = now_().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    struct timespec times[2];
    // The same time is set for access and modification. The time is split into whole seconds and a
    // nanosecond remainder; for example 12.25 s gives tv_sec 12 and tv_nsec 250000000. The UUID
    // folder is touched rather than the file, because cleanup dates the root's direct entries.
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds.count());
    times[0].tv_nsec = times[1].tv_nsec =
        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    ::utimensat(AT_FDCWD, found->second.parent_path().c_str(), times, AT_SYMLINK_NOFOLLOW);
    return found->second;
}

void ClipboardDragFiles::remember(const std::string& key, const std::filesystem::path& file) {
    written_[key] = file;
}

bool ClipboardDragFiles::prepareRoot(const std::filesystem::path& root) {
    // Opening with create both makes the root and runs every ownership and mode check. The
    // descriptor closes at once, and only the outcome is kept.
    FileDescriptor fd(openRoot(root, true));
    return static_cast<bool>(fd);
}

std::optional<std::filesystem::path> ClipboardDragFiles::writeTemp(const std::filesystem::path& root, const Bytes& data,
                                                                   std::string_view fileName) {
    const std::string name = ClipboardDrag::sanitize(fileName, "Kelo");
    // A fresh folder per write means two drags with the same file name never collide.
    const std::string folder = UUID::random().uuidString();
    const std::filesystem::path file = root / folder / name;
    // The path is refused when the joined path would leave root, as checked on strings by
    // ClipboardDrag::isInside.
    if (!ClipboardDrag::isInside(file.string(), root.string()) || name == partialName) return std::nullopt;
    FileDescriptor rootfd(openRoot(root, true));
    if (!rootfd) return std::nullopt;
    // mkdirat fails on an existing folder, so no folder is ever reused.
    if (::mkdirat(rootfd.get(), folder.c_str(), 0700) != 0) return std::nullopt;
    FileDescriptor dirfd(::openat(rootfd.get(), folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    // fchmod after creation makes 0700 hold whatever the umask is. Any failure from here on
    // removes the half-made folder.
    if (!dirfd || ::fchmod(dirfd.get(), 0700) != 0) {
        removeAt(rootfd.get(), folder.c_str());
        return std::nullopt;
    }
    bool written = false;
    {
        // O_EXCL together with O_NOFOLLOW requires a new partial file. The inner scope closes it
        // before the rename.
        FileDescriptor out(
            ::openat(dirfd.get(), partialName.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        written = out && ::fchmod(out.get(), 0600) == 0 && writeAll(out.get(), data);
    }
    // The rename happens only after every byte is written, so the final name only ever names a
    // complete file. On failure the whole UUID folder goes.
    if (!written || ::renameat(dirfd.get(), partialName.data(), dirfd.get(), name.c_str()) != 0) {
        removeAt(rootfd.get(), folder.c_str());
        return std::nullopt;
    }
    return file;
}

void ClipboardDragFiles::cleanup(const std::filesystem::path& root, Date now) {
    FileDescriptor rootfd(openRoot(root, false));
    if (!rootfd) return;
    for (const auto& name : ClipboardDrag::staleEntries(entries(rootfd.get()), now)) {
        // Each name is checked to stay under root before it is removed.
        if (ClipboardDrag::isInside((root / name).string(), root.string())) removeAt(rootfd.get(), name.c_str());
    }
}

void ClipboardDragFiles::removeAll(const std::filesystem::path& root) {
    FileDescriptor rootfd(openRoot(root, false));
    if (!rootfd) return;
    // Unlike cleanup, every direct entry is removed whatever its date.
    for (const auto& [name, modified] : entries(rootfd.get())) {
        if (ClipboardDrag::isInside((root / name).string(), root.string())) removeAt(rootfd.get(), name.c_str());
    }
}

ClipboardDragProvider::Made ClipboardDragProvider::make(const ClipboardDragPlan& plan,
                                                        const std::optional<std::filesystem::path>& tempFile,
                                                        const std::optional<Bytes>& imageData,
                                                        const std::optional<Bytes>& pngData) {
    // data is always allocated, so callers get a non-null QMimeData even when nothing is offered.
    Made made{std::make_unique<QMimeData>(), {}};
    const auto bytes = [](const Bytes& data) {
        return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
    };
    const auto fileURL = [](const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); };
    const bool hasImageData = imageData && !imageData->empty();
    const bool hasPNGData = pngData && !pngData->empty();
    // The offer depends only on presence; an empty byte buffer counts as absent.
    made.offer = ClipboardDrag::offer(plan, tempFile.has_value(), hasImageData, hasPNGData);
    switch (plan.kind) {
        case ClipboardDragPlan::Kind::text:
            if (tempFile) made.data->setUrls({fileURL(tempFile->string())});
            made.data->setData(QString::fromUtf8(ClipboardDrag::utf8TextType.data(),
                                                 static_cast<qsizetype>(ClipboardDrag::utf8TextType.size())),
                               QByteArray::fromStdString(plan.text));
            break;
        case ClipboardDragPlan::Kind::image:
            if (tempFile) made.data->setUrls({fileURL(tempFile->string())});
            // The native bytes are added only for a non-PNG format, since PNG bytes go under
            // image/png below.
            if (hasImageData && plan.format != ClipboardDragImageFormat::png) {
                made.data->setData(QString::fromUtf8(mimeType(plan.format).data()), bytes(*imageData));
            }
            if (hasPNGData) made.data->setData(QStringLiteral("image/png"), bytes(*pngData));
            break;
        case ClipboardDragPlan::Kind::files:
            // Only plan.paths.front() becomes a URL; further paths are not put on the drag.
            if (!plan.paths.empty()) made.data->setUrls({fileURL(plan.paths.front())});
            break;
    }
    // One log line is written per drag built, whatever the kind.
    keloClipboardLog.notice(ClipboardDrag::logLine(made.offer));
    return made;
}

}  // namespace kelo
