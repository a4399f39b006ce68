/*
 * Builds the Notes tab as a fixed-width list column and a stretching editor column, then keeps
 * both as a mirror of NotesModel. Each model signal triggers one refresh method that rereads the
 * model's state. Each user action goes back to the model through a lambda that first checks the
 * model still exists. The editor column shows exactly one of three pages (nothing selected,
 * read-only explanation, editor), switched by showOnly. Text typed in the editor flows to the
 * model, and model text flows back only when it differs. The syncingEditor_ flag keeps that round
 * trip from counting as an edit. Showing the tab reloads the folder; hiding or destroying it while
 * shown commits the open note.
 */
#include "Kelo/notes/NotesTabView.hpp"

#include "core/notes/NotesMessages.hpp"
#include "core/notes/NoteSortOrder.hpp"
#include "core/text/RelativeDateFormatter.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFilledBox.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloKeyboardRequest.hpp"
#include "Kelo/kit/KeloSearchField.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/kit/SymbolView.hpp"
#include "Kelo/notes/NoteEditorText.hpp"
#include "Kelo/notes/NotesEmptyState.hpp"
#include "Kelo/notes/NotesListView.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesStyle.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace kelo {

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

// One formatter for every row, made when the first row needs it (it loads locale data).
const text::RelativeDateFormatter& noteDates() {
    // A function-local static, so it is built once, on the first call, and shared by every row
    // afterwards.
    static const text::RelativeDateFormatter formatter("pt_BR");
    return formatter;
}

// A label that keeps to one line, cutting its text with "…" where it must
// when painted; the whole text stays its text and its tool tip.
class OneLineLabel final : public QLabel {
public:
    explicit OneLineLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

    // Painting may cut the text short, so the tool tip carries the whole text.
    void setFullText(const QString& text) {
        setText(text);
        setToolTip(text);
    }
    // A zero minimum width lets layouts squeeze the label; paintEvent then elides to whatever
    // width remains.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Elides to the current width on each paint. TextSingleLine draws any line breaks as spaces,
    // so the label never grows a second line.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), static_cast<int>(alignment()) | Qt::TextSingleLine,
                         QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width()));
    }
};

// The sort menu's face: the arrows and the current order, small.
class SortButton final : public KeloHoverButton {
public:
    explicit SortButton(QWidget* parent) : KeloHoverButton(parent) { setFont(keloFont(11)); }

