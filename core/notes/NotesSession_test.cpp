/*
 * Drives NotesSession as a UI would, against a real folder that each test gets under the system
 * temp directory. The tests select a note, feed editor text and save by timer request, saveNow,
 * commitCurrent or at quit. Each test then checks both the returned NotesEffects and the bytes on
 * disk. The fixture fills the session's Environment so time is fixed, the trash is a rename into a
 * sibling folder that a test can make fail, and every log line is kept for assertions. Helpers
 * fake outside interference: a rewrite with a later date, or a notes folder swapped for a plain
 * file so saves fail until it is restored.
 */
#include "core/notes/NotesSession.hpp"

#include "core/notes/NoteSaveState.hpp"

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

class NotesSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The pid and the test name make the root distinct per process and per test. remove_all
        // first clears anything left by an earlier run that got the same pid.
        root_ = fs::temp_directory_path() / ("kelo-session-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        dir_ = root_ / "Notas";
        fs::create_directories(dir_);
        // Lixeira sits beside Notas, not inside it, so trashed files never show up in files() or
        // in the session's list.
        fs::create_directories(root_ / "Lixeira");
    }
    void TearDown() override { fs::remove_all(root_); }

    NotesSession::Environment environment() {
        NotesSession::Environment env;
        // now_ is read on every call. By default each save is stamped with the same fixed Date,
        // which the save-time test compares exactly.
        env.now = [this] { return now_; };
        // Stands in for the desktop trash: it moves the file by name into Lixeira and fails when
        // trashWorks_ is false or the rename reports an error.
        env.moveToTrash = [this](const fs::path& file) {
            if (!trashWorks_) return false;
            std::error_code error;
            fs::rename(file, root_ / "Lixeira" / file.filename(), error);
            return !error;
        };
        // Stored as "category: message", the exact form the tests compare with logged_.back().
        env.log = [this](std::string_view category, std::string_view message) {
            logged_.push_back(std::string(category) + ": " + std::string(message));
        };
        return env;
    }
    // Builds the session on dir_ and activates it with the same folder before returning, so
    // notes() already lists the files put there. The folder passed as {path, false, no warning} is
    // what the diagnostic summary reports as "pasta: padrão".
    NotesSession open(NoteSortOrder order = NoteSortOrder::modifiedNewestFirst) {
        NotesSession session(NotesFolder{dir_.string(), false, std::nullopt}, order, environment());
        session.activate(NotesFolder{dir_.string(), false, std::nullopt});
        return session;
    }

    // Binary mode keeps "\n" as one byte, so get() can compare exact contents.
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sorted so that vector comparisons do not depend on directory order.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Another program rewrites the file, its date moved on so the change is plain.
    void rewriteElsewhere(const std::string& name, const std::string& bytes) const {
        put(name, bytes);
        // UTIME_OMIT keeps the access time, while the modification time moves 60 seconds past the
        // wall clock. That makes it differ from what the session saw at select, even if the
        // rewrite lands in the same timestamp tick.
        const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 60, 0}};
        ::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0);
    }
    // Makes every save fail: the folder is replaced by a file.
    void breakFolder() {
        // The real folder is moved aside and a regular file takes its name, so any write under
        // dir_ fails. repairFolder deletes that file and moves the folder back with its notes
        // intact.
        fs::rename(dir_, root_ / "Notas.guardada");
        std::ofstream(dir_) << "não é pasta";
    }
    void repairFolder() {
        fs::remove(dir_);
        fs::rename(root_ / "Notas.guardada", dir_);
    }

    fs::path root_;
    fs::path dir_;
    // A fixed instant given in seconds since 1970, so expected summaries can hold exactly this
    // Date. The dereference assumes the conversion succeeds.
    Date now_ = *dateFromSecondsSince1970(1'800'000'000);
    // The trash lambda reads this on every call, so setting it mid-test makes the next delete
    // fail.
    bool trashWorks_ = true;
    std::vector<std::string> logged_;
};

