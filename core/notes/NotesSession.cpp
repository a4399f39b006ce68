/*
 * Holds the open note's editing state for one notes folder and decides when its file is read,
 * saved, renamed, discarded or trashed. Each public action returns NotesEffects for the caller to
 * apply: timer action, banner, focus, query clearing. Every file operation uses a NotesRepository
 * built afresh from folder_.path. The open note lives in selectedFile_, editorText_,
 * lastSavedText_, dirty_, stamp_ and readOnlyReason_. commit() saves, then removes a blank note
 * made this session or renames the file after its title. select, newNote, setFolder, deactivate
 * and commitAtQuit run it before moving away.
 */
#include "core/notes/NotesSession.hpp"

#include "core/notes/NoteFileName.hpp"
#include "core/notes/NotesMessages.hpp"
#include "core/notes/NoteSorting.hpp"
#include "core/notes/NoteTitle.hpp"
#include "core/text/Whitespace.hpp"

#include <algorithm>

namespace kelo {

namespace {

// Counts whitespace and newlines as blank; this decides whether a note has any content at all.
bool isBlank(std::string_view text) {
    return text::isBlank(text, text::WhitespaceSet::whitespacesAndNewlines);
}

}  // namespace

NotesSession::NotesSession(NotesFolder folder, NoteSortOrder sortOrder, Environment environment)
    : env_(std::move(environment)),
      folder_(std::move(folder)),
      sortOrder_(sortOrder) {
    // A default clock is needed because updateSummary and commitAtQuit call env_.now() without
    // checking it.
    if (!env_.now) env_.now = currentDate;
}

void NotesSession::log(std::string_view message) const {
    // Logging is optional; with no log function this does nothing.
    if (env_.log) env_.log(NotesMessages::logCategory, message);
}

void NotesSession::refreshList() {
    // Reads every note from disk again, then sorts; resort() below only reorders what is already
    // in memory.
    notes_ = NoteSorting::sorted(repository().list(), sortOrder_);
}

void NotesSession::resort() {
    notes_ = NoteSorting::sorted(std::move(notes_), sortOrder_);
}

// With selectedFile_ empty, editorTextChanged, save and commit all return early until another note
// is selected.
void NotesSession::clearEditor() {
    selectedFile_.reset();
    editorText_.clear();
    lastSavedText_.clear();
    dirty_ = false;
    readOnlyReason_.reset();
    saveState_ = NoteSaveState::idle();
    stamp_.reset();
}

void NotesSession::forget(const std::string& fileName) {
    std::erase_if(notes_, [&](const NoteSummary& note) { return note.fileName == fileName; });
}

// On success, editor text and last-saved text both equal the file. The stamp is kept for later
// change checks. On failure the note stays selected but read-only, with the error's message and no
// stamp. Edits are then ignored, and reload never rereads it.
void NotesSession::load(const std::string& fileName) {
    auto content = repository().read(fileName);
    if (content) {
        editorText_ = content->text;
        // Moving happens only after editorText_ has taken its copy.
        lastSavedText_ = std::move(content->text);
        readOnlyReason_.reset();
        stamp_ = content->stamp;
    } else {
        editorText_.clear();
        lastSavedText_.clear();
        readOnlyReason_ = content.error().message();
        stamp_.reset();
    }
    dirty_ = false;
    saveState_ = NoteSaveState::idle();
}

std::optional<std::filesystem::path> NotesSession::selectedFilePath() const {
    // The name is checked again because select() accepts any string.
    if (!selectedFile_ || !NoteFileName::isSafe(*selectedFile_)) return std::nullopt;
    return std::filesystem::path(folder_.path) / *selectedFile_;
}

void NotesSession::activate(NotesFolder folder) {
    isActive_ = true;
    folder_ = std::move(folder);
    reload();
}

NotesEffects NotesSession::deactivate() {
    NotesEffects effects;
    // The commit's result is not checked, so the module switches off even when the save failed;
    // saveState_ and saveFailures_ record the failure.
    commit(true, effects);
    isActive_ = false;
    return effects;
}

void NotesSession::reload() {
    refreshList();
    // A note with unsaved edits stays open even if its file vanished; the next save writes it
    // again.
    if (!selectedFile_ || dirty_) return;
    const bool listed = std::any_of(notes_.begin(), notes_.end(),
                                    [&](const NoteSummary& note) { return note.fileName == *selectedFile_; });
    if (!listed) {
        clearEditor();
        return;
    }
    // Another program saved the open note while it had no edits here: show its text.
    if (!readOnlyReason_ && stamp_ && repository().changedOnDisk(*selectedFile_, *stamp_)) load(*selectedFile_);
}

NotesEffects NotesSession::select(const std::string& fileName) {
    NotesEffects effects;
    // Selecting the open note again must not save or rename it in the middle of an edit.
    if (selectedFile_ == fileName) return effects;
    if (!commit(true, effects)) {
        effects.banner = std::string(NotesMessages::saveFailedKeptOpen);
        effects.stopped = true;
        return effects;
    }
    // The note is selected before load, so a failed read still leaves it open, read-only, showing
    // the reason.
    selectedFile_ = fileName;
    load(fileName);
    return effects;
}

NotesEffects NotesSession::editorTextChanged(const std::string& text) {
    NotesEffects effects;
    // Changes are ignored with no note open, on a read-only note, or when the text matches what
    // the editor already holds.
    if (!selectedFile_ || readOnlyReason_ || text == editorText_) return effects;
    editorText_ = text;
    // For example, with the file holding "a", typing "ab" marks the note dirty and restarts the
    // timer. Deleting back to "a" clears dirty and cancels the timer.
    if (text == lastSavedText_) {
        // Undone back to the file's text: nothing to write.
        dirty_ = false;
        saveState_ = NoteSaveState::saved();
        effects.saveTimer = SaveTimerAction::cancel;
    } else {
        dirty_ = true;
        saveState_ = NoteSaveState::pending();
        effects.saveTimer = SaveTimerAction::restart;
    }
    return effects;
}

NotesEffects NotesSession::saveNow() {
    NotesEffects effects;
    save(effects);
    return effects;
}

bool NotesSession::save(NotesEffects& effects) {
    // The timer is always cancelled: either the save happens now, or there is nothing to save.
    // After a failure, only the next edit restarts it.
    effects.saveTimer = SaveTimerAction::cancel;
    // Having nothing to save counts as success, so commit carries on.
    if (!dirty_ || !selectedFile_) return true;
    const NotesRepository repo = repository();
    // Every failure path counts the failure, shows its message in saveState_, logs it, and returns
    // false so callers keep the note open.
    auto failed = [&](const NotesError& error) {
        ++saveFailures_;
        saveState_ = NoteSaveState::failed(error.message());
        log(std::string(NotesMessages::saveFailedLogPrefix) + error.message());
        return false;
    };
    // Passing stamp_ lets the repository refuse to write over a file another program changed since
    // it was read.
    auto saved = repo.save(*selectedFile_, editorText_, stamp_);
    if (!saved) return failed(saved.error());
    if (saved->changedOnDisk) {
        // Another program's version stays as it is; ours goes to a new file,
        // which becomes the open note.
        auto copy = repo.saveConflictCopy(*selectedFile_, editorText_);
        if (!copy) return failed(copy.error());
        // The original name now holds the other program's text, so it must no longer be treated as
        // a blank note of this session that commit may delete.
        createdThisSession_.erase(*selectedFile_);
        selectedFile_ = copy->fileName;
        stamp_ = copy->stamp;
        lastSavedText_ = editorText_;
        dirty_ = false;
        saveState_ = NoteSaveState::saved();
        effects.banner = NotesMessages::changedOnDisk(copy->fileName);
        // A new file appeared on disk, so the whole list is read again instead of updating one
        // summary.
        refreshList();
        return true;
    }
    stamp_ = saved->stamp;
    lastSavedText_ = editorText_;
    dirty_ = false;
    saveState_ = NoteSaveState::saved();
    // Only the in-memory summary changes; the folder is not listed again after an ordinary save.
    updateSummary(*selectedFile_, editorText_);
    return true;
}

void NotesSession::updateSummary(const std::string& fileName, const std::string& text) {
    auto it =
        std::find_if(notes_.begin(), notes_.end(), [&](const NoteSummary& note) { return note.fileName == fileName; });
    // A note missing from the list, such as one whose file was recreated, is not added until the
    // next refresh.
    if (it == notes_.end()) return;
    *it = NoteSummary{fileName, NoteTitle::derive(text), NoteTitle::preview(text), env_.now(), text, false};
    resort();
}

bool NotesSession::commit(bool rename, NotesEffects& effects) {
    // A read-only note has nothing to commit, so this succeeds without touching the disk.
    if (!selectedFile_ || readOnlyReason_) return true;
    if (!save(effects)) return false;
    const std::string current = *selectedFile_;
    if (isBlank(editorText_) && createdThisSession_.contains(current)) {
        // A note made in this run and left blank leaves no file behind (not even in the Trash).
        if (!repository().remove(current)) return true;
        createdThisSession_.erase(current);
        forget(current);
        clearEditor();
        return true;
    }
    if (!rename) return true;
    auto renamed = repository().renameToMatchTitle(current, editorText_);
    // A failed rename is only logged; the text is already saved, so the commit still succeeds.
    if (!renamed) {
        log(NotesMessages::renameFailedLog);
        return true;
    }
    // Once renamed, the file is no longer a discardable new note. selectedFile_ is updated before
    // reload, so reload finds it listed and keeps it open.
    if (*renamed != current) {
        createdThisSession_.erase(current);
        selectedFile_ = *renamed;
        reload();
    }
    return true;
}

NotesEffects NotesSession::commitCurrent(bool rename) {
    NotesEffects effects;
    commit(rename, effects);
    return effects;
}

NotesEffects NotesSession::newNote() {
    NotesEffects effects;
    // When the open note is already blank, it is focused instead of making a second empty file.
    if (selectedFile_ && !readOnlyReason_ && isBlank(editorText_)) {
        effects.focusEditor = true;
        return effects;
    }
    if (!commit(true, effects)) {
        effects.banner = std::string(NotesMessages::saveFailedKeptOpen);
        effects.stopped = true;
        return effects;
    }
    // The query is cleared even if create then fails.
    effects.clearQuery = true;
    auto created = repository().create("");
    if (!created) {
        effects.banner = std::string(NotesMessages::createFailed);
        log(NotesMessages::createFailedLog);
        return effects;
    }
    // Recorded so the note can be removed by commit if it is left blank.
    createdThisSession_.insert(created->fileName);
    // Reading the list before selecting makes the new file appear in notes_.
    reload();
    selectedFile_ = created->fileName;
    load(created->fileName);
    effects.focusEditor = true;
    return effects;
}

NotesEffects NotesSession::deleteSelected() {
    NotesEffects effects;
    if (!selectedFile_) return effects;
    // The pending save is cancelled first; a late save could otherwise write the file again after
    // it was trashed.
    effects.saveTimer = SaveTimerAction::cancel;
    const std::string current = *selectedFile_;
    auto removed = repository().remove(current, env_.moveToTrash);
    if (!removed) {
        effects.banner = std::string(NotesMessages::trashFailed);
        log(NotesMessages::trashFailedLog);
        // The edits stay, and so does their save.
        if (dirty_) effects.saveTimer = SaveTimerAction::restart;
        return effects;
    }
    createdThisSession_.erase(current);
    forget(current);
    clearEditor();
    effects.banner = std::string(NotesMessages::trashed);
    return effects;
}

NotesEffects NotesSession::setFolder(NotesFolder folder) {
    NotesEffects effects;
    if (!commit(true, effects)) {
        effects.banner = std::string(NotesMessages::saveFailedKeptOpen);
        effects.stopped = true;
        return effects;
    }
    // The editor is cleared before reload, so reload does not look for the old note in the new
    // folder.
    folder_ = std::move(folder);
    clearEditor();
    reload();
    return effects;
}

void NotesSession::setSortOrder(NoteSortOrder order) {
    sortOrder_ = order;
    resort();
}

std::optional<std::filesystem::path> NotesSession::commitAtQuit(const std::filesystem::path& recoveryFolder,
                                                                std::string_view timeZoneID) {
    NotesEffects effects;
    // Only a failed commit reaches the recovery path, and it still needs a selected note with
    // unsaved text; the only commit failure comes from save, which leaves dirty_ set.
    if (commit(true, effects) || !selectedFile_ || !dirty_) return std::nullopt;
    auto written =
        NotesRepository::writeRecoveryCopy(recoveryFolder, *selectedFile_, editorText_, env_.now(), timeZoneID);
    if (!written) {
        log(NotesMessages::recoveryFailedLog(written.error().message()));
        return std::nullopt;
    }
    log(NotesMessages::recoveryWrittenLog(written->string()));
    return *written;
}

std::string NotesSession::diagnosticSummary(bool monospaced) const {
    // Fields are joined with "; " in a fixed order, and the folder's note is appended only when it
    // has one.
    std::string line = isActive_ ? "ligado" : "desligado";
    line += "; notas: " + std::to_string(notes_.size());
    line += std::string("; pasta: ") + (folder_.isCustom ? "escolhida" : "padrão");
    line += "; ordenação: " + std::string(label(sortOrder_));
    line += std::string("; fonte monoespaçada: ") + (monospaced ? "sim" : "não");
    line += "; salvamento: " + saveState_.summaryText();
    line += "; falhas ao salvar: " + std::to_string(saveFailures_);
    if (folder_.note) line += "; aviso: " + *folder_.note;
    return line;
}

}  // namespace kelo
