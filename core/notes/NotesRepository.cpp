/*
 * Carries out the notes folder's operations with POSIX calls. Each call checks the name with
 * NoteFileName::isSafe and inspects the entry with lstat, so links count as non-regular. It then
 * reads, creates, replaces, renames or removes through AtomicFile. Stamps taken after each read or
 * write go back to the caller, who passes them to save or changedOnDisk to notice another
 * program's edit. New names come from NoteFileName::unique over the folder's listing. Creation and
 * renaming retry with the next name when another program takes one first.
 */
#include "core/notes/NotesRepository.hpp"

#include "core/notes/NoteFileName.hpp"
#include "core/notes/NoteTitle.hpp"
#include "core/text/Folding.hpp"
#include "core/text/Utf8.hpp"
#include "core/text/Whitespace.hpp"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {

namespace {

namespace fs = std::filesystem;

// A name taken by someone else at the last moment moves the search on; past
// this many in a row something else is wrong.
constexpr int maxNameAttempts = 1000;

// mtime becomes one nanosecond count: tv_sec 2 with tv_nsec 5 gives 2'000'000'005. The inode
// changes when a program saves by writing a new file and renaming it over the old one.
NoteFileStamp stampOf(const struct stat& info) {
    return NoteFileStamp{static_cast<std::uint64_t>(info.st_size),
                         static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
                         static_cast<std::uint64_t>(info.st_ino)};
}

// Seconds plus nanoseconds, cut down to Date's own resolution by duration_cast.
Date modificationDate(const struct stat& info) {
    using namespace std::chrono;
    return Date{duration_cast<Date::duration>(seconds(info.st_mtim.tv_sec) + nanoseconds(info.st_mtim.tv_nsec))};
}

// missing is nothing under the name, regular is a plain file, other is anything else including
// links, and unknown is an lstat failure for another reason.
enum class EntryKind { missing, regular, other, unknown };

// What is under the path, without following a link. `error` gets the errno when it is unknown.
EntryKind entryKind(const fs::path& path, struct stat& info, int* error = nullptr) {
    // ENOTDIR counts as missing: a path component is not a folder, so nothing can be under the
    // name.
    if (::lstat(path.c_str(), &info) != 0) {
        if (error) *error = errno;
        return errno == ENOENT || errno == ENOTDIR ? EntryKind::missing : EntryKind::unknown;
    }
    return S_ISREG(info.st_mode) ? EntryKind::regular : EntryKind::other;
}

// Reduces the errno that AtomicFile reported to the short failure kind the user sees.
NotesError writeFailed(const AtomicFile::FileError& error) {
    return NotesError::writeFailed(NotesError::failureKind(error.code));
}

// ASCII digits after an optional sign, fitting a signed 64-bit integer.
bool isWholeNumber(std::string_view text) {
    // from_chars rejects a leading '+', so the sign is stripped, the digits checked, and only '-'
    // put back. Examples: "+7" parses as 7 and passes; "-" and "3a" fail; twenty digits overflow
    // long long and fail.
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    const std::string digits = (negative ? "-" : "") + std::string(text);
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc{} && end == digits.data() + digits.size();
}

// Creates a new file under the first free name the generator gives, taking
// the next one when another program made that name meanwhile.
template <typename NextName>
Expected<NoteFileRef, NotesError> createUnique(const fs::path& directory, std::string_view content,
                                               NextName&& nextName) {
    // The generator is called once per attempt and must give a new name each time.
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        const std::string name = nextName();
        // An unsafe name ends the whole search instead of skipping to the next name.
        if (!NoteFileName::isSafe(name)) return Unexpected{NotesError::unsafeName()};
        const fs::path path = directory / name;
        auto created = AtomicFile::createNew(path, content);
        if (!created) {
            // Only a taken name moves on; any other failure is reported at once.
            if (created.error().isTaken()) continue;
            return Unexpected{writeFailed(created.error())};
        }
        struct stat info {};
        NoteFileStamp stamp;
        // If this lstat fails, the file exists but the returned stamp is all zeros.
        if (::lstat(path.c_str(), &info) == 0) stamp = stampOf(info);
        return NoteFileRef{name, stamp};
    }
    // Reported as the EEXIST kind because every attempted name was taken.
    return Unexpected{NotesError::writeFailed(NotesError::failureKind(EEXIST))};
}

}  // namespace