// Edits only ask the UI to restart the save timer. Nothing is written until a save, and typing
// back the file's own text cancels the timer and reports saved with no write.
TEST_F(NotesSessionTest, EditsWaitForTheTimerAndUndoingWritesNothing) {
    put("a.md", "A\nlinha");
    NotesSession session = open();
    session.select("a.md");
    EXPECT_EQ(session.editorText(), "A\nlinha");
    EXPECT_EQ(session.saveState(), NoteSaveState::idle());

    // Each differing text returns restart. After two edits the file still holds its original
    // bytes.
    EXPECT_EQ(session.editorTextChanged("A\nlinhas").saveTimer, SaveTimerAction::restart);
    EXPECT_EQ(session.saveState(), NoteSaveState::pending());
    EXPECT_EQ(session.editorTextChanged("A\nlinhas!").saveTimer, SaveTimerAction::restart);
    EXPECT_EQ(get("a.md"), "A\nlinha");
    // Back to the file's text: the pending save is dropped.
    EXPECT_EQ(session.editorTextChanged("A\nlinha").saveTimer, SaveTimerAction::cancel);
    // Matching the file again yields saved rather than idle, and the note is no longer dirty.
    EXPECT_EQ(session.saveState(), NoteSaveState::saved());
    EXPECT_FALSE(session.isDirty());
    // The same text again is no edit.
    EXPECT_EQ(session.editorTextChanged("A\nlinha"), NotesEffects{});
}

// a.md is backdated two hours, so b.md leads the newest-first list. After saveNow, a.md must lead,
// with a summary built from its new text and stamped with now_.
TEST_F(NotesSessionTest, ASaveUpdatesTheListWithTheSaveTime) {
    put("a.md", "A");
    put("b.md", "B");
    fs::last_write_time(dir_ / "a.md", fs::file_time_type::clock::now() - std::chrono::hours(2));
    NotesSession session = open();
    ASSERT_EQ(session.notes().front().fileName, "b.md");
    session.select("a.md");
    session.editorTextChanged("A editado\ncom linha");
    // saveNow writes at once and returns cancel so the UI drops any pending timer.
    EXPECT_EQ(session.saveNow().saveTimer, SaveTimerAction::cancel);
    EXPECT_EQ(get("a.md"), "A editado\ncom linha");
    EXPECT_EQ(session.saveState(), NoteSaveState::saved());
    EXPECT_EQ(session.notes().front(),
              (NoteSummary{"a.md", "A editado", "com linha", now_, "A editado\ncom linha"s, false}));
}

// The first newNote creates "Nova nota.md" on disk, selects it and asks to clear the search query.
TEST_F(NotesSessionTest, NewNoteOnceThenOnlyFocus) {
    NotesSession session = open();
    const NotesEffects made = session.newNote();
    EXPECT_TRUE(made.focusEditor);
    EXPECT_TRUE(made.clearQuery);
    EXPECT_EQ(session.selectedFile(), "Nova nota.md");
    EXPECT_EQ(files(), std::vector<std::string>{"Nova nota.md"});
    EXPECT_EQ(session.notes().size(), 1u);

    // While that blank note is selected, a second call creates no file and only asks for focus.
    const NotesEffects again = session.newNote();
    EXPECT_TRUE(again.focusEditor);
    EXPECT_FALSE(again.clearQuery);
    EXPECT_EQ(files(), std::vector<std::string>{"Nova nota.md"});
}

// Leaving a blank note made this session deletes its file outright: Lixeira stays empty and the
// list drops the note.
TEST_F(NotesSessionTest, ABlankNewNoteLeftBehindIsRemovedForGood) {
    put("a.md", "A");
    NotesSession session = open();
    session.newNote();
    session.select("a.md");
    EXPECT_EQ(files(), std::vector<std::string>{"a.md"});
    EXPECT_TRUE(fs::is_empty(root_ / "Lixeira"));
    EXPECT_EQ(session.notes().size(), 1u);
    EXPECT_EQ(session.selectedFile(), "a.md");
}

// On commit, a new note is renamed after its first line. "Compras.md" is taken, so the name
// becomes "Compras 2.md" and the older file keeps its text.
TEST_F(NotesSessionTest, ANewNoteTakesItsTitleAsItsName) {
    put("Compras.md", "Compras\nantiga");
    NotesSession session = open();
    session.newNote();
    session.editorTextChanged("Compras\nleite");
    session.commitCurrent(true);
    EXPECT_EQ(session.selectedFile(), "Compras 2.md");
    EXPECT_EQ(get("Compras 2.md"), "Compras\nleite");
    EXPECT_EQ(get("Compras.md"), "Compras\nantiga");
    // After the rename the note no longer counts as created this session.
    EXPECT_TRUE(session.createdThisSession().empty());

    // Emptied later, it keeps its file: it moved to its title's name.
    session.editorTextChanged("");
    // Committing empty text writes a zero-length file instead of removing it.
    session.commitCurrent(true);
    EXPECT_EQ(files(), (std::vector<std::string>{"Compras 2.md", "Compras.md"}));
    EXPECT_EQ(get("Compras 2.md"), "");
}

