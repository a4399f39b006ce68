/*
 * Tests NotesModel against a real notes folder in a temporary home, a ManualScheduler that only
 * moves when advanced, in-memory defaults and a FakeDesktopFiles. Each test writes notes with
 * put(), builds and activates the model with open(), drives it through its public calls and
 * scheduler_.advance(), then checks the files on disk, the model's getters, signal counts through
 * QSignalSpy, the log lines and the stored settings. breakFolder() and repairFolder() make every
 * write fail and then work again. SetUp points HOME and XDG_DATA_HOME into the temporary folder
 * and TearDown puts them back.
 */
#include "Kelo/notes/NotesModel.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/notes/NotesPreferences.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/DesktopFiles.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <sys/stat.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// A private home: HOME and XDG_DATA_HOME in a temporary folder, so Kelo's data
// folder, the notes and the freedesktop Trash all stay inside it.
class NotesModelTest : public ::testing::Test {
protected:
    // The old values are read before anything is set, so TearDown can restore them; dir_ is
    // dataDirectory (set in open()) plus "Notes", the default folder the model resolves, and it
    // must exist before open() reads it.
    void SetUp() override {
        oldHome_ = qgetenv("HOME");
        oldData_ = qgetenv("XDG_DATA_HOME");
        home_ = fs::path(temp_.path().toStdString()) / "home";
        dataHome_ = home_ / ".local/share";
        fs::create_directories(dataHome_);
        qputenv("HOME", QByteArray::fromStdString(home_.string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome_.string()));
        dir_ = dataHome_ / "Kelo/Notes";
        fs::create_directories(dir_);
    }
    // The model is destroyed first, while HOME and XDG_DATA_HOME still point into the temporary
    // folder.
    void TearDown() override {
        model_.reset();
        qputenv("HOME", oldHome_);
        qputenv("XDG_DATA_HOME", oldData_);
    }

    // The clock and the folder chooser read now_ and chosen_ through `this`, so a test changes
    // them by plain assignment. The fixed zone keeps recovery file names the same on every
    // machine, and every test starts with the folder already read.
    NotesModel& open() {
        NotesModel::Environment env;
        env.scheduler = &scheduler_;
        env.now = [this] { return now_; };
        env.dataDirectory = dataHome_ / "Kelo";
        env.home = home_.string();
        env.files = &files_;
        env.chooseFolder = [this] { return chosen_; };
        env.log = &log_;
        env.timeZoneID = "America/Sao_Paulo";
        model_ = std::make_unique<NotesModel>(defaults_, env);
        model_->activate();
        return *model_;
    }

