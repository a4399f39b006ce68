// The "Clipboard e Notas" page as the settings window shows it, over the real
// clipboard and notes models in temporary folders: the module-off cards as
// the Modules page switches the modules, both confirmations at once, and the
// font switch reaching an open Notes editor. Pictures under build/artifacts/settings/.
#include "Kelo/clipboard/ClipboardSettingsView.hpp"

#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/clipboard/ClipboardTabView.hpp"
#include "Kelo/clipboard/testing/ClipboardModelTestSupport.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesModule.hpp"
#include "Kelo/notes/NotesSettingsCards.hpp"
#include "Kelo/notes/NotesTabView.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"
#include "Kelo/settings/ModulesSettingsView.hpp"
#include "Kelo/settings/testing/SettingsPageHost.hpp"

#include <fstream>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>

namespace kelo {
namespace {

// Builds the clipboard settings page through a SettingsPageHost, with a ClipboardModel and a
// NotesModel over the fixture's defaults and temporary home, and checks it as the window shows it.
// Each test calls open() first. open() switches recording on, builds both models, registers a
// ClipboardModule and a NotesModule in the registry, and has the host make the page, whose tail is
// a NotesSettingsCards over the notes model. The tests then drive the page from outside: through
// the Modules page's toggles, the two clear buttons, and the notes font switch as seen from an
// open NotesTabView and from a second NotesModel.
class ClipboardSettingsPageTest : public ClipboardModelTest {
protected:
    // The registry reads and writes module switches through a store on the same defaults_ that
    // both models use.
    ClipboardSettingsPageTest() : registry_(ModuleSettingsStore(defaults_)) {}
    void TearDown() override {
        // The host goes before the notes model, because the page's notes cards were built on a
        // reference to it.
        host_.reset();
        notesModel_.reset();
    }

    NotesModel::Environment notesEnvironment() {
        NotesModel::Environment env;
        env.scheduler = &scheduler_;
        // Notes live under data/ in the temporary home, and the font test writes its file into
        // data/Notes there.
        env.dataDirectory = std::filesystem::path(home_.path().toStdString()) / "data";
        env.home = home_.path().toStdString();
        env.files = &files_;
        return env;
    }

    // Both modules registered (switched on), and the page the clipboard tab's factory makes.
    void open() {
        defaults_.set(ClipboardSettings::recordingKey, true);
        model_ = std::make_unique<ClipboardModel>(defaults_, environment());
        notesModel_ = std::make_unique<NotesModel>(defaults_, notesEnvironment());
        registry_.registerModule(std::make_shared<ClipboardModule>(*model_));
        registry_.registerModule(std::make_shared<NotesModule>(*notesModel_));
        settle();
        host_ = std::make_unique<testing::SettingsPageHost>(SettingsTab::clipboard, [this](const SettingsPageContext&) {
            ClipboardSettingsServices services;
            services.files = &files_;
            // The notes cards are made here and passed in, and the page takes them as its tail, as
            // the first test checks.
            return ClipboardSettingsView::makePage(*model_, std::move(services), new NotesSettingsCards(*notesModel_));
        });
        view_ = host_->find<ClipboardSettingsView>();
        cards_ = host_->find<NotesSettingsCards>();
    }
    // Checks visibility relative to the widget's own window, so it holds even when the host window
    // is not on screen; a null widget counts as hidden.
    static bool shown(const QWidget* w) { return w && w->isVisibleTo(w->window()); }