    QSize sizeHint() const override {
        const QFontMetrics metrics(font());
        const int symbol = static_cast<int>(std::ceil(SymbolImage::sideForPointSize(11)));
        // The width mirrors paintEvent's layout: symbol side, a 4-point gap, the text's advance,
        // and 2 points of slack. The height is the taller of symbol and text plus 4.
        return {symbol + 4 + metrics.horizontalAdvance(text()) + 2, std::max(symbol, metrics.height()) + 4};
    }
    // Equal to sizeHint so the footer never squeezes the current order's label.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Bright while hovered or pressed, dimmer otherwise; the arrows and the text share the
        // same colour.
        const QColor color = isHovering() || isDown() ? KeloColor::primary() : KeloColor::secondary();
        const double side = SymbolImage::sideForPointSize(11);
        // The symbol is centred vertically; the text starts at side + 4, the same offset sizeHint
        // reserves.
        const QRectF symbol(0, (height() - side) / 2, side, side);
        SymbolImage::paint(painter, symbol, "arrow.up.arrow.down", color, SymbolImage::Weight::regular);
        painter.setPen(color);
        painter.setFont(font());
        painter.drawText(QRectF(side + 4, 0, width() - side - 4, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// The editor asks for little room: the column gives it whatever is left.
class NoteEditor final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    // Small hints let the editor column's stretch factor hand it all the leftover space instead of
    // the editor claiming its default size.
    QSize sizeHint() const override { return {160, 60}; }
    QSize minimumSizeHint() const override { return {60, 28}; }
};

// Hides every other page before showing the chosen one, so at no moment are two pages visible. A
// null shown hides them all.
void showOnly(std::initializer_list<QWidget*> pages, QWidget* shown) {
    for (QWidget* page : pages) {
        if (page != shown) page->hide();
    }
    if (shown) shown->show();
}

}  // namespace

// The trailing refresh calls bring every widget to the model's current state, because the signals
// only report changes made later. refreshQuery already ends by refreshing the list.
NotesTabView::NotesTabView(NotesModel& model, std::function<void()> onOpenSettings, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      onOpenSettings_(std::move(onOpenSettings)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* body = new QHBoxLayout(this);
    body->setContentsMargins(0, 4, 0, 0);
    body->setSpacing(8);
    // Stretch 0 for the fixed-width list and 1 for the editor column, so resizing only changes the
    // editor.
    body->addWidget(makeListColumn(), 0);
    body->addWidget(makeEditorColumn(), 1);

    // Connections use this as context, so they are dropped when the view is destroyed.
    connect(&model, &NotesModel::notesChanged, this, &NotesTabView::refreshList);
    connect(&model, &NotesModel::queryChanged, this, &NotesTabView::refreshQuery);
    connect(&model, &NotesModel::selectionChanged, this, &NotesTabView::refreshSelection);
    connect(&model, &NotesModel::saveStateChanged, this, &NotesTabView::refreshSaveState);
    connect(&model, &NotesModel::bannerChanged, this, &NotesTabView::refreshBanner);
    connect(&model, &NotesModel::sortOrderChanged, this, &NotesTabView::refreshSort);
    connect(&model, &NotesModel::monospacedChanged, this, &NotesTabView::refreshFont);
    connect(&model, &NotesModel::focusRequested, this, &NotesTabView::focusEditorSoon);

    refreshQuery();
    refreshSort();
    refreshFont();
    refreshList();
    refreshSelection();
    refreshSaveState();
    refreshBanner();
}

QWidget* NotesTabView::makeListColumn() {
    auto* column = new QWidget(this);
    // The column is fixed at listWidth (200), whatever the panel's width.
    column->setFixedWidth(listWidth);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // Header: the search box and the new-note button.
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    auto* searchBox = new KeloSearchField(QStringLiteral("Buscar"), column);
    searchField_ = searchBox->field();
    clearSearchButton_ = searchBox->clearButton();
    header->addWidget(searchBox, 1);
    newNoteButton_ = new KeloIconButton("square.and.pencil", 26, KeloIconButton::Look::plain, column);
    newNoteButton_->setHelpText(QStringLiteral("Nova nota"));
    header->addWidget(newNoteButton_, 0, Qt::AlignVCenter);
    layout->addLayout(header);

    // The list, or why it is empty.
    list_ = new NotesListView(column);
    layout->addWidget(list_, 1);
    noNotesState_ = new NotesEmptyState(
        "note.text", "Nenhuma nota", "Crie a primeira com o botão acima. Cada nota é um arquivo .md numa pasta.",
        "Nova nota",
        [this] {
            // model_ is a QPointer, so once the model is destroyed every button here becomes a
            // no-op rather than touching freed memory.
            if (model_) model_->newNote();
        },
        column);
    layout->addWidget(noNotesState_, 1);
    noMatchState_ =
        new NotesEmptyState("magnifyingglass", "Nada encontrado", "Tente outra busca.", std::nullopt, nullptr, column);
    layout->addWidget(noMatchState_, 1);

    // Footer: the sort menu, the folder and the settings.
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    auto* sort = new SortButton(column);
    sortButton_ = sort;
    sortButton_->setToolTip(QStringLiteral("Ordenar"));
    sortMenu_ = new QMenu(sortButton_);
    // One action per order. The order is captured by value, so each action sets its own order.
    for (NoteSortOrder order : allNoteSortOrders) {
        sortMenu_->addAction(qt(std::string(label(order))), this, [this, order] {
            if (model_) model_->setSortOrder(order);
        });
    }
    footer->addWidget(sortButton_, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    folderButton_ = new KeloIconButton("folder", 24, KeloIconButton::Look::plain, column);
    folderButton_->setHelpText(qt(std::string(NotesMessages::openFolderHelp)));
    footer->addWidget(folderButton_, 0, Qt::AlignVCenter);
    settingsButton_ = new KeloIconButton("gearshape", 24, KeloIconButton::Look::plain, column);
    settingsButton_->setHelpText(QStringLiteral("Ajustes das Notas"));
    footer->addWidget(settingsButton_, 0, Qt::AlignVCenter);
    layout->addLayout(footer);

    // textEdited fires only for user typing, not for setText, so refreshQuery writing the model's
    // query back into the field does not loop into setQuery.
    connect(searchField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (model_) model_->setQuery(text.toStdString());
    });
    connect(clearSearchButton_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->setQuery({});
    });
    connect(newNoteButton_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->newNote();
    });
    connect(list_, &NotesListView::rowClicked, this, [this](const std::string& fileName) {
        // Clicking another row closes any open delete confirmation before the selection moves.
        setConfirmingDelete(false);
        if (model_) model_->select(fileName);
    });
    connect(sortButton_, &QAbstractButton::clicked, this, [this] {
        // Upwards, over the list: the menu stays inside the panel, which stays open under the pointer.
        const QSize size = sortMenu_->sizeHint();
        // The popup's top-left is placed one menu height plus 2 points above the button, so the
        // menu opens upwards.
        sortMenu_->popup(sortButton_->mapToGlobal(QPoint(0, -size.height() - 2)));
    });
    connect(folderButton_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->openFolderInFinder();
    });
    connect(settingsButton_, &QAbstractButton::clicked, this, [this] {
        if (onOpenSettings_) onOpenSettings_();
    });
    return column;
}

