// The notes' settings cards offscreen over the real model in a temporary
// home: the folder card in its three states, its buttons, the editor's font
// switch and the module-off card.
#include "Kelo/notes/NotesSettingsCards.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/KeloSettingsControls.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTemporaryDir>

namespace kelo {
namespace {

namespace fs = std::filesystem;

class NotesSettingsCardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        home_ = fs::path(temp_.path().toStdString()) / "home";
        fs::create_directories(home_);
    }
    void TearDown() override {
        delete page_;
        model_.reset();
    }

    NotesSettingsCards& open() {
        NotesModel::Environment env;
        env.scheduler = &scheduler_;
        env.dataDirectory = home_ / ".local/share/Kelo";
        env.home = home_.string();
        env.files = &files_;
        env.chooseFolder = [this] { return chosen_; };
        env.log = &log_;
        model_ = std::make_unique<NotesModel>(defaults_, env);
        model_->activate();
        page_ = new KeloSettingsPage;
        cards_ = new NotesSettingsCards(*model_);
        page_->add(cards_);
        page_->resize(560, 700);
        page_->show();
        QApplication::processEvents();
        return *cards_;
    }
    static bool shown(const QWidget* w) { return w && w->isVisibleTo(w->window()); }
    std::vector<QString> buttons() const {
        std::vector<QString> titles;
        for (auto* b : {cards_->chooseButton(), cards_->defaultFolderButton(), cards_->openButton()}) {
            if (shown(b)) titles.push_back(b->text());
        }
        return titles;
    }

    QTemporaryDir temp_;
    fs::path home_;
    MemoryDefaults defaults_;
    ManualScheduler scheduler_;
    FakeDesktopFiles files_;
    DiagnosticsLog log_{50, 30};
    std::optional<std::string> chosen_;
    std::unique_ptr<NotesModel> model_;
    KeloSettingsPage* page_ = nullptr;
    NotesSettingsCards* cards_ = nullptr;
};

TEST_F(NotesSettingsCardsTest, TheFolderCardInItsThreeStates) {
    const std::string defaultShown = "~/.local/share/Kelo/Notes";
    const QString choose = "Escolher pasta…", useDefault = "Usar a pasta padrão",
                  openFolder = "Abrir no gerenciador de arquivos";
    fs::create_directories(home_ / "Notas");
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        std::string shownFolder;
        bool note;
        std::vector<QString> buttons;
    };
    const Case cases[] = {
        {"default", std::nullopt, defaultShown, false, {choose, openFolder}},
        {"chosen", "~/Notas", "~/Notas", false, {choose, useDefault, openFolder}},
        {"chosen but missing", "~/Sumiu", defaultShown, true, {choose, openFolder}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) {
            defaults_.set("kelo.notes.folder", *c.stored);
        } else {
            defaults_.remove("kelo.notes.folder");
        }
        delete page_;
        auto& cards = open();
        EXPECT_EQ(cards.folderValue()->text().toStdString(), c.shownFolder);
        EXPECT_EQ(shown(cards.folderNote()), c.note);
        if (c.note) {
            EXPECT_EQ(cards.folderNote()->text(), "a pasta escolhida não existe mais; usando a padrão");
        }
        EXPECT_EQ(buttons(), c.buttons);
    }
}

TEST_F(NotesSettingsCardsTest, ChoosingAndGoingBackToTheDefaultFolderFollowTheModel) {
    fs::create_directories(home_ / "Outra");
    auto& cards = open();
    cards.chooseButton()->click();  // cancelled: nothing changes
    EXPECT_FALSE(model_->folder().isCustom);

    chosen_ = (home_ / "Outra").string();
    cards.chooseButton()->click();
    EXPECT_EQ(cards.folderValue()->text(), "~/Outra");
    EXPECT_TRUE(shown(cards.defaultFolderButton()));
    EXPECT_EQ(defaults_.string("kelo.notes.folder"), chosen_);

    cards.defaultFolderButton()->click();
    EXPECT_FALSE(defaults_.object("kelo.notes.folder"));
    EXPECT_FALSE(shown(cards.defaultFolderButton()));
    EXPECT_EQ(cards.folderValue()->text(), "~/.local/share/Kelo/Notes");

    cards.openButton()->click();
    ASSERT_EQ(files_.opened.size(), 1u);
    EXPECT_EQ(files_.opened[0], home_ / ".local/share/Kelo/Notes");
    EXPECT_TRUE(fs::is_directory(files_.opened[0]));
}

TEST_F(NotesSettingsCardsTest, AFolderThatCannotBeMadeShowsTheModelsMessage) {
    // A file where the default folder's parent should be.
    fs::create_directories(home_ / ".local/share");
    std::ofstream(home_ / ".local/share/Kelo") << "x";
    auto& cards = open();
    EXPECT_FALSE(shown(cards.bannerLabel()));
    cards.openButton()->click();
    EXPECT_TRUE(files_.opened.empty());
    EXPECT_TRUE(shown(cards.bannerLabel()));
    EXPECT_EQ(cards.bannerLabel()->text(), "Não consegui criar a pasta das notas.");
    scheduler_.advance(5);
    EXPECT_FALSE(shown(cards.bannerLabel()));
}

TEST_F(NotesSettingsCardsTest, TheMonospacedSwitchIsStoredAndFollowsTheModel) {
    auto& cards = open();
    EXPECT_FALSE(cards.monospacedSwitch()->isChecked());
    cards.monospacedSwitch()->click();
    EXPECT_TRUE(model_->monospaced());
    EXPECT_EQ(defaults_.boolValue("kelo.notes.monospaced"), true);
    model_->setMonospaced(false);  // an import
    EXPECT_FALSE(cards.monospacedSwitch()->isChecked());
    EXPECT_EQ(KeloSettingsAnchor::find(&cards, KeloSettingsOptionID::notesEditor), cards.monospacedSwitch());
    EXPECT_EQ(KeloSettingsAnchor::find(&cards, KeloSettingsOptionID::notesFolder), cards.folderValue()->parentWidget());
}

TEST_F(NotesSettingsCardsTest, TheModuleOffCardComesFirstWhileTheModuleIsOff) {
    auto& cards = open();
    EXPECT_FALSE(shown(cards.moduleOffCard()));
    model_->deactivate();
    EXPECT_TRUE(shown(cards.moduleOffCard()));
    EXPECT_EQ(cards.layout()->itemAt(0)->widget(), cards.moduleOffCard());
    EXPECT_EQ(cards.moduleOffCard()->titleLabel()->text(), "Notas");
    model_->activate();
    EXPECT_FALSE(shown(cards.moduleOffCard()));
}

}  // namespace
}  // namespace kelo
