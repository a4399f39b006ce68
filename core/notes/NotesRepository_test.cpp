/*
 * Exercises NotesRepository against a real temporary folder for each test. It covers listing, size
 * and encoding limits, creating and renaming with numbered free names, saving with change
 * detection and conflict copies, removal through a remover, recovery copies, and the name-family
 * and error-message helpers. The put and get helpers write and read raw bytes in that folder.
 * Several tests give the repository a callable that lists the folder and then writes a file, so a
 * name becomes taken after the listing. The expectations show the repository still never
 * overwrites that file.
 */
#include "core/notes/NotesRepository.hpp"

#include "core/notes/NoteFileName.hpp"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class NotesRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep concurrent runs and separate tests out of each
        // other's folders. remove_all first clears anything an earlier interrupted run left under
        // the same name.
        dir_ = fs::temp_directory_path() / ("kelo-notes-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void put(const std::string& name, const std::string& bytes) const {
        // Binary mode writes the bytes exactly, so "\r\n" and non-UTF-8 bytes reach the disk
        // unchanged. The temporary stream is flushed and closed at the end of the statement,
        // before the next line reads the file.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        // Reads the whole file as bytes. A missing file leaves the stream failed, so the result is
        // an empty string rather than an error.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> entries() const {
        // The order entryNames returns is not relied on; sorting makes comparisons against a
        // literal vector stable.
        auto names = NotesRepository::entryNames(dir_);
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<std::string> names(const std::vector<NoteSummary>& notes) {
        std::vector<std::string> out;
        for (const NoteSummary& n : notes) out.push_back(n.fileName);
        std::sort(out.begin(), out.end());
        return out;
    }
    // A fresh repository for each call means no state is carried between operations.
    NotesRepository repo() const { return NotesRepository(dir_); }

    fs::path dir_;
};

// The expected list keeps "B.MD", so the extension check ignores case. It drops the hidden name,
// the non-.md file, the name with a colon, the folder, the symlink and the FIFO, even though all
// of them end in .md except x.txt.
TEST_F(NotesRepositoryTest, ListsOnlyRegularMarkdownFilesWithSafeNames) {
    put("a.md", "# A\nlinha");
    put("B.MD", "b");
    put(".oculta.md", "escondida");
    put("x.txt", "texto");
    put("c:d.md", "dois pontos");
    fs::create_directory(dir_ / "pasta.md");
    fs::create_symlink(dir_ / "a.md", dir_ / "l.md");
    // The ASSERT stops the test if the FIFO could not be made, so the listing check only runs when
    // the FIFO is really present.
    ASSERT_EQ(::mkfifo((dir_ / "f.md").c_str(), 0600), 0);  // would block a plain read

    const auto notes = repo().list();
    // "B.MD" sorts before "a.md" because names() sorts by bytes, and uppercase letters come first.
    EXPECT_EQ(names(notes), (std::vector<std::string>{"B.MD", "a.md"}));
    const auto a = std::find_if(notes.begin(), notes.end(), [](const NoteSummary& n) { return n.fileName == "a.md"; });
    // The "# " heading marker is stripped from the title, and the preview is the following line.
    EXPECT_EQ(a->title, "A");
    EXPECT_EQ(a->preview, "linha");
    EXPECT_EQ(a->text, "# A\nlinha");
    EXPECT_FALSE(a->tooLarge);
    // The summary's modified time is in system_clock terms, so the file clock's value is converted
    // before comparing.
    EXPECT_EQ(a->modified, fs::file_time_type::clock::to_sys(fs::last_write_time(dir_ / "a.md")));
    // Every entry counts as a taken name, hidden ones and folders included.
    EXPECT_EQ(repo().existingFileNames().size(), 8u);
}

// A missing folder, and a path that is a regular file, both yield an empty list instead of an
// error.
TEST_F(NotesRepositoryTest, AMissingOrUnreadableFolderListsNothing) {
    EXPECT_TRUE(NotesRepository(dir_ / "sumiu").list().empty());
    EXPECT_TRUE(NotesRepository(dir_ / "sumiu").existingFileNames().empty());
    put("arquivo", "x");
    EXPECT_TRUE(NotesRepository(dir_ / "arquivo").list().empty());
}