// A note that only holds spaces and whose file was already in the folder is not removed on commit,
// and it stays selected.
TEST_F(NotesSessionTest, ANoteFromAnEarlierRunKeepsItsFileWhenEmptied) {
    put("velha.md", "Velha");
    NotesSession session = open();
    session.select("velha.md");
    session.editorTextChanged("  ");
    session.commitCurrent(true);
    EXPECT_EQ(files(), std::vector<std::string>{"velha.md"});
    EXPECT_EQ(session.selectedFile(), "velha.md");
}

// With the folder broken, selecting another note tries to save first. That fails, so the effects
// carry stopped and a banner, the selection, text and dirty flag stay, and the failure is counted
// and logged.
TEST_F(NotesSessionTest, AFailedSaveKeepsTheNoteOpen) {
    put("a.md", "A");
    put("b.md", "B");
    NotesSession session = open();
    session.select("a.md");
    session.editorTextChanged("A\ncom texto novo");
    breakFolder();

    const NotesEffects selected = session.select("b.md");
    EXPECT_TRUE(selected.stopped);
    EXPECT_EQ(selected.banner, "Não consegui salvar esta nota; ela continua aberta.");
    EXPECT_EQ(session.selectedFile(), "a.md");
    EXPECT_EQ(session.editorText(), "A\ncom texto novo");
    EXPECT_TRUE(session.isDirty());
    EXPECT_EQ(session.saveState(), NoteSaveState::failed("não consegui salvar (a pasta não existe)"));
    EXPECT_EQ(session.saveFailures(), 1);
    EXPECT_EQ(logged_.back(), "notas: falha ao salvar: não consegui salvar (a pasta não existe)");

    // newNote and setFolder are refused the same way, and the session keeps dir_ as its folder.
    EXPECT_TRUE(session.newNote().stopped);
    EXPECT_TRUE(session.setFolder(NotesFolder{(root_ / "outra").string(), true, std::nullopt}).stopped);
    EXPECT_EQ(session.folder().path, dir_.string());
    EXPECT_EQ(session.editorText(), "A\ncom texto novo");

    repairFolder();
    EXPECT_FALSE(session.select("b.md").stopped);
    EXPECT_EQ(get("a.md"), "A\ncom texto novo");
    // The count rises from 1 to 3 across the refused newNote and setFolder calls, each of which
    // retried the save. The save that works after repair adds none.
    EXPECT_EQ(session.saveFailures(), 3);
}

// The file is rewritten elsewhere, with a later date, after it was selected. saveNow then leaves
// the outside text in Compras.md and writes the edit to "Compras (conflito).md", which becomes
// selected and is listed as a second note.
TEST_F(NotesSessionTest, AFileChangedElsewhereGetsAConflictCopy) {
    put("Compras.md", "Compras\nleite");
    NotesSession session = open();
    session.select("Compras.md");
    rewriteElsewhere("Compras.md", "Compras\nleite\novos (de outro programa)");
    session.editorTextChanged("Compras\nleite\npão");
    const NotesEffects saved = session.saveNow();
    EXPECT_EQ(saved.banner, "A nota mudou fora do Kelo; sua versão foi salva em Compras (conflito).md.");
    EXPECT_EQ(get("Compras.md"), "Compras\nleite\novos (de outro programa)");
    EXPECT_EQ(get("Compras (conflito).md"), "Compras\nleite\npão");
    EXPECT_EQ(session.selectedFile(), "Compras (conflito).md");
    EXPECT_EQ(session.saveState(), NoteSaveState::saved());
    EXPECT_EQ(session.notes().size(), 2u);

    // Leaving the copy keeps the name the banner gave.
    session.editorTextChanged("Compras\nleite\npão\ncafé");
    // Committing the copy does not rename it after its first line, so no "Compras 2.md" appears.
    session.commitCurrent(true);
    EXPECT_EQ(files(), (std::vector<std::string>{"Compras (conflito).md", "Compras.md"}));
    EXPECT_EQ(get("Compras (conflito).md"), "Compras\nleite\npão\ncafé");
}

