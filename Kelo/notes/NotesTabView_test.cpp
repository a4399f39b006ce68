/*
 * Exercises the notes tab end to end, hosted as the panel hosts it, against a real notes folder
 * inside a temporary home. The fixture points HOME and XDG_DATA_HOME at that tree and writes note
 * files whose modification times are set relative to one fixed clock. It builds the model, the
 * module and the tab on the first show(). Autosave and banner timeouts run only when a test
 * advances the manual scheduler. Desktop actions go to a fake that records the paths it was asked
 * to open, reveal or trash, and each visible state is saved as a screenshot.
 */
#include "Kelo/notes/NotesTabView.hpp"

#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/RelativeDateFormatter.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/kit/SymbolView.hpp"
#include "Kelo/notes/NoteEditorText.hpp"
#include "Kelo/notes/NotesListView.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesModule.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QVBoxLayout>
#include <sys/stat.h>

namespace kelo {
namespace {

namespace fs = std::filesystem;

// The fixed now, in seconds since 1970, that both the model's clock and every note's mtime are
// measured from, so relative dates and newest-first order never depend on the real time.
constexpr double kNow = 1'800'000'000;

// The tab as the panel hosts it: inside the overflow scroll of the content
// area, on a dark window the size of the panel's content.
class NotesTabFixture : public ::testing::Test {
protected:
    // The old values are kept so TearDown can restore them; the notes folder already exists,
    // empty, before any model looks at it.
    void SetUp() override {
        oldHome_ = qgetenv("HOME");
        oldData_ = qgetenv("XDG_DATA_HOME");
        home_ = fs::path(temp_.path().toStdString()) / "home";
        dataHome_ = home_ / ".local/share";
        dir_ = dataHome_ / "Kelo/Notes";
        fs::create_directories(dir_);
        qputenv("HOME", QByteArray::fromStdString(home_.string()));
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(dataHome_.string()));

        host_.setAutoFillBackground(true);
        QPalette palette = host_.palette();
        palette.setColor(QPalette::Window, QColor(14, 14, 16));
        host_.setPalette(palette);
        // The layout belongs to host_; its margins (14+14 across, 10+10 down) are why show() adds
        // 28 and 20 to the tab's size.
        auto* layout = new QVBoxLayout(&host_);
        layout->setContentsMargins(14, 10, 14, 10);
        layout_ = layout;
    }
    // The scroll, and the tab inside it, go first, so anything the tab does as it is destroyed
    // still finds the module and the model alive; deleting a null scroll_ after
    // TakenDownWhileShownItCommitsToo does nothing.
    void TearDown() override {
        host_.hide();
        delete scroll_;
        module_.reset();
        model_.reset();
        qputenv("HOME", oldHome_);
        qputenv("XDG_DATA_HOME", oldData_);
    }