// This is the size boundary: exactly 2,000,000 bytes is read into text, while 2,000,001 is flagged
// tooLarge and gets no text, a fixed preview, and a title taken from the file's stem.
TEST_F(NotesRepositoryTest, TwoMillionBytesAreEditableOneMoreIsNot) {
    put("cabe.md", std::string(2'000'000, 'x'));
    put("grande.md", std::string(2'000'001, 'x'));
    auto notes = repo().list();
    // Sorting by fileName puts "cabe.md" at index 0 and "grande.md" at index 1.
    std::sort(notes.begin(), notes.end(), [](const auto& l, const auto& r) { return l.fileName < r.fileName; });
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_FALSE(notes[0].tooLarge);
    EXPECT_EQ(notes[0].text->size(), 2'000'000u);
    EXPECT_TRUE(notes[1].tooLarge);
    EXPECT_EQ(notes[1].title, "grande");
    EXPECT_EQ(notes[1].preview, "arquivo grande demais para editar aqui");
    EXPECT_EQ(notes[1].text, std::nullopt);

    EXPECT_EQ(repo().read("cabe.md")->text.size(), 2'000'000u);
    EXPECT_EQ(repo().read("grande.md").error(), NotesError::tooLarge());
}

TEST_F(NotesRepositoryTest, TextThatIsNotUTF8IsListedReadOnly) {
    // A lone 0xE9 byte is not valid UTF-8, so the file cannot be decoded as text.
    put("latin1.md", "caf\xe9");
    const auto notes = repo().list();
    ASSERT_EQ(notes.size(), 1u);
    // Undecodable text reuses the tooLarge flag, which marks the note read-only, with its own
    // preview message.
    EXPECT_TRUE(notes[0].tooLarge);
    EXPECT_EQ(notes[0].title, "latin1");
    EXPECT_EQ(notes[0].preview, "não consegui ler (não é UTF-8?)");
    EXPECT_EQ(notes[0].text, std::nullopt);
    const auto read = repo().read("latin1.md");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), NotesError::unreadable());
    EXPECT_EQ(read.error().message(), "não consegui ler o arquivo (não é UTF-8?)");
}

// The target folder is two levels below one that does not exist yet; create makes every missing
// level.
TEST_F(NotesRepositoryTest, CreateNamesNewNotes) {
    const fs::path folder = dir_ / "ainda" / "não existe";
    const NotesRepository notes(folder);
    // Empty text gives the default name and a zero-byte file. A second empty note takes the next
    // free number, " 2".
    const auto first = notes.create("");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->fileName, "Nova nota.md");
    EXPECT_EQ(fs::file_size(folder / "Nova nota.md"), 0u);
    EXPECT_EQ(notes.create("")->fileName, "Nova nota 2.md");
    // A heading's text becomes the file name, and the returned stamp matches what stamp() reads
    // back afterwards.
    const auto ideas = notes.create("# Ideias\nx");
    EXPECT_EQ(ideas->fileName, "Ideias.md");
    EXPECT_EQ(ideas->stamp, notes.stamp("Ideias.md"));
    std::ifstream in(folder / "Ideias.md", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "# Ideias\nx");
    // Text made only of whitespace and newlines falls back to the untitled name.
    EXPECT_EQ(notes.create(" \n ")->fileName, "Sem título.md");
    // Only the permission bits are compared. The new folders must be owner-only, 0700.
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
}

// Taken names compare without regard to case or Unicode normalization. "NOVA NOTA.md" blocks "Nova
// nota.md", and the decomposed "Cafe" plus a combining acute accent blocks the precomposed "Café".
TEST_F(NotesRepositoryTest, CreateTreatsOtherSpellingsAsTaken) {
    put("NOVA NOTA.md", "");
    put("Cafe\u0301.md", "");
    EXPECT_EQ(repo().create("")->fileName, "Nova nota 2.md");
    EXPECT_EQ(repo().create("Café")->fileName, "Café 2.md");
}

