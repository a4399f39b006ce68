#pragma once

#include "Kelo/notes/NoteEditorText.hpp"

#include <functional>
#include <optional>
#include <QPointer>
#include <QWidget>
#include <string>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;

namespace kelo {

class EmptyStateView;
class KeloIconButton;
class KeloPillButton;
class NotesEmptyState;
class NotesListView;
class NotesModel;

// The Notes tab: on the left a 200-point column with the search box and the
// new-note button, the list and a footer (sort menu, folder, settings); on the
// right the open note's editor with its banner, delete confirmation and save
// state, or an explanation when there is nothing to edit. Everything it shows
// is the model's; it keeps only whether the delete confirmation is open.
// Shown: the folder is read again; hidden: the open note is committed.
class NotesTabView final : public QWidget {
    Q_OBJECT
public:
    enum class EditorState { noSelection, readOnly, editing };

    static constexpr int listWidth = 200;

    NotesTabView(NotesModel& model, std::function<void()> onOpenSettings, QWidget* parent = nullptr);
    // Taken down while shown (the panel's content is unmounted without being
    // hidden first): that is a disappearance too, and commits.
    ~NotesTabView() override;

    bool confirmingDelete() const { return confirmingDelete_; }
    void setConfirmingDelete(bool on);
    EditorState editorState() const { return editorState_; }

    QLineEdit* searchField() const { return searchField_; }
    KeloIconButton* clearSearchButton() const { return clearSearchButton_; }
    KeloIconButton* newNoteButton() const { return newNoteButton_; }
    NotesListView* list() const { return list_; }
    // The empty list's explanation while one shows, else null.
    EmptyStateView* emptyList() const;
    QAbstractButton* sortButton() const { return sortButton_; }
    QMenu* sortMenu() const { return sortMenu_; }
    KeloIconButton* folderButton() const { return folderButton_; }
    KeloIconButton* settingsButton() const { return settingsButton_; }
    QLabel* bannerLabel() const { return bannerLabel_; }
    QWidget* bannerBox() const { return bannerBox_; }
    // The explanation in the editor column (nothing open, or a note that can't be edited), else null.
    EmptyStateView* editorEmptyState() const;
    QPlainTextEdit* editor() const { return editor_; }
    QWidget* deleteConfirmation() const { return deleteConfirmation_; }
    KeloPillButton* cancelDeleteButton() const { return cancelDeleteButton_; }
    KeloPillButton* confirmDeleteButton() const { return confirmDeleteButton_; }
    QLabel* saveStateLabel() const { return saveStateLabel_; }
    KeloIconButton* trashButton() const { return trashButton_; }


protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeListColumn();
    QWidget* makeEditorColumn();
    void refreshList();
    void refreshSelection();
    void refreshSaveState();
    void refreshBanner();
    void refreshQuery();
    void refreshSort();
    void refreshFont();
    void focusEditorSoon();
    void editorEdited();

    QPointer<NotesModel> model_;
    std::function<void()> onOpenSettings_;
    bool confirmingDelete_ = false;
    // Shown and not hidden since.
    bool appeared_ = false;
    EditorState editorState_ = EditorState::noSelection;
    // The editor's text is being replaced with the model's: not an edit.
    bool syncingEditor_ = false;
    NoteEditorText::LineEnding lineEnding_ = NoteEditorText::LineEnding::lf;
    std::optional<std::string> shownReadOnlyReason_;

    QLineEdit* searchField_ = nullptr;
    KeloIconButton* clearSearchButton_ = nullptr;
    KeloIconButton* newNoteButton_ = nullptr;
    NotesListView* list_ = nullptr;
    NotesEmptyState* noNotesState_ = nullptr;
    NotesEmptyState* noMatchState_ = nullptr;
    QAbstractButton* sortButton_ = nullptr;
    QMenu* sortMenu_ = nullptr;
    KeloIconButton* folderButton_ = nullptr;
    KeloIconButton* settingsButton_ = nullptr;

    QWidget* bannerBox_ = nullptr;
    QLabel* bannerLabel_ = nullptr;
    NotesEmptyState* noSelectionState_ = nullptr;
    QWidget* readOnlyHolder_ = nullptr;
    NotesEmptyState* readOnlyState_ = nullptr;
    QWidget* editorPane_ = nullptr;
    QWidget* deleteConfirmation_ = nullptr;
    KeloPillButton* cancelDeleteButton_ = nullptr;
    KeloPillButton* confirmDeleteButton_ = nullptr;
    QPlainTextEdit* editor_ = nullptr;
    QLabel* saveStateLabel_ = nullptr;
    KeloIconButton* trashButton_ = nullptr;
};

}  // namespace kelo