QWidget* NotesTabView::makeEditorColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // The banner shows above whatever the column holds, so a message about a
    // note that just left (sent to the Trash, not created) is still seen.
    bannerBox_ = new KeloFilledBox(KeloColor::fillHover(), 8, column);
    auto* banner = new QHBoxLayout(bannerBox_);
    banner->setContentsMargins(12, 8, 12, 8);
    bannerLabel_ = new QLabel(bannerBox_);
    NotesStyle::styleLabel(*bannerLabel_, keloFont(11), KeloColor::primary());
    bannerLabel_->setWordWrap(true);
    banner->addWidget(bannerLabel_);
    layout->addWidget(bannerBox_);

    noSelectionState_ =
        new NotesEmptyState("text.cursor", "Escolha ou crie uma nota",
                            "O texto é salvo sozinho, em Markdown, na pasta das notas.", std::nullopt, nullptr, column);
    layout->addWidget(noSelectionState_, 1);
    // Starts empty; refreshSelection builds its NotesEmptyState from the model's read-only reason.
    readOnlyHolder_ = new QWidget(column);
    auto* readOnly = new QVBoxLayout(readOnlyHolder_);
    readOnly->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(readOnlyHolder_, 1);

    editorPane_ = new QWidget(column);
    auto* pane = new QVBoxLayout(editorPane_);
    pane->setContentsMargins(0, 0, 0, 0);
    pane->setSpacing(6);

    // Delete confirmation.
    deleteConfirmation_ = new KeloFilledBox(KeloColor::fill(), 10, editorPane_);
    auto* confirm = new QVBoxLayout(deleteConfirmation_);
    confirm->setContentsMargins(12, 12, 12, 12);
    confirm->setSpacing(8);
    auto* question = new QLabel(QStringLiteral("Apagar esta nota?"), deleteConfirmation_);
    NotesStyle::styleLabel(*question, keloFont(14, QFont::DemiBold), KeloColor::primary());
    confirm->addWidget(question);
    auto* detail = new QLabel(qt(std::string(NotesMessages::deleteConfirmationDetail)), deleteConfirmation_);
    NotesStyle::styleLabel(*detail, keloFont(11), KeloColor::secondary());
    detail->setWordWrap(true);
    confirm->addWidget(detail);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    cancelDeleteButton_ = new KeloPillButton(QStringLiteral("Cancelar"), deleteConfirmation_);
    confirmDeleteButton_ = new KeloPillButton(QStringLiteral("Apagar"), deleteConfirmation_);
    buttons->addWidget(cancelDeleteButton_);
    buttons->addWidget(confirmDeleteButton_);
    buttons->addStretch(1);
    confirm->addLayout(buttons);
    pane->addWidget(deleteConfirmation_);

    // The editor on its rounded fill.
    auto* frame = new KeloFilledBox(KeloColor::fill(), 8, editorPane_);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(8, 8, 8, 8);
    editor_ = new NoteEditor(frame);
    NotesStyle::styleEditor(*editor_);
    editor_->setAccessibleName(QStringLiteral("Texto da nota"));
    // With false, Tab inserts a tab character into the note instead of moving focus.
    editor_->setTabChangesFocus(false);
    frameLayout->addWidget(editor_);
    // 44 equals the editor's 28-point minimum height plus the frame's 8 + 8 margins.
    frame->setMinimumHeight(44);
    pane->addWidget(frame, 1);

    // Status row: the save state and the delete button.
    auto* status = new QHBoxLayout;
    status->setSpacing(8);
    status->addStretch(1);
    auto* saveState = new OneLineLabel(editorPane_);
    saveStateLabel_ = saveState;
    saveStateLabel_->setFont(keloFont(11));
    saveStateLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    status->addWidget(saveStateLabel_, 0, Qt::AlignVCenter);
    trashButton_ = new KeloIconButton("trash", 24, KeloIconButton::Look::plain, editorPane_);
    trashButton_->setHelpText(QStringLiteral("Apagar a nota"));
    status->addWidget(trashButton_, 0, Qt::AlignVCenter);
    pane->addLayout(status);
    layout->addWidget(editorPane_, 1);

    // textChanged also fires on setPlainText; editorEdited ignores those changes while
    // syncingEditor_ is set.
    connect(editor_, &QPlainTextEdit::textChanged, this, &NotesTabView::editorEdited);
    connect(trashButton_, &QAbstractButton::clicked, this, [this] { setConfirmingDelete(true); });
    connect(cancelDeleteButton_, &QAbstractButton::clicked, this, [this] { setConfirmingDelete(false); });
    // The model deletes first; only then does the confirmation close.
    connect(confirmDeleteButton_, &QAbstractButton::clicked, this, [this] {
        if (model_) model_->deleteSelected();
        setConfirmingDelete(false);
    });
    return column;
}