// The callable is used in place of the folder listing. It returns the names read before it writes
// "Nova nota.md", so create picks a name the disk now already has. The expected " 2" name, and the
// other program's text surviving, show the final write refuses an existing file.
TEST_F(NotesRepositoryTest, CreateNeverTakesANameMadeMeanwhile) {
    // Another program makes "Nova nota.md" right after the folder was read.
    const NotesRepository racing(dir_, [](const fs::path& folder) {
        auto names = NotesRepository::entryNames(folder);
        std::ofstream(folder / "Nova nota.md") << "de outro programa";
        return names;
    });
    const auto created = racing.create("");
    ASSERT_TRUE(created);
    EXPECT_EQ(created->fileName, "Nova nota 2.md");
    EXPECT_EQ(get("Nova nota.md"), "de outro programa");
}

// The would-be parent is a regular file, so the folders cannot be made. The failure is
// writeFailed, with a message saying the folder does not exist.
TEST_F(NotesRepositoryTest, CreateFailsWhenTheFolderCannotBeMade) {
    put("arquivo", "x");
    const auto created = NotesRepository(dir_ / "arquivo" / "Notas").create("");
    ASSERT_FALSE(created);
    EXPECT_EQ(created.error().kind, NotesError::Kind::writeFailed);
    EXPECT_EQ(created.error().message(), "não consegui salvar (a pasta não existe)");
}

// The file takes the name of the text's first line. Renaming to the name a file already has
// returns that same name, and leaves exactly one entry.
TEST_F(NotesRepositoryTest, RenameFollowsTheTitle) {
    put("Nova nota.md", "");
    EXPECT_EQ(repo().renameToMatchTitle("Nova nota.md", "Lista de compras\nleite"), "Lista de compras.md"s);
    EXPECT_EQ(get("Lista de compras.md"), "");
    EXPECT_EQ(repo().renameToMatchTitle("Lista de compras.md", "Lista de compras\nleite"), "Lista de compras.md"s);
    EXPECT_EQ(entries(), std::vector<std::string>{"Lista de compras.md"});

    // A title with a run of dots now renames too.
    EXPECT_EQ(repo().renameToMatchTitle("Lista de compras.md", "Ideias... novas"), "Ideias. novas.md"s);
}

// No rename happens when the current name is already in the desired title's family. That covers a
// case change, a number suffix, and a " (conflito)" suffix. A blank title also keeps the current
// name.
TEST_F(NotesRepositoryTest, RenameKeepsNamesOfTheSameFamily) {
    put("compras.md", "");
    put("Compras 2.md", "");
    put("x.md", "");
    put("Compras (conflito).md", "");
    EXPECT_EQ(repo().renameToMatchTitle("compras.md", "Compras"), "compras.md"s);
    EXPECT_EQ(repo().renameToMatchTitle("Compras 2.md", "Compras"), "Compras 2.md"s);
    EXPECT_EQ(repo().renameToMatchTitle("x.md", "   \n "), "x.md"s);
    EXPECT_EQ(repo().renameToMatchTitle("Compras (conflito).md", "# Compras"), "Compras (conflito).md"s);
}

// The desired name is taken, so the next number is used. The existing file keeps its contents, and
// the renamed file keeps its own.
TEST_F(NotesRepositoryTest, RenameToATakenNameGetsTheNextNumber) {
    put("Compras.md", "a de antes");
    put("Nova nota.md", "Compras\nleite");
    EXPECT_EQ(repo().renameToMatchTitle("Nova nota.md", "Compras\nleite"), "Compras 2.md"s);
    EXPECT_EQ(get("Compras.md"), "a de antes");
    EXPECT_EQ(get("Compras 2.md"), "Compras\nleite");
}

// "Compras.md" appears after the listing. The rename still avoids it, and the final entries show
// the old name is gone and nothing else was left behind.
TEST_F(NotesRepositoryTest, RenameNeverReplacesAFileMadeJustBefore) {
    put("Nova nota.md", "Compras\nleite");
    const NotesRepository racing(dir_, [](const fs::path& folder) {
        auto names = NotesRepository::entryNames(folder);
        std::ofstream(folder / "Compras.md") << "de outro programa";
        return names;
    });
    EXPECT_EQ(racing.renameToMatchTitle("Nova nota.md", "Compras\nleite"), "Compras 2.md"s);
    EXPECT_EQ(get("Compras.md"), "de outro programa");
    EXPECT_EQ(get("Compras 2.md"), "Compras\nleite");
    EXPECT_EQ(entries(), (std::vector<std::string>{"Compras 2.md", "Compras.md"}));
}