// unlink removes the entry itself; errno is not kept.
bool NotesRepository::removePermanently(const fs::path& file) {
    return ::unlink(file.c_str()) == 0;
}

// An empty lister makes existingFileNames read the folder with entryNames.
NotesRepository::NotesRepository(fs::path directory, Lister lister)
    : directory_(std::move(directory)),
      lister_(std::move(lister)) {}

fs::path NotesRepository::pathOf(std::string_view fileName) const {
    return directory_ / std::string(fileName);
}

Expected<Unit, AtomicFile::FileError> NotesRepository::ensureDirectory() const {
    return AtomicFile::createPrivateDirectories(directory_);
}

std::vector<std::string> NotesRepository::existingFileNames() const {
    return lister_ ? lister_(directory_) : entryNames(directory_);
}

// Keeps hidden entries and folders, since any of them blocks a name. An unreadable folder gives an
// empty list, and creation then relies on O_EXCL alone.
std::vector<std::string> NotesRepository::entryNames(const fs::path& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

// Entries are stat-ed relative to the open folder with AT_SYMLINK_NOFOLLOW, so links and folders
// are skipped rather than followed.
std::vector<NoteSummary> NotesRepository::list() const {
    std::vector<NoteSummary> notes;
    DIR* dir = ::opendir(directory_.c_str());
    if (!dir) return notes;
    const int fd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Hidden entries fail here too: no safe name starts with a dot.
        if (!NoteFileName::isSafe(name)) continue;
        struct stat info {};
        if (::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode)) continue;
        NoteSummary note;
        note.fileName = name;
        note.modified = modificationDate(info);
        // A file that can't be edited still appears, titled by its stem with the reason as
        // preview. tooLarge is set for non-UTF-8 files too.
        auto unreadable = [&](std::string reason) {
            note.title = NoteFileName::stem(name);
            note.preview = std::move(reason);
            note.tooLarge = true;
            notes.push_back(std::move(note));
        };
        // The size from fstatat avoids reading a file that is already too big.
        if (static_cast<std::uintmax_t>(info.st_size) > maxEditableBytes) {
            unreadable(NotesError::tooLarge().message());
            continue;
        }
        // The size may have changed since: read one byte past the limit and look.
        auto bytes = AtomicFile::readUpTo(directory_ / name, maxEditableBytes + 1);
        // Other read errors fall through to the unreadable branch below.
        if (!bytes && bytes.error().isMissing()) continue;  // removed since the folder was read
        if (bytes && bytes->size() > maxEditableBytes) {
            unreadable(NotesError::tooLarge().message());
            continue;
        }
        if (!bytes || !text::isValidUTF8(*bytes)) {
            unreadable(std::string(unreadablePreview));
            continue;
        }
        // The full text is kept alongside the title and preview derived from it.
        note.title = NoteTitle::derive(*bytes);
        note.preview = NoteTitle::preview(*bytes, NoteTitle::previewLength);
        note.text = std::move(*bytes);
        notes.push_back(std::move(note));
    }
    ::closedir(dir);
    return notes;
}

// Only missing and non-regular entries stop here. For an lstat failure of another kind, the stamp
// stays zero and the read itself decides.
Expected<NoteContent, NotesError> NotesRepository::read(std::string_view fileName) const {
    if (!NoteFileName::isSafe(fileName)) return Unexpected{NotesError::unsafeName()};
    const fs::path path = pathOf(fileName);
    struct stat info {};
    const EntryKind kind = entryKind(path, info);
    if (kind == EntryKind::missing || kind == EntryKind::other) return Unexpected{NotesError::notFound()};
    // The stamp is taken before the read: a change in between shows up as a
    // change on disk at the next save, never the other way round.
    NoteFileStamp stamp;
    if (kind == EntryKind::regular) {
        // Checked before reading so a large file is never loaded.
        if (static_cast<std::uintmax_t>(info.st_size) > maxEditableBytes) return Unexpected{NotesError::tooLarge()};
        stamp = stampOf(info);
    }
    auto bytes = AtomicFile::readUpTo(path, maxEditableBytes + 1);
    if (!bytes) {
        if (bytes.error().isMissing()) return Unexpected{NotesError::notFound()};
        return Unexpected{NotesError::unreadable()};
    }
    // More than the limit came back: the file grew between lstat and the read.
    if (bytes->size() > maxEditableBytes) return Unexpected{NotesError::tooLarge()};
    if (!text::isValidUTF8(*bytes)) return Unexpected{NotesError::unreadable()};
    return NoteContent{std::move(*bytes), stamp};
}