    // A note whose file last changed `secondsAgo` before the test's now.
    void put(const std::string& name, const std::string& bytes, int secondsAgo = 3600) const {
        // Binary mode keeps CRLF and any other bytes exactly as given; the temporary stream is
        // flushed and closed at the end of this statement, before the mtime is set.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
        // Access time is left as it is (UTIME_OMIT); mtime becomes kNow less secondsAgo, e.g. 240
        // gives 1'799'999'760.
        const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(kNow) - secondsAgo, 0}};
        ::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0);
    }
    std::string get(const std::string& name) const {
        std::ifstream in(dir_ / name, std::ios::binary);
        // The whole file as raw bytes; an empty string when it cannot be opened.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Ages of 4 minutes, 3 hours, 2 days and 9 days give the newest-first order Compras, Reunião,
    // Ideias, Livros; Reunião has only a title line.
    void putSampleNotes() {
        put("Compras.md", "# Compras\nleite\npão\ncafé", 240);
        put("Reunião de segunda.md", "Reunião de segunda", 3 * 3600);
        put("Ideias.md", "Ideias para o fim de semana\nir à feira de antiguidades e depois ao parque com as crianças",
            2 * 86400);
        put("Livros.md", "Livros\n- Grande Sertão: Veredas\n- Dom Casmurro", 9 * 86400);
    }

    // Builds the model, the module and the tab, and shows them in a content
    // area `tabHeight` high: 228 is the default panel's under a notch-style
    // island (320 less the menu-bar inset, the tab strip and the margins).
    void show(int tabHeight = 228, int tabWidth = 496) {
        // Built only once, so a later show() only resizes and shows again the same tab.
        if (!model_) {
            NotesModel::Environment env;
            env.scheduler = &scheduler_;
            env.now = [] { return *dateFromSecondsSince1970(kNow); };
            env.dataDirectory = dataHome_ / "Kelo";
            env.home = home_.string();
            env.files = &files_;
            model_ = std::make_unique<NotesModel>(defaults_, env);
            module_ = std::make_shared<NotesModule>(*model_);
            module_->onOpenSettings = [this] { ++settingsOpened_; };
            module_->setActive(true);
            // The cast relies on makeTabView returning a NotesTabView; the tab has no parent until
            // the scroll, a child of host_, takes it.
            tab_ = static_cast<NotesTabView*>(module_->makeTabView(nullptr));
            scroll_ = new KeloOverflowScroll(tab_, &host_);
            layout_->addWidget(scroll_);
        }
        // With the margins added back, the viewport gets exactly tabWidth by tabHeight, which the
        // last assertion checks.
        host_.resize(tabWidth + 28, tabHeight + 20);
        host_.show();
        host_.activateWindow();
        // Waiting for activation lets the later focus checks, such as the editor's hasFocus, pass.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
        QApplication::processEvents();
        ASSERT_EQ(scroll_->viewport()->height(), tabHeight);
    }

    // Fails on a null or hidden control instead of sending a click that nothing receives.
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton);
    }
    // Rows are painted on one canvas widget, so a row is clicked at the centre of its rectangle on
    // that canvas.
    void clickRow(int index) {
        NotesListView* list = tab_->list();
        ASSERT_LT(index, static_cast<int>(list->rows().size()));
        list->revealSelection();
        const QRect r = list->rowRect(index);
        QWidget* canvas = list->widget();
        QTest::mouseClick(canvas, Qt::LeftButton, {}, r.center());
    }
    // -1 when no row has that file name.
    int rowIndex(const std::string& fileName) const {
        const auto& rows = tab_->list()->rows();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].fileName == fileName) return static_cast<int>(i);
        }
        return -1;
    }
    // Real key events, so the text reaches the model along the same path as typing.
    void type(const QString& text) { QTest::keyClicks(tab_->editor(), text); }

    // KELO_NOTES_ARTIFACTS_DIR comes from the build; pending events run first so the grab shows
    // the latest layout, margins and dark background included.
    void savePNG(const QString& name) {
        QApplication::processEvents();
        const QString dir = QStringLiteral(KELO_NOTES_ARTIFACTS_DIR);
        QDir().mkpath(dir);
        const QString path = dir + "/" + name + ".png";
        EXPECT_TRUE(host_.grab().save(path)) << path.toStdString();
    }
    // Nothing of the tab is cut: it is at least as tall as its parts need.
    void expectNothingClipped() {
        QApplication::processEvents();
        EXPECT_GE(tab_->height(), tab_->minimumSizeHint().height());
        EXPECT_EQ(tab_->width(), scroll_->viewport()->width());
    }

    // Declared first, so destroyed last, after everything that may still write under it.
    QTemporaryDir temp_;
    QByteArray oldHome_, oldData_;
    fs::path home_, dataHome_, dir_;
    // Timers fire only inside advance(), so a save or a banner timeout happens exactly where a
    // test advances the scheduler.
    ManualScheduler scheduler_;
    MemoryDefaults defaults_;
    FakeDesktopFiles files_;
    std::unique_ptr<NotesModel> model_;
    std::shared_ptr<NotesModule> module_;
    QWidget host_;
    QVBoxLayout* layout_ = nullptr;
    KeloOverflowScroll* scroll_ = nullptr;
    NotesTabView* tab_ = nullptr;
    // Counts onOpenSettings calls.
    int settingsOpened_ = 0;
};