// Save writes the text byte for byte: the "\r\n" is kept and no final newline is added. The file
// keeps its 0640 mode, and the returned stamp equals a fresh stamp() of the file.
TEST_F(NotesRepositoryTest, SaveWritesExactlyTheTextAndKeepsPermissions) {
    put("a.md", "velho");
    ::chmod((dir_ / "a.md").c_str(), 0640);
    const auto saved = repo().save("a.md", "novo\r\nsem final");
    ASSERT_TRUE(saved);
    EXPECT_FALSE(saved->changedOnDisk);
    EXPECT_EQ(get("a.md"), "novo\r\nsem final");
    EXPECT_EQ(fs::status(dir_ / "a.md").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(saved->stamp, repo().stamp("a.md"));
    // A file that vanished is written again.
    fs::remove(dir_ / "a.md");
    EXPECT_TRUE(repo().save("a.md", "de volta"));
    EXPECT_EQ(get("a.md"), "de volta");
    // After the vanished file is rewritten, only "a.md" is present, so no extra files are left in
    // the folder.
    EXPECT_EQ(entries(), std::vector<std::string>{"a.md"});
}

TEST_F(NotesRepositoryTest, SaveFailureNamesTheKindOfFailure) {
    put("a.md", "texto");
    // The folder replaced by a file: the save can't happen, whoever runs it.
    fs::rename(dir_, dir_.string() + ".old");
    // Writing to dir_ itself makes a regular file where the notes folder was.
    std::ofstream(dir_) << "no lugar da pasta";
    const auto saved = NotesRepository(dir_).save("a.md", "novo");
    // The folder is restored before the first ASSERT, which returns early on failure. That way
    // get() and TearDown always see the real folder.
    fs::remove(dir_);
    fs::rename(dir_.string() + ".old", dir_);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), NotesError::writeFailed("a pasta não existe"));
    EXPECT_EQ(get("a.md"), "texto");
}

