#pragma once

#include "core/notes/NoteSaveState.hpp"
#include "core/notes/NotesFolder.hpp"
#include "core/notes/NoteSortOrder.hpp"
#include "core/notes/NotesRepository.hpp"
#include "core/notes/NoteSummary.hpp"
#include "core/support/Date.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What the owner of the autosave timer does after an operation.
enum class SaveTimerAction {
    keep,  // leave it as it is
    restart,  // (re)start the autosaveDelay wait, then call saveNow()
    cancel,  // drop a pending save
};

// What an operation asks of the interface around the session.
struct NotesEffects {
    SaveTimerAction saveTimer = SaveTimerAction::keep;
    // A banner to show for NotesMessages::bannerSeconds.
    std::optional<std::string> banner;
    // The editor should take the keyboard.
    bool focusEditor = false;
    // The search box should be emptied (a new note must not be hidden by it).
    bool clearQuery = false;
    // The operation stopped early because the open note could not be saved;
    // the note stays open with its text.
    bool stopped = false;

    bool operator==(const NotesEffects&) const = default;
};

// The notes of one folder and the open note, with every rule of the notes
// model that needs no timer, settings store or desktop service: loading,
// autosave decisions, saving (to a conflict copy when another program changed
// the file), renaming after the title, discarding blank new notes, deleting
// through a remover, and the diagnostics line. A fresh NotesRepository is made
// for the current folder before each file operation. Main thread only.
class NotesSession {
public:
    // The wait after the last edit before a save.
    static constexpr double autosaveDelay = 0.8;

    struct Environment {
        DateClock now = currentDate;
        // Moves a note's file to the Trash for the user's delete; false when it could not.
        NotesRepository::Remover moveToTrash;
        // Writes one line to the diagnostics log.
        std::function<void(std::string_view category, std::string_view message)> log;
    };

    NotesSession(NotesFolder folder, NoteSortOrder sortOrder, Environment environment);

    // The folder's notes, sorted by sortOrder().
    const std::vector<NoteSummary>& notes() const { return notes_; }
    const std::optional<std::string>& selectedFile() const { return selectedFile_; }
    const std::string& editorText() const { return editorText_; }
    const std::string& lastSavedText() const { return lastSavedText_; }
    bool isDirty() const { return dirty_; }
    const NoteSaveState& saveState() const { return saveState_; }
    // Present while the open note can't be edited here, with why.
    const std::optional<std::string>& readOnlyReason() const { return readOnlyReason_; }
    const NotesFolder& folder() const { return folder_; }
    NoteSortOrder sortOrder() const { return sortOrder_; }
    bool isActive() const { return isActive_; }
    // Files made by newNote() in this run that still have their first name.
    const std::set<std::string>& createdThisSession() const { return createdThisSession_; }
    int saveFailures() const { return saveFailures_; }
    // The open note's file as last read or written.
    const std::optional<NoteFileStamp>& openStamp() const { return stamp_; }
    NotesRepository repository() const { return NotesRepository(folder_.path); }
    // The open note's file, for revealing it in the file manager; none without
    // a selection or when the name is not a safe one.
    std::optional<std::filesystem::path> selectedFilePath() const;

    // The module is switched on: use `folder` and read the list.
    void activate(NotesFolder folder);
    // The module is switched off: commit with rename, then inactive.
    NotesEffects deactivate();
    // Reads the list again. A selected note that vanished is closed unless it
    // has unsaved text; an unedited open note that another program changed is
    // read again.
    void reload();
    // Opens another note after committing the open one; stops (the open note
    // stays) when that one can't be saved.
    NotesEffects select(const std::string& fileName);
    // Every change in the editor.
    NotesEffects editorTextChanged(const std::string& text);
    // The autosave: writes the open note when it has unsaved text.
    NotesEffects saveNow();
    // Leaves the open note in its final state on disk: saved, renamed after
    // its title (with `rename`), or removed when it is a blank note made in
    // this run.
    NotesEffects commitCurrent(bool rename);
    // Makes "Nova nota.md" (or the next free name) and opens it; a blank open
    // note is only focused.
    NotesEffects newNote();
    // Hands the open note to moveToTrash. On failure the note and its unsaved
    // text stay, and the save is scheduled again.
    NotesEffects deleteSelected();
    // Uses `folder` after committing the open note in the old one; stops when
    // that note can't be saved (store the choice only when not stopped).
    NotesEffects setFolder(NotesFolder folder);
    void setSortOrder(NoteSortOrder order);

    // The last commit at quit. When the open note's text can't be saved it is
    // written to a private recovery file in `recoveryFolder`, and the log says
    // where. Gives that file's path.
    std::optional<std::filesystem::path> commitAtQuit(const std::filesystem::path& recoveryFolder,
                                                      std::string_view timeZoneID = "");

    // "ligado; notas: 3; pasta: padrão; ordenação: Mais recentes; fonte
    // monoespaçada: não; salvamento: salvo; falhas ao salvar: 0".
    std::string diagnosticSummary(bool monospaced) const;

private:
    void log(std::string_view message) const;
    void refreshList();
    void resort();
    void clearEditor();
    void load(const std::string& fileName);
    bool save(NotesEffects& effects);
    bool commit(bool rename, NotesEffects& effects);
    void updateSummary(const std::string& fileName, const std::string& text);
    void forget(const std::string& fileName);

    Environment env_;
    NotesFolder folder_;
    NoteSortOrder sortOrder_;
    std::vector<NoteSummary> notes_;
    std::optional<std::string> selectedFile_;
    std::string editorText_;
    std::string lastSavedText_;
    bool dirty_ = false;
    NoteSaveState saveState_;
    std::optional<std::string> readOnlyReason_;
    std::optional<NoteFileStamp> stamp_;
    bool isActive_ = false;
    std::set<std::string> createdThisSession_;
    int saveFailures_ = 0;
};

}  // namespace kelo