// With no local edits, reload takes the outside text. A later save overwrites it with no conflict
// copy.
TEST_F(NotesSessionTest, AnUneditedNoteChangedElsewhereIsReadAgain) {
    put("a.md", "A\nantes");
    NotesSession session = open();
    session.select("a.md");
    rewriteElsewhere("a.md", "A\ndepois");
    session.reload();
    EXPECT_EQ(session.editorText(), "A\ndepois");
    session.editorTextChanged("A\ndepois e mais");
    session.saveNow();
    EXPECT_EQ(get("a.md"), "A\ndepois e mais");
    EXPECT_EQ(files(), std::vector<std::string>{"a.md"});
}

// A file removed while only being viewed is deselected on reload, and the state returns to idle.
TEST_F(NotesSessionTest, AVanishedNoteClosesUnlessItHasEdits) {
    put("a.md", "A");
    put("b.md", "B");
    NotesSession session = open();
    session.select("a.md");
    fs::remove(dir_ / "a.md");
    session.reload();
    EXPECT_EQ(session.selectedFile(), std::nullopt);
    EXPECT_EQ(session.saveState(), NoteSaveState::idle());

    // A removed file with unsaved edits stays selected, and saveNow creates it again.
    session.select("b.md");
    session.editorTextChanged("B editado");
    fs::remove(dir_ / "b.md");
    session.reload();
    EXPECT_EQ(session.selectedFile(), "b.md");
    session.saveNow();
    EXPECT_EQ(get("b.md"), "B editado");
}

// Deleting sends the file to Lixeira as it is on disk, drops the unsaved edit, cancels the timer,
// and clears both the selection and its path.
TEST_F(NotesSessionTest, DeleteGoesToTheTrash) {
    put("a.md", "A");
    NotesSession session = open();
    session.select("a.md");
    EXPECT_EQ(session.selectedFilePath(), dir_ / "a.md");
    session.editorTextChanged("A editado");
    const NotesEffects deleted = session.deleteSelected();
    EXPECT_EQ(deleted.banner, "Nota enviada para a Lixeira.");
    EXPECT_EQ(deleted.saveTimer, SaveTimerAction::cancel);
    EXPECT_EQ(session.selectedFile(), std::nullopt);
    EXPECT_TRUE(session.notes().empty());
    EXPECT_TRUE(fs::is_empty(dir_));
    // One byte is the original "A", not the nine-byte edit.
    EXPECT_EQ(fs::file_size(root_ / "Lixeira" / "a.md"), 1u);  // the unsaved edit was not written
    EXPECT_EQ(session.selectedFilePath(), std::nullopt);
}

// When the trash move fails, the edit stays dirty and the timer restarts, so a later saveNow still
// writes it.
TEST_F(NotesSessionTest, AFailedDeleteKeepsTheEditsAndTheirSave) {
    put("a.md", "A");
    NotesSession session = open();
    session.select("a.md");
    session.editorTextChanged("A editado");
    trashWorks_ = false;
    const NotesEffects deleted = session.deleteSelected();
    EXPECT_EQ(deleted.banner, "Não consegui mandar para a Lixeira. A nota continua na pasta.");
    EXPECT_EQ(deleted.saveTimer, SaveTimerAction::restart);
    EXPECT_EQ(logged_.back(), "notas: falha ao mandar nota para a Lixeira");
    EXPECT_TRUE(session.isDirty());
    session.saveNow();
    EXPECT_EQ(get("a.md"), "A editado");
}

// One byte over two million makes the note read-only with a reason. Edits and commits then return
// empty effects, and the file keeps its size.
TEST_F(NotesSessionTest, ReadOnlyNotesIgnoreEdits) {
    put("grande.md", std::string(2'000'001, 'x'));
    NotesSession session = open();
    session.select("grande.md");
    EXPECT_EQ(session.readOnlyReason(), "arquivo grande demais para editar aqui");
    EXPECT_EQ(session.editorTextChanged("x"), NotesEffects{});
    EXPECT_EQ(session.commitCurrent(true), NotesEffects{});
    EXPECT_EQ(fs::file_size(dir_ / "grande.md"), 2'000'001u);
}