// Stamp flow: a freshly read stamp is unchanged, and a save made with it moves the stamp on. After
// that, the old stamp counts as changed and the new one does not.
TEST_F(NotesRepositoryTest, TellsWhenTheFileChangedOnDisk) {
    put("a.md", "original");
    const auto opened = repo().read("a.md");
    ASSERT_TRUE(opened);
    EXPECT_FALSE(repo().changedOnDisk("a.md", opened->stamp));

    // Our own save moves the stamp on; it is not a change by someone else.
    const auto saved = repo().save("a.md", "nosso", opened->stamp);
    ASSERT_TRUE(saved);
    ASSERT_FALSE(saved->changedOnDisk);
    EXPECT_FALSE(repo().changedOnDisk("a.md", saved->stamp));
    EXPECT_TRUE(repo().changedOnDisk("a.md", opened->stamp));

    // Another editor rewrites it in place, same size: the date gives it away.
    {
        std::ofstream(dir_ / "a.md", std::ios::binary) << "deles";
        // The first timespec's UTIME_OMIT keeps the access time. The second sets the modification
        // time to 5 whole seconds past the saved stamp's second. For example, a stamp of
        // 12,345,000,000 ns gives 12 + 5 = 17 s. "deles" has the same 5 bytes as "nosso", so only
        // the time differs.
        const timespec times[2] = {{0, UTIME_OMIT}, {saved->stamp.modifiedNanoseconds / 1'000'000'000 + 5, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / "a.md").c_str(), times, 0), 0);
    }
    EXPECT_TRUE(repo().changedOnDisk("a.md", saved->stamp));
    // A save with a stale stamp succeeds as a call but reports changedOnDisk and writes nothing;
    // the other editor's text stays.
    const auto refused = repo().save("a.md", "nosso de novo", saved->stamp);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->changedOnDisk);
    EXPECT_EQ(get("a.md"), "deles");

    // Our version goes to a new file; theirs stays as it is.
    EXPECT_EQ(repo().saveConflictCopy("a.md", "nosso de novo")->fileName, "a (conflito).md");
    EXPECT_EQ(repo().saveConflictCopy("a.md", "outra vez")->fileName, "a (conflito) 2.md");
    EXPECT_EQ(get("a (conflito).md"), "nosso de novo");
    EXPECT_EQ(get("a.md"), "deles");

    // Gone is not changed: the next save makes the file again.
    fs::remove(dir_ / "a.md");
    // A file that is gone no longer counts as changed, so a later save can recreate it.
    EXPECT_FALSE(repo().changedOnDisk("a.md", saved->stamp));
}

// A symlink under the note's name counts as a change. Saves, with or without a stamp, report
// changedOnDisk. Read, rename and remove report notFound. Both the link and its target stay as
// they were.
TEST_F(NotesRepositoryTest, ALinkPutUnderTheNameIsNeverWrittenThrough) {
    put("a.md", "original");
    put("alvo.txt", "não tocar");
    const auto opened = repo().read("a.md");
    fs::remove(dir_ / "a.md");
    fs::create_symlink(dir_ / "alvo.txt", dir_ / "a.md");
    EXPECT_TRUE(repo().changedOnDisk("a.md", opened->stamp));
    EXPECT_TRUE(repo().save("a.md", "novo", opened->stamp)->changedOnDisk);
    EXPECT_TRUE(repo().save("a.md", "novo")->changedOnDisk);
    EXPECT_EQ(repo().read("a.md").error(), NotesError::notFound());
    EXPECT_EQ(repo().renameToMatchTitle("a.md", "Outro").error(), NotesError::notFound());
    EXPECT_EQ(repo().remove("a.md").error(), NotesError::notFound());
    EXPECT_TRUE(fs::is_symlink(dir_ / "a.md"));
    EXPECT_EQ(get("alvo.txt"), "não tocar");
}

TEST_F(NotesRepositoryTest, UnsafeNamesNeverReachTheDisk) {
    fs::create_directories(dir_ / "dentro");
    put("fora.md", "não tocar");
    const NotesRepository inner(dir_ / "dentro");
    // The s suffix keeps the embedded NUL, making "x\0.md" five bytes long; a plain literal would
    // end at "x".
    for (const std::string& name : {"../fora.md"s, ".."s, "a/b.md"s, "x\0.md"s, ""s, ".oculta.md"s, "nota.txt"s}) {
        EXPECT_EQ(inner.read(name).error(), NotesError::unsafeName()) << name;
        EXPECT_EQ(inner.save(name, "x").error(), NotesError::unsafeName()) << name;
        EXPECT_EQ(inner.renameToMatchTitle(name, "Outro").error(), NotesError::unsafeName()) << name;
        EXPECT_EQ(inner.remove(name).error(), NotesError::unsafeName()) << name;
        // Unsafe names get no stamp, just as every other operation refuses them.
        EXPECT_EQ(inner.stamp(name), std::nullopt);
    }
    EXPECT_EQ(get("fora.md"), "não tocar");
    // The inner folder stays empty, so no rejected call created anything.
    EXPECT_TRUE(fs::is_empty(dir_ / "dentro"));
}

// A missing name gives notFound, and a name with ".." gives unsafeName, before any remover runs.
TEST_F(NotesRepositoryTest, RemoveHandsTheFileToTheRemover) {
    put("a.md", "x");
    EXPECT_EQ(repo().remove("sumiu.md").error(), NotesError::notFound());
    EXPECT_EQ(repo().remove("../x.md").error(), NotesError::unsafeName());

    // A remover that returns false turns into writeFailed("apagar"), and the file stays.
    const auto refused = repo().remove("a.md", [](const fs::path&) { return false; });
    EXPECT_EQ(refused.error(), NotesError::writeFailed("apagar"));
    EXPECT_EQ(refused.error().message(), "não consegui salvar (apagar)");
    EXPECT_TRUE(fs::exists(dir_ / "a.md"));

    fs::path given;
    // The remover receives the full path inside the folder, and removePermanently really deletes
    // the file, leaving no entries.
    EXPECT_TRUE(repo().remove("a.md", [&](const fs::path& file) {
        given = file;
        return NotesRepository::removePermanently(file);
    }));
    EXPECT_EQ(given, dir_ / "a.md");
    EXPECT_TRUE(entries().empty());
}

// A missing file gives notFound for both read and rename, with the user-facing message checked.
TEST_F(NotesRepositoryTest, ReadAndRenameOfAMissingFile) {
    EXPECT_EQ(repo().read("sumiu.md").error(), NotesError::notFound());
    EXPECT_EQ(repo().renameToMatchTitle("sumiu.md", "x").error(), NotesError::notFound());
    EXPECT_EQ(repo().read("sumiu.md").error().message(), "a nota não existe mais");
}

TEST_F(NotesRepositoryTest, RecoveryCopiesArePrivateAndNeverReplaceEachOther) {
    // A fixed instant and the "UTC" zone make the time written into the recovery file's name
    // deterministic.
    const Date when = *dateFromSecondsSince1970(1777899845);
    const fs::path folder = dir_ / "dados";
    // The "dados" folder does not exist yet, so writeRecoveryCopy creates it.
    const auto first = NotesRepository::writeRecoveryCopy(folder, "Compras.md", "leite", when, "UTC");
    const auto second = NotesRepository::writeRecoveryCopy(folder, "Compras.md", "pão", when, "UTC");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, folder / "Compras (recuperada 2026-05-04 13-04-05).md");
    // The same name and time twice gives a numbered second file instead of replacing the first.
    EXPECT_EQ(*second, folder / "Compras (recuperada 2026-05-04 13-04-05) 2.md");
    // Recovery files are readable and writable by the owner only, 0600.
    EXPECT_EQ(fs::status(*first).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(*first);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "leite");
}