    // Binary mode writes the bytes exactly as given; get() returns an empty string for a missing
    // file.
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    std::string get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Sorted, so comparisons don't depend on directory order; a missing folder gives an empty
    // list.
    std::vector<std::string> files(const fs::path& dir) const {
        std::vector<std::string> names;
        if (!fs::exists(dir)) return names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every save fails: the folder is replaced by a file (root ignores permission bits).
    void breakFolder() {
        // The real folder is kept aside for repairFolder(), and a regular file takes its path so
        // no note can be opened inside it.
        fs::rename(dir_, dir_.parent_path() / "Notes.guardada");
        std::ofstream(dir_) << "não é pasta";
    }
    void repairFolder() {
        fs::remove(dir_);
        fs::rename(dir_.parent_path() / "Notes.guardada", dir_);
    }
    // In the model's list order, unlike files(), which sorts.
    std::vector<std::string> fileNames() const {
        std::vector<std::string> names;
        for (const auto& note : model_->notes()) names.push_back(note.fileName);
        return names;
    }

    QTemporaryDir temp_;
    QByteArray oldHome_, oldData_;
    fs::path home_, dataHome_, dir_;
    ManualScheduler scheduler_;
    MemoryDefaults defaults_;
    FakeDesktopFiles files_;
    DiagnosticsLog log_{200, 30};
    // Fixed clock; a test moves it 100 s forward so it can check the saved note's date.
    Date now_ = *dateFromSecondsSince1970(1'800'000'000);
    std::optional<std::string> chosen_;
    std::unique_ptr<NotesModel> model_;
};

// Key at 0 s, second key at 0.5 s restarts the wait, at 1.2 s (0.7 s after it) nothing is written,
// and at 1.3 s (0.8 s after it) the write happens.
TEST_F(NotesModelTest, OneWriteEightTenthsOfASecondAfterTheLastKey) {
    put("Compras.md", "Compras\nleite");
    put("Ideias.md", "Ideias");
    NotesModel& model = open();
    model.select("Compras.md");
    QSignalSpy saves(&model, &NotesModel::saveStateChanged);

    model.editorTextChanged("Compras\nleite\nov");
    scheduler_.advance(0.5);
    model.editorTextChanged("Compras\nleite\novos");
    scheduler_.advance(0.7);
    EXPECT_EQ(get("Compras.md"), "Compras\nleite") << "typing steadily writes nothing";
    EXPECT_EQ(model.saveState(), NoteSaveState::pending());
    EXPECT_EQ(model.saveState().text(), "salvando…");
    EXPECT_TRUE(model.savePending());

    // The clock moves before the write, so the row's date must be this new value.
    now_ = *dateFromSecondsSince1970(1'800'000'100);
    scheduler_.advance(0.1);
    EXPECT_EQ(get("Compras.md"), "Compras\nleite\novos");
    EXPECT_EQ(model.saveState(), NoteSaveState::saved());
    EXPECT_FALSE(model.savePending());
    // The second key does not emit again while the save is already pending.
    EXPECT_EQ(saves.count(), 2) << "pending once, saved once";
    EXPECT_EQ(model.notes().front().fileName, "Compras.md") << "the saved note leads the newest-first list";
    EXPECT_EQ(model.notes().front().modified, now_);
    EXPECT_EQ(model.notes().front().preview, "leite ovos");

    // The stale jobs of the earlier keys came due and did nothing more.
    const auto stamp = fs::last_write_time(dir_ / "Compras.md");
    // Any job left in the queue gets to run; an unchanged timestamp shows there was no second
    // write.
    scheduler_.advance(5);
    EXPECT_EQ(fs::last_write_time(dir_ / "Compras.md"), stamp);
}

// Typing back to the saved text cancels the pending save and reports "saved" without touching the
// file.
TEST_F(NotesModelTest, UndoingBackToTheSavedTextWritesNothing) {
    put("Compras.md", "Compras");
    NotesModel& model = open();
    model.select("Compras.md");
    EXPECT_EQ(model.saveState(), NoteSaveState::idle());
    const auto stamp = fs::last_write_time(dir_ / "Compras.md");

    model.editorTextChanged("Comprasx");
    EXPECT_TRUE(model.savePending());
    model.editorTextChanged("Compras");
    EXPECT_EQ(model.saveState(), NoteSaveState::saved());
    EXPECT_EQ(model.saveState().text(), "salvo");
    EXPECT_FALSE(model.savePending());
    scheduler_.advance(2);
    EXPECT_EQ(fs::last_write_time(dir_ / "Compras.md"), stamp);
    EXPECT_EQ(get("Compras.md"), "Compras");
}

// The query "compras" would hide the new note, so newNote() must clear it. A second newNote()
// while the blank one is open makes no second file.
TEST_F(NotesModelTest, ABlankNewNoteIsDiscardedNotTrashed) {
    put("Compras.md", "Compras");
    NotesModel& model = open();
    model.setQuery("compras");
    QSignalSpy focus(&model, &NotesModel::focusRequested);

    model.newNote();
    EXPECT_EQ(model.selectedFile(), "Nova nota.md");
    EXPECT_EQ(get("Nova nota.md"), "");
    EXPECT_EQ(model.query(), "") << "the new note is not hidden by the search";
    EXPECT_EQ(model.focusRequest(), 1);
    model.newNote();
    EXPECT_EQ(model.focusRequest(), 2) << "a blank note is only focused again";
    EXPECT_EQ(files(dir_), (std::vector<std::string>{"Compras.md", "Nova nota.md"}));
    EXPECT_EQ(focus.count(), 2);

    // Leaving the blank note deletes it outright: neither the fake's trash list nor the real Trash
    // folder gets it.
    model.select("Compras.md");
    EXPECT_EQ(files(dir_), (std::vector<std::string>{"Compras.md"}));
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"Compras.md"}));
    EXPECT_TRUE(files_.trashed.empty());
    EXPECT_TRUE(files(dataHome_ / "Trash/files").empty());
}

