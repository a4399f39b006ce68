#pragma once

#include "core/notes/NotesError.hpp"
#include "core/notes/NoteSummary.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/support/Date.hpp"
#include "core/support/Expected.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What a note's file looked like when Kelo last read or wrote it. Another
// program's save changes at least one of the three.
struct NoteFileStamp {
    std::uint64_t size = 0;
    // Content modification time, nanoseconds since 1970.
    std::int64_t modifiedNanoseconds = 0;
    std::uint64_t inode = 0;

    bool operator==(const NoteFileStamp&) const = default;
};

// A note's text as read, with the stamp of the file it came from.
struct NoteContent {
    std::string text;
    NoteFileStamp stamp;

    bool operator==(const NoteContent&) const = default;
};

// A file the repository made or wrote.
struct NoteFileRef {
    std::string fileName;
    NoteFileStamp stamp;

    bool operator==(const NoteFileRef&) const = default;
};

// How a save ended when it did not fail.
struct NoteSaveOutcome {
    // Nothing was written: the file is no longer the one last read or written
    // (another program saved it, or put something else under its name).
    bool changedOnDisk = false;
    // The file as written.
    NoteFileStamp stamp;

    bool operator==(const NoteSaveOutcome&) const = default;
};

// The notes folder on disk: plain UTF-8 Markdown files "<stem>.md", nothing
// else. Every call is synchronous and keeps nothing between calls. A file name
// reaches a path only after NoteFileName::isSafe; links and other non-regular
// entries are never listed, read, renamed, removed or written through. Files
// are made with O_EXCL and renamed without replacing, so a file another
// program put under the same name is never overwritten.
class NotesRepository {
public:
    // A file of exactly this many bytes is still editable.
    static constexpr std::size_t maxEditableBytes = 2'000'000;
    // The list's preview for a file that can't be read as UTF-8.
    static constexpr std::string_view unreadablePreview = "não consegui ler (não é UTF-8?)";
    // The stem of a note made from empty content.
    static constexpr std::string_view newNoteStem = "Nova nota";

    // Takes the file away; false when it could not.
    using Remover = std::function<bool(const std::filesystem::path&)>;
    // Removes the file for good (the default remover).
    static bool removePermanently(const std::filesystem::path& file);

    // Reads the names of a folder's entries (entryNames unless given). Tests
    // give one that lets another program add a file right after the folder
    // was read, the moment a name can be taken behind the repository's back.
    using Lister = std::function<std::vector<std::string>(const std::filesystem::path& directory)>;
    static std::vector<std::string> entryNames(const std::filesystem::path& directory);

    explicit NotesRepository(std::filesystem::path directory, Lister lister = {});
    const std::filesystem::path& directory() const { return directory_; }

    // Creates the folder and its missing parents (new ones private, 0700).
    Expected<Unit, AtomicFile::FileError> ensureDirectory() const;
    // Every entry of the folder, hidden ones and folders included; empty when it can't be read.
    std::vector<std::string> existingFileNames() const;
    // The notes, unsorted; empty when the folder can't be read.
    std::vector<NoteSummary> list() const;

    // unsafeName, notFound (also for a link or folder under the name), tooLarge, unreadable.
    Expected<NoteContent, NotesError> read(std::string_view fileName) const;
    // A new file named after the content's title ("Nova nota" for empty
    // content), moving on to the next free name when one is taken meanwhile.
    // writeFailed (also when the folder can't be made), unsafeName.
    Expected<NoteFileRef, NotesError> create(std::string_view content) const;
    // Writes the text atomically, keeping the file's permission bits. With
    // `known`, a file whose stamp differs is left alone (changedOnDisk); so is
    // a non-regular entry under the name. A vanished file is made again.
    // unsafeName, writeFailed.
    Expected<NoteSaveOutcome, NotesError> save(std::string_view fileName, std::string_view content,
                                               const std::optional<NoteFileStamp>& known = std::nullopt) const;
    // Moves the file to the name its title asks for, unless the current name
    // already belongs to that title's family. Gives the name afterwards.
    // unsafeName, notFound, writeFailed("renomear").
    Expected<std::string, NotesError> renameToMatchTitle(std::string_view fileName, std::string_view content) const;
    // Hands the file to the remover. unsafeName, notFound, writeFailed("apagar").
    Expected<Unit, NotesError> remove(std::string_view fileName, const Remover& remover = removePermanently) const;

    // The file's stamp now; none when nothing regular is under the name.
    std::optional<NoteFileStamp> stamp(std::string_view fileName) const;
    // Whether the file is no longer the one with the `known` stamp. A file that
    // vanished has not changed: saving makes it again.
    bool changedOnDisk(std::string_view fileName, const NoteFileStamp& known) const;
    // Saves the text to a new "<stem> (conflito).md" (O_EXCL; " 2", " 3"… when
    // taken), leaving the file under `fileName` as it is. writeFailed, unsafeName.
    Expected<NoteFileRef, NotesError> saveConflictCopy(std::string_view fileName, std::string_view content) const;

    // Writes unsaved text to a new private (0600) file in `folder`, named by
    // NoteFileName::recoveryFileName. Gives its path. writeFailed.
    static Expected<std::filesystem::path, NotesError> writeRecoveryCopy(const std::filesystem::path& folder,
                                                                         std::string_view fileName,
                                                                         std::string_view content, Date when,
                                                                         std::string_view timeZoneID = "");

    // Whether a file with stem `current` already fits a note whose title gives
    // `desired`: equal in NFC and lower case, or `desired` followed by a space
    // and a whole number ("Compras 2"), " (conflito)" or " (conflito) <n>".
    static bool sameStemFamily(std::string_view current, std::string_view desired);

private:
    std::filesystem::path pathOf(std::string_view fileName) const;
    std::filesystem::path directory_;
    Lister lister_;
};

}  // namespace kelo