// An empty folder shows both empty states; the list's action then creates a note, typing autosaves
// it, and hiding renames it after its title.
TEST_F(NotesTabFixture, NoNotesThenTheFirstOne) {
    show();
    ASSERT_NE(tab_->emptyList(), nullptr);
    EXPECT_EQ(tab_->emptyList()->titleLabel()->text(), "Nenhuma nota");
    EXPECT_EQ(tab_->emptyList()->detailLabel()->text(),
              "Crie a primeira com o botão acima. Cada nota é um arquivo .md numa pasta.");
    ASSERT_NE(tab_->editorEmptyState(), nullptr);
    EXPECT_EQ(tab_->editorEmptyState()->titleLabel()->text(), "Escolha ou crie uma nota");
    EXPECT_EQ(tab_->editorEmptyState()->symbol(), "text.cursor");
    EXPECT_FALSE(tab_->bannerBox()->isVisible());
    expectNothingClipped();
    EXPECT_EQ(tab_->height(), 228) << "the default panel holds the empty tab without scrolling";
    EXPECT_TRUE(tab_->editorEmptyState()->symbolView()->isVisible());
    savePNG("notes-empty");

    click(tab_->emptyList()->actionButton());
    // The new note gets the name "Nova nota.md", opens for editing and takes the keyboard focus.
    EXPECT_EQ(model_->selectedFile(), "Nova nota.md");
    EXPECT_EQ(tab_->editorState(), NotesTabView::EditorState::editing);
    QTRY_VERIFY(tab_->editor()->hasFocus());
    EXPECT_EQ(tab_->list()->rows().size(), 1u);
    EXPECT_EQ(tab_->saveStateLabel()->text(), "") << "idle right after opening";

    // The label says "salvando…" at once, while the write itself waits for the scheduler.
    type("# Compras");
    EXPECT_EQ(tab_->saveStateLabel()->text(), "salvando…");
    QTest::keyClick(tab_->editor(), Qt::Key_Return);
    type("leite");
    // 0.8 s lets the pending save run: the file holds an LF break, and the row's title drops the
    // leading "# ".
    scheduler_.advance(0.8);
    EXPECT_EQ(tab_->saveStateLabel()->text(), "salvo");
    EXPECT_EQ(get("Nova nota.md"), "# Compras\nleite");
    EXPECT_EQ(tab_->list()->rows()[0].title, "Compras");
    EXPECT_EQ(tab_->list()->rows()[0].subtitle, "leite");

    // Leaving the tab gives the note its title's name.
    tab_->hide();
    EXPECT_EQ(get("Compras.md"), "# Compras\nleite");
    EXPECT_FALSE(fs::exists(dir_ / "Nova nota.md"));
    EXPECT_EQ(model_->selectedFile(), "Compras.md");
}

// Sample notes list newest first, each subtitle being either a preview or a relative date, and a
// click opens a note.
TEST_F(NotesTabFixture, RowsShowThePreviewOrTheDateAndOpenOnAClick) {
    putSampleNotes();
    show();
    const auto& rows = tab_->list()->rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].fileName, "Compras.md") << "newest first";
    // The lines after the title, joined by spaces.
    EXPECT_EQ(rows[0].subtitle, "leite pão café");
    const text::RelativeDateFormatter relative("pt_BR");
    const Date now = *dateFromSecondsSince1970(kNow);
    EXPECT_EQ(rows[1].title, "Reunião de segunda");
    // A note that is only a title shows its change time instead, formatted with pt_BR against the
    // same fixed now.
    EXPECT_EQ(rows[1].subtitle,
              QString::fromStdString(relative.localizedString(*dateFromSecondsSince1970(kNow - 3 * 3600), now)))
        << "a one-line note shows when it changed";
    EXPECT_FALSE(rows[1].subtitle.isEmpty());

    clickRow(rowIndex("Ideias.md"));
    EXPECT_EQ(model_->selectedFile(), "Ideias.md");
    EXPECT_EQ(tab_->list()->selectedFile(), "Ideias.md");
    EXPECT_EQ(tab_->editor()->toPlainText(),
              "Ideias para o fim de semana\nir à feira de antiguidades e depois ao parque com as crianças");
    EXPECT_FALSE(tab_->deleteConfirmation()->isVisible());
    tab_->editor()->moveCursor(QTextCursor::End);
    type(" e ao cinema");
    expectNothingClipped();
    savePNG("notes-list-selected");

    scheduler_.advance(0.8);
    // The save gives the note the newest mtime, so the list sorts again and keeps it selected.
    EXPECT_EQ(tab_->list()->rows()[0].fileName, "Ideias.md") << "the saved note moves to the top";
    EXPECT_EQ(tab_->list()->selectedFile(), "Ideias.md");

    click(tab_->settingsButton());
    EXPECT_EQ(settingsOpened_, 1);
    // The folder button asks the fake to open the notes folder, once.
    click(tab_->folderButton());
    EXPECT_EQ(files_.opened, (std::vector<fs::path>{dir_}));
}