// "Compras.md" already exists, so the title "Compras" gets the " 2" suffix.
TEST_F(NotesModelTest, ANewNoteTakesItsTitleWhenLeft) {
    put("Compras.md", "Compras antigas");
    NotesModel& model = open();
    model.newNote();
    model.editorTextChanged("# Compras\nleite");
    model.select("Compras.md");
    EXPECT_EQ(files(dir_), (std::vector<std::string>{"Compras 2.md", "Compras.md"}));
    EXPECT_EQ(get("Compras 2.md"), "# Compras\nleite") << "written at once by the commit, before the timer";
    EXPECT_FALSE(model.savePending());
}

TEST_F(NotesModelTest, AFailedSaveKeepsTheNoteOpenWithItsText) {
    put("A.md", "A");
    put("B.md", "B");
    NotesModel& model = open();
    model.select("A.md");
    // Broken after select(), so loading works and only the autosave fails.
    breakFolder();
    model.editorTextChanged("A\neditado");
    scheduler_.advance(0.8);
    ASSERT_EQ(model.saveState().kind, NoteSaveState::Kind::failed);
    EXPECT_EQ(model.saveState().text().rfind("erro: não consegui salvar (", 0), 0u) << model.saveState().text();
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_NE(log_.lines().back().find("falha ao salvar: não consegui salvar ("), std::string::npos);

    // The switch commits A first; that commit fails too, so A stays open.
    model.select("B.md");
    EXPECT_EQ(model.selectedFile(), "A.md") << "switching would drop the text";
    EXPECT_EQ(model.editorText(), "A\neditado");
    EXPECT_EQ(model.banner(), "Não consegui salvar esta nota; ela continua aberta.");
    // At 3.9 s the banner is still shown and at 4.1 s it is gone.
    scheduler_.advance(3.9);
    EXPECT_TRUE(model.banner());
    scheduler_.advance(0.2);
    EXPECT_FALSE(model.banner()) << "gone 4 s after it was shown";

    repairFolder();
    model.editorTextChanged("A\neditado de novo");
    scheduler_.advance(0.8);
    EXPECT_EQ(model.saveState(), NoteSaveState::saved());
    EXPECT_EQ(get("A.md"), "A\neditado de novo");
    model.select("B.md");
    EXPECT_EQ(model.selectedFile(), "B.md");
    EXPECT_EQ(model.diagnosticSummary(),
              "ligado; notas: 2; pasta: padrão; ordenação: Mais recentes; fonte monoespaçada: não; salvamento: -; "
              "falhas ao salvar: 2")
        << "the autosave and the commit before switching";
}