// Checks the explicit hidden flag rather than on-screen visibility, so the answer holds even while
// the tab itself is not shown.
EmptyStateView* NotesTabView::emptyList() const {
    if (!noNotesState_->isHidden()) return noNotesState_->view();
    if (!noMatchState_->isHidden()) return noMatchState_->view();
    return nullptr;
}

EmptyStateView* NotesTabView::editorEmptyState() const {
    switch (editorState_) {
        case EditorState::noSelection:
            return noSelectionState_->view();
        case EditorState::readOnly:
            return readOnlyState_ ? readOnlyState_->view() : nullptr;
        case EditorState::editing:
            return nullptr;
    }
    return nullptr;
}

// Stores the flag and shows or hides the box to match; refreshSelection rereads the flag to keep
// or drop it.
void NotesTabView::setConfirmingDelete(bool on) {
    confirmingDelete_ = on;
    deleteConfirmation_->setVisible(on);
}

NotesTabView::~NotesTabView() {
    // Commits only when the view was shown and not hidden since, and the model still exists.
    // Disconnecting first keeps signals emitted during the commit from reaching this
    // half-destroyed view.
    if (!appeared_ || !model_) return;
    model_->disconnect(this);
    model_->commitCurrent(true);
}

void NotesTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, e.g. a window being restored. Only shows
    // driven by the application count as the tab appearing and trigger a reload.
    if (event->spontaneous()) return;
    appeared_ = true;
    if (model_) model_->reload();
}

void NotesTabView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Spontaneous hides are ignored here, mirroring showEvent, so appeared_ changes only on
    // application-driven hides.
    if (event->spontaneous()) return;
    appeared_ = false;
    // The panel closed or another tab came: the open note takes its final name.
    if (model_) model_->commitCurrent(true);
}

// Rebuilds every row from the model's filtered indices. With no matches, the explanation depends
// on the whole set: if the folder has notes but the query matches none of them, "Nada encontrado"
// shows; if there are no notes at all, "Nenhuma nota" shows. A row's second line is its preview,
// or its relative modification date when the preview is empty.
void NotesTabView::refreshList() {
    if (!model_) return;
    const auto& notes = model_->notes();
    const std::vector<std::size_t> matching = model_->filteredIndices();
    if (matching.empty()) {
        list_->setRows({});
        showOnly({list_, noNotesState_, noMatchState_}, notes.empty() ? noNotesState_ : noMatchState_);
        return;
    }
    const Date now = model_->now();
    std::vector<NotesListView::Row> rows;
    rows.reserve(matching.size());
    for (std::size_t index : matching) {
        const NoteSummary& note = notes[index];
        rows.push_back(
            {note.fileName, qt(note.title),
             note.preview.empty() ? qt(noteDates().localizedString(note.modified, now)) : qt(note.preview)});
    }
    list_->setRows(std::move(rows));
    // Reapplied after setRows because the rows were just replaced.
    list_->setSelectedFile(model_->selectedFile());
    showOnly({list_, noNotesState_, noMatchState_}, list_);
}