TEST_F(NotesTabFixture, SearchNarrowsAndExplainsAnEmptyResult) {
    putSampleNotes();
    show();
    EXPECT_FALSE(tab_->clearSearchButton()->isVisible());
    // The query reaches the model as it is typed; "cafe" matches "café" in Compras.
    QTest::keyClicks(tab_->searchField(), "cafe");
    EXPECT_EQ(model_->query(), "cafe");
    ASSERT_EQ(tab_->list()->rows().size(), 1u);
    EXPECT_EQ(tab_->list()->rows()[0].fileName, "Compras.md") << "accents and case aside";
    EXPECT_TRUE(tab_->clearSearchButton()->isVisible());

    tab_->searchField()->clear();
    // Matches Livros, which holds both "Sertão" and "Dom".
    QTest::keyClicks(tab_->searchField(), "sertao dom");
    ASSERT_EQ(tab_->list()->rows().size(), 1u) << "both words";
    // Appended to the field, so the query becomes "sertao domxyz", which matches nothing.
    QTest::keyClicks(tab_->searchField(), "xyz");
    ASSERT_NE(tab_->emptyList(), nullptr);
    EXPECT_EQ(tab_->emptyList()->titleLabel()->text(), "Nada encontrado");
    EXPECT_EQ(tab_->emptyList()->detailLabel()->text(), "Tente outra busca.");
    // Unlike the empty-folder state, a search with no result offers no button.
    EXPECT_EQ(tab_->emptyList()->actionButton(), nullptr);
    expectNothingClipped();
    savePNG("notes-search-no-match");

    click(tab_->clearSearchButton());
    EXPECT_EQ(tab_->searchField()->text(), "");
    EXPECT_EQ(tab_->list()->rows().size(), 4u);
    EXPECT_EQ(tab_->emptyList(), nullptr);

    // A new note empties the search, so it is not hidden by it.
    QTest::keyClicks(tab_->searchField(), "livros");
    // Creating a note clears the "livros" search, so the new note shows among all five rows.
    click(tab_->newNoteButton());
    EXPECT_EQ(tab_->searchField()->text(), "");
    EXPECT_EQ(tab_->list()->rows().size(), 5u);
    EXPECT_EQ(tab_->list()->selectedFile(), "Nova nota.md");
}

TEST_F(NotesTabFixture, ANoteThatCannotBeEditedSaysWhyAndCanBeShown) {
    putSampleNotes();
    // A note of 2,000,001 bytes opens read-only, with the reason and a button to show it in the
    // folder.
    put("Enorme.md", std::string(2'000'001, 'x'), 60);
    show();
    clickRow(rowIndex("Enorme.md"));
    EXPECT_EQ(tab_->editorState(), NotesTabView::EditorState::readOnly);
    ASSERT_NE(tab_->editorEmptyState(), nullptr);
    EXPECT_EQ(tab_->editorEmptyState()->titleLabel()->text(), "Não dá para editar aqui");
    EXPECT_EQ(tab_->editorEmptyState()->detailLabel()->text(), "Arquivo grande demais para editar aqui");
    EXPECT_FALSE(tab_->editor()->isVisible());
    expectNothingClipped();
    savePNG("notes-read-only");
    ASSERT_NE(tab_->editorEmptyState()->actionButton(), nullptr);
    EXPECT_EQ(tab_->editorEmptyState()->actionButton()->text(), "Mostrar na pasta");
    click(tab_->editorEmptyState()->actionButton());
    EXPECT_EQ(files_.revealed, (std::vector<fs::path>{dir_ / "Enorme.md"}));

    // A lone 0xE9 byte is not valid UTF-8; the file keeps the real current mtime, and hiding then
    // showing the tab reads the folder again so its row appears.
    std::ofstream(dir_ / "Latin1.md", std::ios::binary) << "caf\xe9";
    tab_->hide();
    tab_->show();  // shown again: the folder is read again
    clickRow(rowIndex("Latin1.md"));
    EXPECT_EQ(tab_->editorEmptyState()->detailLabel()->text(), "Não consegui ler o arquivo (não é UTF-8?)");
}