// The folder is made first. Empty content gives the "Nova nota" stem; otherwise the derived title
// is made safe for a file name.
Expected<NoteFileRef, NotesError> NotesRepository::create(std::string_view content) const {
    if (auto made = ensureDirectory(); !made) return Unexpected{writeFailed(made.error())};
    const std::string stem =
        content.empty() ? std::string(newNoteStem) : NoteFileName::safeStem(NoteTitle::derive(content));
    // The listing is read once. Each name tried is appended so unique moves on, and O_EXCL catches
    // names taken after the listing.
    std::vector<std::string> taken = existingFileNames();
    return createUnique(directory_, content, [&] {
        std::string name = NoteFileName::fileName(NoteFileName::unique(stem, taken));
        taken.push_back(name);
        return name;
    });
}

// Each entry kind takes its own path. A vanished file is recreated with O_EXCL. A regular file is
// replaced only if it still matches `known` (or no stamp was given). Non-regular entries are left
// untouched.
Expected<NoteSaveOutcome, NotesError> NotesRepository::save(std::string_view fileName, std::string_view content,
                                                            const std::optional<NoteFileStamp>& known) const {
    if (!NoteFileName::isSafe(fileName)) return Unexpected{NotesError::unsafeName()};
    const fs::path path = pathOf(fileName);
    struct stat info {};
    int error = 0;
    switch (entryKind(path, info, &error)) {
        case EntryKind::missing: {
            // Gone since it was opened: make it again, but never over a file
            // that appears under the name meanwhile.
            auto created = AtomicFile::createNew(path, content);
            if (!created) {
                // Someone made a file under the name after the lstat, so it is reported as changed
                // rather than overwritten.
                if (created.error().isTaken()) return NoteSaveOutcome{true, {}};
                return Unexpected{writeFailed(created.error())};
            }
            break;
        }
        case EntryKind::other:
            return NoteSaveOutcome{true, {}};
        case EntryKind::unknown:
            // The errno from lstat becomes the failure kind.
            return Unexpected{NotesError::writeFailed(NotesError::failureKind(error))};
        case EntryKind::regular: {
            if (known && stampOf(info) != *known) return NoteSaveOutcome{true, {}};
            // The mask keeps the permission, setuid, setgid and sticky bits of the file being
            // replaced.
            const auto permissions = static_cast<fs::perms>(info.st_mode & 07777);
            auto written = AtomicFile::replace(path, content, permissions);
            if (!written) return Unexpected{writeFailed(written.error())};
            break;
        }
    }
    NoteSaveOutcome outcome;
    // The stamp of the file as written; it stays zeros if this lstat fails.
    if (::lstat(path.c_str(), &info) == 0) outcome.stamp = stampOf(info);
    return outcome;
}

// Blank content and a name already in the title's family leave the name as it is. Otherwise the
// next free name from unique is tried with a rename that never replaces.
Expected<std::string, NotesError> NotesRepository::renameToMatchTitle(std::string_view fileName,
                                                                      std::string_view content) const {
    if (!NoteFileName::isSafe(fileName)) return Unexpected{NotesError::unsafeName()};
    struct stat info {};
    if (entryKind(pathOf(fileName), info) != EntryKind::regular) return Unexpected{NotesError::notFound()};
    if (text::isBlank(content, text::WhitespaceSet::whitespacesAndNewlines)) return std::string(fileName);
    const std::string desired = NoteFileName::safeStem(NoteTitle::derive(content));
    if (sameStemFamily(NoteFileName::stem(fileName), desired)) return std::string(fileName);
    std::vector<std::string> taken = existingFileNames();
    // The note's own name is not counted as taken.
    std::erase(taken, std::string(fileName));
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        const std::string name = NoteFileName::fileName(NoteFileName::unique(desired, taken));
        if (!NoteFileName::isSafe(name)) return Unexpected{NotesError::unsafeName()};
        auto moved = AtomicFile::renameNoReplace(pathOf(fileName), pathOf(name));
        if (moved) return name;
        // Another program took the name since the folder was read: try the next one.
        if (!moved.error().isTaken()) break;
        taken.push_back(name);
    }
    return Unexpected{NotesError::writeFailed("renomear")};
}