// The folder breaks after the edit, so the commit at quit itself fails and the pending autosave is
// dropped.
TEST_F(NotesModelTest, AtQuitUnsavableTextGoesToAPrivateRecoveryFile) {
    put("A.md", "A");
    NotesModel& model = open();
    model.select("A.md");
    model.editorTextChanged("A\nnão perca isto");
    breakFolder();
    model.commitAtQuit();
    EXPECT_FALSE(model.savePending());
    std::vector<fs::path> recovered;
    // breakFolder() leaves a regular file named "Notes" here, so it is skipped.
    for (const auto& entry : fs::directory_iterator(dataHome_ / "Kelo")) {
        if (entry.is_regular_file() && entry.path().filename() != "Notes") recovered.push_back(entry.path());
    }
    ASSERT_EQ(recovered.size(), 1u);
    std::ifstream in(recovered[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "A\nnão perca isto");
    // Only the owner may read and write the recovery file.
    EXPECT_EQ(fs::status(recovered[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(log_.lines().back().find(recovered[0].string()), std::string::npos) << "the log says where";
}

TEST_F(NotesModelTest, AFileChangedElsewhereGetsAConflictCopy) {
    put("Plano.md", "Plano\nv1");
    NotesModel& model = open();
    model.select("Plano.md");
    QSignalSpy selection(&model, &NotesModel::selectionChanged);
    // Another program saves its own version meanwhile.
    put("Plano.md", "Plano\nversão de outro programa");
    // Access time is left as it is and the modification time is set 60 s ahead, so the model sees
    // a change even within the same second.
    const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 60, 0}};
    ::utimensat(AT_FDCWD, (dir_ / "Plano.md").c_str(), times, 0);

    model.editorTextChanged("Plano\nminha versão");
    scheduler_.advance(0.8);
    EXPECT_EQ(get("Plano.md"), "Plano\nversão de outro programa") << "their file stays as it is";
    EXPECT_EQ(get("Plano (conflito).md"), "Plano\nminha versão");
    EXPECT_EQ(model.selectedFile(), "Plano (conflito).md");
    EXPECT_EQ(model.editorText(), "Plano\nminha versão");
    EXPECT_EQ(model.banner(), "A nota mudou fora do Kelo; sua versão foi salva em Plano (conflito).md.");
    EXPECT_EQ(selection.count(), 1);
    EXPECT_EQ(fileNames().size(), 2u);
}

TEST_F(NotesModelTest, DeleteGoesToThePrivateTrash) {
    put("Velha.md", "Velha\ntexto");
    put("Outra.md", "Outra");
    // The real freedesktop Trash under XDG_DATA_HOME takes the fake's trash calls.
    FreedesktopFiles desktop(nullptr, [](const QUrl&) { return false; });
    files_.trash = [&desktop](const fs::path& file) { return desktop.moveToTrash(file); };
    NotesModel& model = open();
    model.select("Velha.md");
    model.editorTextChanged("Velha\ntexto não salvo");
    model.deleteSelected();
    EXPECT_FALSE(model.selectedFile());
    EXPECT_EQ(model.editorText(), "");
    EXPECT_EQ(model.banner(), "Nota enviada para a Lixeira.");
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"Outra.md"}));
    EXPECT_EQ(files(dir_), (std::vector<std::string>{"Outra.md"}));
    EXPECT_EQ(files(dataHome_ / "Trash/files"), (std::vector<std::string>{"Velha.md"}));
    std::ifstream trashed(dataHome_ / "Trash/files/Velha.md");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(trashed), {}), "Velha\ntexto") << "the edit was abandoned";
    // Past the 0.8 s delay: the unsaved edit's save was cancelled by the delete.
    scheduler_.advance(1);
    EXPECT_EQ(files(dir_), (std::vector<std::string>{"Outra.md"})) << "no save brings it back";
    // 1 s plus 3.1 s puts the banner more than 4 s old.
    scheduler_.advance(3.1);
    EXPECT_FALSE(model.banner());
}

TEST_F(NotesModelTest, AFailedTrashKeepsTheNoteAndItsEdits) {
    put("Fica.md", "Fica");
    // With the trash failing, the note stays and its pending save still runs.
    files_.trashSucceeds = false;
    NotesModel& model = open();
    model.select("Fica.md");
    model.editorTextChanged("Fica\nmais");
    model.deleteSelected();
    EXPECT_EQ(model.selectedFile(), "Fica.md");
    EXPECT_EQ(model.banner(), "Não consegui mandar para a Lixeira. A nota continua na pasta.");
    EXPECT_TRUE(model.savePending()) << "the edits are still saved";
    scheduler_.advance(0.8);
    EXPECT_EQ(get("Fica.md"), "Fica\nmais");
}