// Trashing needs a confirmation that can be cancelled or dismissed by clicking a row; once
// confirmed, the file goes to the fake's trash and a banner shows for a limited time.
TEST_F(NotesTabFixture, DeleteAsksFirstAndGoesToTheTrash) {
    putSampleNotes();
    show();
    clickRow(rowIndex("Livros.md"));
    click(tab_->trashButton());
    EXPECT_TRUE(tab_->confirmingDelete());
    EXPECT_TRUE(tab_->deleteConfirmation()->isVisible());
    expectNothingClipped();
    savePNG("notes-delete-confirmation");

    click(tab_->cancelDeleteButton());
    EXPECT_FALSE(tab_->deleteConfirmation()->isVisible());
    click(tab_->trashButton());
    clickRow(rowIndex("Livros.md"));  // the open note's own row
    // Clicking the open note's own row closes the question and keeps the same note selected.
    EXPECT_FALSE(tab_->confirmingDelete()) << "a tap on a row closes the question";
    EXPECT_EQ(model_->selectedFile(), "Livros.md");

    click(tab_->trashButton());
    click(tab_->confirmDeleteButton());
    EXPECT_EQ(files_.trashed, (std::vector<fs::path>{dir_ / "Livros.md"}));
    EXPECT_FALSE(tab_->confirmingDelete());
    EXPECT_EQ(tab_->editorState(), NotesTabView::EditorState::noSelection);
    EXPECT_EQ(tab_->list()->rows().size(), 3u);
    EXPECT_TRUE(tab_->bannerBox()->isVisible()) << "the banner shows with no note open";
    EXPECT_EQ(tab_->bannerLabel()->text(), "Nota enviada para a Lixeira.");
    // Four seconds of scheduler time is enough for the banner to hide.
    scheduler_.advance(4);
    EXPECT_FALSE(tab_->bannerBox()->isVisible());
}

TEST_F(NotesTabFixture, AFailedSaveShowsInOrangeAndKeepsTheNote) {
    putSampleNotes();
    show();
    clickRow(rowIndex("Compras.md"));
    // The folder is moved away and a plain file is put at its path, so the next save cannot write
    // there.
    fs::rename(dir_, dir_.parent_path() / "Notes.guardada");
    std::ofstream(dir_) << "não é pasta";
    tab_->editor()->moveCursor(QTextCursor::End);
    QTest::keyClick(tab_->editor(), Qt::Key_Return);
    type("manteiga");
    scheduler_.advance(0.8);
    // Only the first 27 characters are compared; what follows the opening parenthesis is the
    // system's own error text.
    EXPECT_EQ(tab_->saveStateLabel()->toolTip().left(27), "erro: não consegui salvar (");
    EXPECT_EQ(tab_->saveStateLabel()->palette().color(QPalette::WindowText), KeloColor::orange());
    // While the note is unsaved, opening another one is refused: the selection and the typed text
    // stay, and the banner says why.
    clickRow(rowIndex("Ideias.md"));
    EXPECT_EQ(model_->selectedFile(), "Compras.md");
    EXPECT_TRUE(tab_->editor()->toPlainText().endsWith("manteiga"));
    EXPECT_EQ(tab_->bannerLabel()->text(), "Não consegui salvar esta nota; ela continua aberta.");
    expectNothingClipped();
    savePNG("notes-save-failed");
}