void NotesTabView::refreshQuery() {
    if (!model_) return;
    const QString query = qt(model_->query());
    // Rewrites the field only when its text differs, so echoing the user's own typing back does
    // not reset the cursor.
    if (searchField_->text() != query) searchField_->setText(query);
    clearSearchButton_->setVisible(!query.isEmpty());
    refreshList();
}

void NotesTabView::refreshSort() {
    if (!model_) return;
    sortButton_->setText(qt(std::string(label(model_->sortOrder()))));
    // sizeHint depends on the text, so the layout must be told the hint changed.
    sortButton_->updateGeometry();
    sortButton_->update();
}

void NotesTabView::refreshFont() {
    if (!model_) return;
    editor_->setFont(NotesStyle::editorFont(model_->monospaced(), *editor_));
}

// Picks exactly one of three pages. If nothing is selected, the placeholder shows. If a read-only
// reason exists, the explanation shows; it is rebuilt only when none exists yet or the reason
// differs from the one already shown. Otherwise the editor shows; its text is replaced only when
// it differs from the model's text, compared using the note's own line ending. This keeps the
// cursor stable when the model echoes a user's edit.
void NotesTabView::refreshSelection() {
    if (!model_) return;
    list_->setSelectedFile(model_->selectedFile());
    if (!model_->selectedFile()) {
        editorState_ = EditorState::noSelection;
        showOnly({noSelectionState_, readOnlyHolder_, editorPane_}, noSelectionState_);
    } else if (const auto& reason = model_->readOnlyReason()) {
        editorState_ = EditorState::readOnly;
        if (!readOnlyState_ || shownReadOnlyReason_ != reason) {
            delete readOnlyState_;
            readOnlyState_ = new NotesEmptyState(
                "exclamationmark.triangle", "Não dá para editar aqui",
                NotesStyle::capitalizedFirst(qt(*reason)).toStdString(), std::string(NotesMessages::revealButton),
                [this] {
                    if (model_) model_->revealSelectedInFinder();
                },
                readOnlyHolder_);
            readOnlyHolder_->layout()->addWidget(readOnlyState_);
            shownReadOnlyReason_ = reason;
        }
        showOnly({noSelectionState_, readOnlyHolder_, editorPane_}, readOnlyHolder_);
    } else {
        editorState_ = EditorState::editing;
        if (NoteEditorText::fromDocument(*editor_->document(), lineEnding_) != model_->editorText()) {
            const NoteEditorText::Loaded loaded = NoteEditorText::forEditor(model_->editorText());
            lineEnding_ = loaded.ending;
            syncingEditor_ = true;
            // The flag brackets setPlainText so the resulting textChanged is not sent to the model
            // as an edit.
            editor_->setPlainText(loaded.text);
            syncingEditor_ = false;
        }
        showOnly({noSelectionState_, readOnlyHolder_, editorPane_}, editorPane_);
    }
    // An open confirmation survives only while a note is still being edited; any other state
    // closes it.
    setConfirmingDelete(confirmingDelete_ && editorState_ == EditorState::editing);
}

void NotesTabView::refreshSaveState() {
    if (!model_) return;
    const NoteSaveState& state = model_->saveState();
    // saveStateLabel_ is created as a OneLineLabel in makeEditorColumn, which is what this cast
    // relies on.
    static_cast<OneLineLabel*>(saveStateLabel_)->setFullText(qt(state.text()));
    QPalette palette = saveStateLabel_->palette();
    palette.setColor(QPalette::WindowText,
                     state.kind == NoteSaveState::Kind::failed ? KeloColor::orange() : KeloColor::tertiary());
    saveStateLabel_->setPalette(palette);
}

void NotesTabView::refreshBanner() {
    if (!model_) return;
    const auto& banner = model_->banner();
    bannerLabel_->setText(banner ? qt(*banner) : QString());
    // The box shows exactly while the model has a banner; with none, the text is also cleared.
    bannerBox_->setVisible(banner.has_value());
}

void NotesTabView::focusEditorSoon() {
    // On the next turn, once a new note's editor is on screen.
    QTimer::singleShot(0, this, [this] {
        if (editorState_ == EditorState::editing) KeloKeyboardRequest::request(editor_);
    });
}

void NotesTabView::editorEdited() {
    // Ignores programmatic replacements, a destroyed model, and changes while the editor is not
    // the page shown.
    if (syncingEditor_ || !model_ || editorState_ != EditorState::editing) return;
    model_->editorTextChanged(NoteEditorText::fromDocument(*editor_->document(), lineEnding_));
}

}  // namespace kelo