TEST_F(NotesModelTest, SettingsAreStoredAndReadBack) {
    put("b.md", "beta");
    put("A.md", "alfa");
    NotesModel& model = open();
    QSignalSpy notes(&model, &NotesModel::notesChanged);
    // One setSortOrder() stores the order's name and reorders the list with a single notesChanged.
    model.setSortOrder(NoteSortOrder::titleAscending);
    EXPECT_EQ(defaults_.string(NotesPreferences::sortKey), "titleAscending");
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"A.md", "b.md"}));
    EXPECT_EQ(notes.count(), 1);
    model.setMonospaced(true);
    EXPECT_TRUE(defaults_.boolValue(NotesPreferences::monospacedKey));

    // A chosen folder under "~"; switching commits in the old one.
    fs::create_directories(home_ / "Notas");
    std::ofstream(home_ / "Notas/Lá.md") << "Lá";
    model.select("A.md");
    // Line one "alfa" is the title, so leaving for the new folder renames A.md to alfa.md.
    model.editorTextChanged("alfa\nmais");
    chosen_ = "~/Notas";
    model.chooseFolderWithPanel();
    EXPECT_EQ(get("alfa.md"), "alfa\nmais") << "saved and named after its title in the old folder";
    // The choice is stored as typed, with "~", while folder() holds the full path marked custom.
    EXPECT_EQ(defaults_.string(NotesPreferences::folderKey), "~/Notas");
    EXPECT_EQ(model.folder(), (NotesFolder{(home_ / "Notas").string(), true, std::nullopt}));
    EXPECT_EQ(model.folderDisplay(), "~/Notas");
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"Lá.md"}));
    EXPECT_FALSE(model.selectedFile());

    // A new model reads all three back.
    model_.reset();
    NotesModel& again = open();
    EXPECT_EQ(again.sortOrder(), NoteSortOrder::titleAscending);
    EXPECT_TRUE(again.monospaced());
    EXPECT_EQ(again.folderDisplay(), "~/Notas");

    // The chosen folder went away: the default one, with the warning, the choice kept.
    fs::remove_all(home_ / "Notas");
    // Activating again resolves the stored choice once more: with its folder gone, the default
    // folder is used and the stored choice stays. It now holds b.md and alfa.md.
    again.activate();
    EXPECT_EQ(again.folder().path, dir_.string());
    EXPECT_EQ(defaults_.string(NotesPreferences::folderKey), "~/Notas");
    EXPECT_EQ(again.diagnosticSummary(),
              "ligado; notas: 2; pasta: padrão; ordenação: Título (A–Z); fonte monoespaçada: sim; salvamento: -; "
              "falhas ao salvar: 0; aviso: a pasta escolhida não existe mais; usando a padrão");
    // Going back to the default removes the stored key instead of storing an empty path.
    again.setFolder(std::nullopt);
    EXPECT_FALSE(defaults_.contains(NotesPreferences::folderKey));
    again.deactivate();
    EXPECT_FALSE(again.isActive());
}

TEST_F(NotesModelTest, AFolderChangeThatCannotSaveStoresNothing) {
    put("A.md", "A");
    fs::create_directories(home_ / "Outra");
    NotesModel& model = open();
    model.select("A.md");
    model.editorTextChanged("A\nnovo");
    breakFolder();
    // The commit before switching fails, so nothing is stored and the folder, the text and the
    // open note stay.
    model.setFolder((home_ / "Outra").string());
    EXPECT_FALSE(defaults_.contains(NotesPreferences::folderKey));
    EXPECT_EQ(model.folder().path, dir_.string());
    EXPECT_EQ(model.editorText(), "A\nnovo");
    EXPECT_EQ(model.banner(), "Não consegui salvar esta nota; ela continua aberta.");
}

TEST_F(NotesModelTest, TheFileManagerIsAskedAndNothingElse) {
    put("Nota.md", "Nota");
    NotesModel& model = open();
    // With nothing selected, reveal does nothing.
    model.revealSelectedInFinder();
    EXPECT_TRUE(files_.revealed.empty()) << "nothing selected";
    model.select("Nota.md");
    model.revealSelectedInFinder();
    EXPECT_EQ(files_.revealed, (std::vector<fs::path>{dir_ / "Nota.md"}));

    fs::remove_all(dir_);
    model.openFolderInFinder();
    EXPECT_TRUE(fs::is_directory(dir_)) << "made before it is opened";
    EXPECT_EQ(files_.opened, (std::vector<fs::path>{dir_}));

    fs::remove_all(dir_);
    // A file in the folder's place makes creating it fail: nothing new is opened and a banner is
    // shown.
    std::ofstream(dir_) << "um arquivo no lugar da pasta";
    model.openFolderInFinder();
    EXPECT_EQ(files_.opened.size(), 1u);
    EXPECT_EQ(model.banner(), "Não consegui criar a pasta das notas.");

    // An empty optional from the chooser counts as cancelled and stores nothing.
    chosen_.reset();
    model.chooseFolderWithPanel();  // cancelled
    EXPECT_FALSE(defaults_.contains(NotesPreferences::folderKey));
}

TEST_F(NotesModelTest, PendingTimersDoNothingOnceTheModelIsGone) {
    put("A.md", "A");
    NotesModel& model = open();
    model.select("A.md");
    model.editorTextChanged("A\nB");
    // The switch writes A at once; "x" then leaves an autosave pending for the new note.
    model.newNote();  // commits A, makes a note
    model.editorTextChanged("x");
    model_.reset();
    // The pending job comes due only after the model is destroyed and must write nothing.
    scheduler_.advance(10);
    EXPECT_EQ(get("A.md"), "A\nB");
    EXPECT_EQ(get("Nova nota.md"), "") << "the unsaved key of a model that is gone is not written";
}

}  // namespace
}  // namespace kelo