TEST_F(NotesTabFixture, MonospacedEditorAndSortMenu) {
    putSampleNotes();
    show();
    clickRow(rowIndex("Livros.md"));
    const QString family = tab_->editor()->font().family();
    model_->setMonospaced(true);
    // Either the font is fixed-pitch or at least its family changed, whichever fonts the system
    // has.
    EXPECT_TRUE(QFontInfo(tab_->editor()->font()).fixedPitch() || tab_->editor()->font().family() != family);
    EXPECT_NEAR(QFontInfo(tab_->editor()->font()).pixelSize(), 12.5, 0.6);

    const QList<QAction*> actions = tab_->sortMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), "Mais recentes");
    EXPECT_EQ(actions[1]->text(), "Título (A–Z)");
    EXPECT_EQ(tab_->sortButton()->text(), "Mais recentes");
    actions[1]->trigger();
    EXPECT_EQ(tab_->sortButton()->text(), "Título (A–Z)");
    // By title, Compras comes before Ideias, then Livros and Reunião.
    EXPECT_EQ(tab_->list()->rows()[0].fileName, "Compras.md");
    EXPECT_EQ(tab_->list()->rows()[1].fileName, "Ideias.md");
    expectNothingClipped();
    savePNG("notes-monospaced");

    model_->setMonospaced(false);
    EXPECT_FALSE(QFontInfo(tab_->editor()->font()).fixedPitch());
}

// At 150 high the list and the open editor still fit, but the delete question makes the tab
// taller, so the scroll takes the overflow and nothing is cut.
TEST_F(NotesTabFixture, AShortPanelScrollsRatherThanCuts) {
    putSampleNotes();
    show(150);
    clickRow(rowIndex("Compras.md"));
    expectNothingClipped();
    EXPECT_EQ(tab_->height(), 150) << "the list and the editor fit";
    savePNG("notes-short");
    click(tab_->trashButton());
    expectNothingClipped();
    savePNG("notes-short-delete-confirmation");
    EXPECT_GT(tab_->height(), 150) << "the question and the editor need more than 150";
}

// CRLF endings and a no-break space are written back byte for byte.
TEST_F(NotesTabFixture, LineEndingsAndNoBreakSpacesSurviveAnEdit) {
    put("Windows.md", "Título\r\nlinha\u00a0com espaço fixo\r\nfim");
    show();
    clickRow(rowIndex("Windows.md"));
    tab_->editor()->moveCursor(QTextCursor::End);
    type("!");
    QTest::keyClick(tab_->editor(), Qt::Key_Backspace);
    // Typing "!" and erasing it restores the file's exact text, so the state is back to saved with
    // no write.
    EXPECT_EQ(model_->saveState(), NoteSaveState::saved()) << "back to the file's exact bytes";
    type("!");
    scheduler_.advance(0.8);
    EXPECT_EQ(get("Windows.md"), "Título\r\nlinha\u00a0com espaço fixo\r\nfim!");

    QTextDocument document;
    document.setPlainText("a\u2028b");
    // U+2028 stays a character and does not become a line break.
    EXPECT_EQ(NoteEditorText::fromDocument(document, NoteEditorText::LineEnding::lf), "a\u2028b");
    // A file with mixed endings is edited with LF.
    EXPECT_EQ(NoteEditorText::forEditor("a\nb\r\nc").ending, NoteEditorText::LineEnding::lf) << "mixed stays LF";
}

TEST_F(NotesTabFixture, TakenDownWhileShownItCommitsToo) {
    show();
    click(tab_->newNoteButton());
    type("Sem esconder");
    // The panel's content goes away without a hide first.
    delete scroll_;
    scroll_ = nullptr;
    tab_ = nullptr;
    EXPECT_EQ(get("Sem esconder.md"), "Sem esconder");
    EXPECT_FALSE(fs::exists(dir_ / "Nova nota.md"));
}

// Hiding commits a new note, and a blank one leaves no file; showing again reads the folder, so a
// note added meanwhile appears first, being the newest at 10 seconds old.
TEST_F(NotesTabFixture, ShowingReadsTheFolderAgainAndHidingCommits) {
    putSampleNotes();
    show();
    click(tab_->newNoteButton());
    tab_->hide();
    EXPECT_FALSE(fs::exists(dir_ / "Nova nota.md")) << "a blank new note leaves nothing behind";
    put("Nova de fora.md", "Nova de fora", 10);
    tab_->show();
    EXPECT_EQ(tab_->list()->rows().size(), 5u);
    EXPECT_EQ(tab_->list()->rows()[0].title, "Nova de fora");
}

}  // namespace
}  // namespace kelo
