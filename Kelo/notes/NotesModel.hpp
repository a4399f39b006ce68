#pragma once

#include "core/notes/NoteSaveState.hpp"
#include "core/notes/NoteSearch.hpp"
#include "core/notes/NotesFolder.hpp"
#include "core/notes/NoteSortOrder.hpp"
#include "core/notes/NotesSession.hpp"
#include "core/notes/NoteSummary.hpp"
#include "core/support/Date.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

class Defaults;
class DesktopFiles;
class DiagnosticsLog;
class Scheduler;

// The notes of the Notes tab and of the notes settings: the folder, the sorted
// list, the open note with its autosave 0.8 s after the last change, banners
// that go away after 4 s, the search text and the editor font. The rules are
// NotesSession's; this adds the timers, the three settings and the desktop's
// Trash, file manager and folder chooser. One per process, made by the
// application; every tab view shows this one. Main thread only.
class NotesModel final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Runs the autosave and the banner's end; required.
        Scheduler* scheduler = nullptr;
        DateClock now = currentDate;
        // Kelo's data folder: the default notes folder is "Notes" in it, and a
        // note that can't be saved at quit is kept there.
        std::filesystem::path dataDirectory;
        // The home folder, for "~" in a chosen folder and in folderDisplay().
        std::string home;
        std::function<bool(const std::string&)> directoryExists;
        // The Trash, revealing a note and opening the folder; required.
        DesktopFiles* files = nullptr;
        // Asks the user for a folder; empty: a folder dialog.
        std::function<std::optional<std::string>()> chooseFolder;
        // The diagnostics log (category "notas"); may be null.
        DiagnosticsLog* log = nullptr;
        // The zone of recovery file names; empty: the machine's.
        std::string timeZoneID;
    };

    NotesModel(Defaults& defaults, Environment environment, QObject* parent = nullptr);
    ~NotesModel() override;

    const std::vector<NoteSummary>& notes() const { return session_.notes(); }
    const std::optional<std::string>& selectedFile() const { return session_.selectedFile(); }
    const std::string& editorText() const { return session_.editorText(); }
    const std::string& query() const { return query_; }
    NoteSortOrder sortOrder() const { return session_.sortOrder(); }
    bool monospaced() const { return monospaced_; }
    const NoteSaveState& saveState() const { return session_.saveState(); }
    const std::optional<std::string>& readOnlyReason() const { return session_.readOnlyReason(); }
    const std::optional<std::string>& banner() const { return banner_; }
    const NotesFolder& folder() const { return session_.folder(); }
    bool isActive() const { return session_.isActive(); }
    int focusRequest() const { return focusRequest_; }
    // The folder's path with the home folder shown as "~".
    std::string folderDisplay() const;
    // Whether an autosave is waiting for its time.
    bool savePending() const { return savePending_; }
    const NotesSession& session() const { return session_; }
    // The positions in notes() of the notes the search text lets through. The
    // folded texts are kept between keys and between tab views, so only
    // notes that changed are folded again.
    std::vector<std::size_t> filteredIndices() const;
    // The model's clock (row dates are relative to it).
    Date now() const { return env_.now ? env_.now() : currentDate(); }

    // The module is switched on: the stored folder is resolved again and the list read.
    void activate();
    // The module is switched off: the open note is committed.
    void deactivate();
    // Reads the folder again (the tab does each time it is shown).
    void reload();
    // Opens a note; the open one is committed first and stays open when it can't be saved.
    void select(const std::string& fileName);
    // Every change in the editor.
    void editorTextChanged(const std::string& text);
    void newNote();
    // Moves the open note to the Trash (after the user confirmed).
    void deleteSelected();
    // Leaves the open note saved and, with `rename`, named after its title.
    void commitCurrent(bool rename);
    // commitCurrent(true) at quit: text that still can't be saved goes to a
    // private recovery file in the data folder instead of being lost.
    void commitAtQuit();
    void setQuery(const std::string& query);
    void setSortOrder(NoteSortOrder order);
    void setMonospaced(bool monospaced);
    // A folder path ("~" forms accepted), or none for the default folder. The
    // choice is stored only once the open note is safely committed.
    void setFolder(const std::optional<std::string>& path);
    void chooseFolderWithPanel();
    // Opens the notes folder in the file manager, creating it first.
    void openFolderInFinder();
    // Shows the open note's file in the file manager.
    void revealSelectedInFinder();
    std::string diagnosticSummary() const;

signals:
    // The list, its order or an entry changed.
    void notesChanged();
    // Another note was opened or closed, or the open note's text or editability
    // changed from outside the editor (loading, a conflict copy).
    void selectionChanged();
    void saveStateChanged();
    void queryChanged();
    void sortOrderChanged();
    void monospacedChanged();
    void bannerChanged();
    void folderChanged();
    void activeChanged();
    // The editor should take the keyboard (focusRequest() went up).
    void focusRequested();

private:
    struct Snapshot {
        std::optional<std::string> selectedFile;
        std::string editorText;
        std::optional<std::string> readOnlyReason;
        NoteSaveState saveState;
        NotesFolder folder;
        bool active = false;
    };
    Snapshot snapshot() const;
    // Applies an operation's effects and announces what changed since `before`.
    void finish(const Snapshot& before, const NotesEffects& effects, bool listMayChange = true);
    NotesFolder resolvedFolder(const std::optional<std::string>& choice) const;
    void scheduleSave();
    void cancelSave();
    void autosave(unsigned long long token);
    void showBanner(std::string text);

    Defaults& defaults_;
    Environment env_;
    NotesSession session_;
    std::string query_;
    mutable NoteSearch::FoldCache foldCache_;
    bool monospaced_ = false;
    std::optional<std::string> banner_;
    int focusRequest_ = 0;
    bool savePending_ = false;
    // A delayed job runs only while its token is the current one.
    unsigned long long saveToken_ = 0;
    unsigned long long bannerToken_ = 0;
};

}  // namespace kelo