// An empty remover fails the same way as a remover that returns false.
Expected<Unit, NotesError> NotesRepository::remove(std::string_view fileName, const Remover& remover) const {
    if (!NoteFileName::isSafe(fileName)) return Unexpected{NotesError::unsafeName()};
    const fs::path path = pathOf(fileName);
    struct stat info {};
    if (entryKind(path, info) != EntryKind::regular) return Unexpected{NotesError::notFound()};
    if (!remover || !remover(path)) return Unexpected{NotesError::writeFailed("apagar")};
    return Unit{};
}

std::optional<NoteFileStamp> NotesRepository::stamp(std::string_view fileName) const {
    if (!NoteFileName::isSafe(fileName)) return std::nullopt;
    struct stat info {};
    if (entryKind(pathOf(fileName), info) != EntryKind::regular) return std::nullopt;
    return stampOf(info);
}

// A missing or unstat-able file reports no change, so save will recreate it. A non-regular entry
// always reports a change. A regular file is compared by stamp.
bool NotesRepository::changedOnDisk(std::string_view fileName, const NoteFileStamp& known) const {
    if (!NoteFileName::isSafe(fileName)) return false;
    struct stat info {};
    switch (entryKind(pathOf(fileName), info)) {
        case EntryKind::missing:
        case EntryKind::unknown:
            return false;
        case EntryKind::other:
            return true;
        case EntryKind::regular:
            return stampOf(info) != known;
    }
    return false;
}

// Names start from the conflict stem of the current file's stem and follow the same unique and
// retry steps as create.
Expected<NoteFileRef, NotesError> NotesRepository::saveConflictCopy(std::string_view fileName,
                                                                    std::string_view content) const {
    const std::string stem = NoteFileName::conflictStem(NoteFileName::stem(fileName));
    std::vector<std::string> taken = existingFileNames();
    return createUnique(directory_, content, [&] {
        std::string name = NoteFileName::fileName(NoteFileName::unique(stem, taken));
        taken.push_back(name);
        return name;
    });
}

// Static: the folder is passed in and made private if missing.
Expected<fs::path, NotesError> NotesRepository::writeRecoveryCopy(const fs::path& folder, std::string_view fileName,
                                                                  std::string_view content, Date when,
                                                                  std::string_view timeZoneID) {
    if (auto made = AtomicFile::createPrivateDirectories(folder); !made) return Unexpected{writeFailed(made.error())};
    const std::string first = NoteFileName::recoveryFileName(fileName, when, timeZoneID);
    int attempt = 0;
    auto written = createUnique(folder, content, [&] {
        const int n = ++attempt;
        // Attempt 1 uses recoveryFileName's name; attempt n appends " n" to its stem, giving " 2"
        // first, then " 3".
        return n == 1 ? first : NoteFileName::fileName(NoteFileName::stem(first) + " " + std::to_string(n));
    });
    if (!written) return Unexpected{written.error()};
    return folder / written->fileName;
}

// Both stems are compared by takenKey. Example: current "Compras (conflito) 3" and desired
// "compras" leave "(conflito) 3"; the prefix is stripped and "3" is a whole number, so it is true.
// "Compras lista" leaves "lista", so it is false.
bool NotesRepository::sameStemFamily(std::string_view current, std::string_view desired) {
    const std::string a = NoteFileName::takenKey(current);
    const std::string b = NoteFileName::takenKey(desired);
    if (a == b) return true;
    // The space is required, so "comprasx" is not in the family of "compras".
    if (!a.starts_with(b + " ")) return false;
    std::string_view rest = std::string_view(a).substr(b.size() + 1);
    // A copy saved when the file changed on disk keeps its name too.
    constexpr std::string_view conflict = "(conflito)";
    if (rest == conflict) return true;
    if (rest.starts_with(std::string(conflict) + " ")) rest.remove_prefix(conflict.size() + 1);
    return isWholeNumber(rest);
}

}  // namespace kelo