    FakeDesktopFiles files_;
    ModuleRegistry registry_;
    std::unique_ptr<NotesModel> notesModel_;
    std::unique_ptr<testing::SettingsPageHost> host_;
    ClipboardSettingsView* view_ = nullptr;
    NotesSettingsCards* cards_ = nullptr;
};

TEST_F(ClipboardSettingsPageTest, TheModuleOffCardsFollowTheModulesPage) {
    open();
    ASSERT_NE(view_, nullptr);
    ASSERT_NE(cards_, nullptr);
    EXPECT_EQ(view_->tail(), cards_);
    EXPECT_FALSE(shown(view_->moduleOffCard()));
    EXPECT_FALSE(shown(cards_->moduleOffCard()));
    EXPECT_TRUE(host_->save("clipboard-notes"));

    // The Modules page's switches, as the user meets them on the other tab.
    ModulesSettingsView modules(registry_);
    // Clicks the row whose toggle text matches the title, then processes events and settles so the
    // change reaches both parts of the page; returns false when no row has that title.
    const auto toggle = [&](const std::string& title) {
        for (const auto& row : modules.rows()) {
            if (row.toggle->text().toStdString() == title) {
                row.toggle->click();
                testing::processEventsFor(20);
                settle();
                return true;
            }
        }
        return false;
    };
    // Both modules start registered and on, so these first clicks switch them off.
    ASSERT_TRUE(toggle("Clipboard"));
    ASSERT_TRUE(toggle("Notas"));
    EXPECT_TRUE(shown(view_->moduleOffCard()));
    EXPECT_TRUE(shown(cards_->moduleOffCard()));
    // Each warning opens its own part of the page.
    EXPECT_EQ(view_->layout()->itemAt(0)->widget(), view_->moduleOffCard());
    EXPECT_EQ(cards_->layout()->itemAt(0)->widget(), cards_->moduleOffCard());
    EXPECT_TRUE(host_->save("clipboard-notes-module-off"));

    // A second click on each switches the module back on, and both warnings hide again.
    ASSERT_TRUE(toggle("Clipboard"));
    ASSERT_TRUE(toggle("Notas"));
    EXPECT_FALSE(shown(view_->moduleOffCard()));
    EXPECT_FALSE(shown(cards_->moduleOffCard()));
}

TEST_F(ClipboardSettingsPageTest, BothConfirmationsOpenOneUnderTheOther) {
    open();
    copy("guardado");
    // Each button opens its own confirmation without closing the other.
    view_->clearButton()->click();
    view_->eraseButton()->click();
    ASSERT_NE(view_->clearConfirmation(), nullptr);
    EXPECT_TRUE(shown(view_->clearConfirmation()));
    EXPECT_TRUE(shown(view_->eraseConfirmation()));
    auto* page = host_->view().page();
    // Bring the storage card into the picture.
    testing::processEventsFor(50);
    if (auto* scroll = qobject_cast<QScrollArea*>(page)) scroll->ensureWidgetVisible(view_->eraseConfirmation(), 0, 40);
    EXPECT_TRUE(host_->save("clipboard-notes-confirm"));
    // Neither confirmation was answered, so the copied item is still there.
    EXPECT_EQ(model_->items().size(), 1u);
}

TEST_F(ClipboardSettingsPageTest, TheMonospacedSwitchReachesAnOpenEditorAndSurvivesARestart) {
    const auto folder = std::filesystem::path(home_.path().toStdString()) / "data/Notes";
    // The note exists before open(), so the notes model made there can select it.
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "Ideias.md") << "Ideias\numa linha";
    open();
    NotesTabView tab(*notesModel_, [] {});
    tab.resize(480, 300);
    tab.show();
    notesModel_->select("Ideias.md");
    testing::processEventsFor(20);
    ASSERT_NE(tab.editor(), nullptr);
    EXPECT_FALSE(QFontInfo(tab.editor()->font()).fixedPitch());

    // The click alone changes the editor's font; no event processing comes between the click and
    // the check.
    cards_->monospacedSwitch()->click();
    EXPECT_TRUE(QFontInfo(tab.editor()->font()).fixedPitch());
    tab.hide();

    // A fresh model on the same defaults reads the switch back, as it would after a restart.
    NotesModel again(defaults_, notesEnvironment());
    EXPECT_TRUE(again.monospaced());
}

}  // namespace
}  // namespace kelo