// At quit, when the folder cannot take the save, the text goes to a new file in the given data
// folder. Its name starts with the title and " (recuperada ", only the owner may read or write it,
// and its path is logged.
TEST_F(NotesSessionTest, AtQuitUnsavableTextGoesToARecoveryFile) {
    put("Compras.md", "Compras");
    NotesSession session = open();
    session.select("Compras.md");
    session.editorTextChanged("Compras\nleite");
    breakFolder();
    const auto recovery = session.commitAtQuit(root_ / "dados", "UTC");
    repairFolder();
    ASSERT_TRUE(recovery);
    EXPECT_EQ(recovery->parent_path(), root_ / "dados");
    EXPECT_TRUE(recovery->filename().string().starts_with("Compras (recuperada "));
    EXPECT_EQ(fs::status(*recovery).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(*recovery);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Compras\nleite");
    EXPECT_EQ(logged_.back(), "notas: texto não salvo da nota guardado em " + recovery->string());
}

// When the save works, commitAtQuit returns nothing and names the new note after its "# Ideias"
// heading without the marker. The data folder is never created.
TEST_F(NotesSessionTest, AtQuitASavableNoteIsCommittedAsUsual) {
    NotesSession session = open();
    session.newNote();
    session.editorTextChanged("# Ideias\nx");
    EXPECT_EQ(session.commitAtQuit(root_ / "dados"), std::nullopt);
    EXPECT_EQ(files(), std::vector<std::string>{"Ideias.md"});
    EXPECT_FALSE(fs::exists(root_ / "dados"));
}

// setFolder first saves the pending edit to a.md, then clears the selection and lists only the new
// folder's files.
TEST_F(NotesSessionTest, FolderChangeClearsTheEditor) {
    put("a.md", "A");
    fs::create_directories(root_ / "outra");
    std::ofstream(root_ / "outra" / "b.md") << "B";
    NotesSession session = open();
    session.select("a.md");
    session.editorTextChanged("A\nmais");
    EXPECT_FALSE(session.setFolder(NotesFolder{(root_ / "outra").string(), true, std::nullopt}).stopped);
    EXPECT_EQ(get("a.md"), "A\nmais");
    EXPECT_EQ(session.selectedFile(), std::nullopt);
    ASSERT_EQ(session.notes().size(), 1u);
    EXPECT_EQ(session.notes()[0].fileName, "b.md");
}

// b.md is newer, so it leads by date; under title order a.md leads.
TEST_F(NotesSessionTest, SortOrderAndDiagnostics) {
    put("b.md", "beta");
    put("a.md", "Alfa");
    fs::last_write_time(dir_ / "a.md", fs::file_time_type::clock::now() - std::chrono::hours(2));
    NotesSession session = open();
    EXPECT_EQ(session.notes().front().fileName, "b.md");
    session.setSortOrder(NoteSortOrder::titleAscending);
    EXPECT_EQ(session.notes().front().fileName, "a.md");
    // false and true here show as "não" and "sim" for the monospace font. An active session with
    // no save yet reports "ligado" and "-".
    EXPECT_EQ(session.diagnosticSummary(false), "ligado; notas: 2; pasta: padrão; ordenação: Título (A\u2013Z); "
                                                "fonte monoespaçada: não; salvamento: -; falhas ao salvar: 0");
    session.select("a.md");
    session.editorTextChanged("Alfa!");
    session.saveNow();
    session.deactivate();
    // Reactivating with a warning and then deactivating makes the summary say "desligado", keep
    // the last save state and append the warning.
    session.activate(NotesFolder{dir_.string(), false, "a pasta escolhida não existe mais; usando a padrão"});
    session.deactivate();
    EXPECT_EQ(session.diagnosticSummary(true),
              "desligado; notas: 2; pasta: padrão; ordenação: Título (A\u2013Z); fonte monoespaçada: sim; "
              "salvamento: salvo; falhas ao salvar: 0; aviso: a pasta escolhida não existe mais; usando a padrão");
}

// Idle shows nothing on screen but "-" in summaries. Failed states with different reasons compare
// unequal.
TEST(NoteSaveStateTest, Texts) {
    EXPECT_EQ(NoteSaveState::idle().text(), "");
    EXPECT_EQ(NoteSaveState::idle().summaryText(), "-");
    EXPECT_EQ(NoteSaveState::pending().text(), "salvando…");
    EXPECT_EQ(NoteSaveState::saved().text(), "salvo");
    EXPECT_EQ(NoteSaveState::failed("nome de arquivo inválido").text(), "erro: nome de arquivo inválido");
    EXPECT_NE(NoteSaveState::failed("a"), NoteSaveState::failed("b"));
}

}  // namespace
}  // namespace kelo