// Names are in one family when they differ only in case or Unicode normalization, or add one space
// and an optionally signed number, or add " (conflito)" optionally followed by a number. Letters
// after the number, a double space, two signs, a bare sign, a 20-digit number, or a different stem
// all break the family.
TEST(NotesRepositoryFamilyTest, SameStemFamily) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"Compras", "Compras", true},
        {"compras", "Compras", true},
        {"Cafe\u0301", "CAFÉ", true},
        {"Compras 2", "Compras", true},
        {"compras 17", "Compras", true},
        {"Compras -3", "Compras", true},
        {"Compras +3", "Compras", true},
        {"Compras (conflito)", "Compras", true},
        {"Compras (conflito) 2", "Compras", true},
        {"Compras 2a", "Compras", false},
        {"Compras  2", "Compras", false},
        {"Compras +-3", "Compras", false},
        {"Compras -", "Compras", false},
        {"Compras 99999999999999999999", "Compras", false},
        {"Compras (conflito) x", "Compras", false},
        {"Compra", "Compras", false},
        {"Compras 2", "Compras 2", true},
        {"Nova nota", "Lista de compras", false},
    };
    for (const auto& [current, desired, family] : cases) {
        EXPECT_EQ(NotesRepository::sameStemFamily(current, desired), family) << current << " / " << desired;
    }
}

// failureKind gives readable text for known errno values and the errno name for others, as EXDEV
// shows.
TEST(NotesErrorTest, Messages) {
    EXPECT_EQ(NotesError::writeFailed("renomear").message(), "não consegui salvar (renomear)");
    EXPECT_EQ(NotesError::unsafeName().message(), "nome de arquivo inválido");
    EXPECT_EQ(NotesError::notFound().message(), "a nota não existe mais");
    EXPECT_EQ(NotesError::tooLarge().message(), "arquivo grande demais para editar aqui");
    EXPECT_EQ(NotesError::unreadable().message(), "não consegui ler o arquivo (não é UTF-8?)");
    EXPECT_EQ(NotesError::failureKind(ENOSPC), "disco cheio");
    EXPECT_EQ(NotesError::failureKind(EXDEV), "EXDEV");
}

}  // namespace
}  // namespace kelo
