#include "Kelo/settings/ShortcutsSettingsView.hpp"

#include "core/settings/JSONFileDefaults.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/settings/testing/SettingsPageHost.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <unistd.h>

namespace kelo {
namespace {

std::vector<std::string> ids(const std::vector<KeloShortcut>& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s.id);
    return out;
}

class ShortcutsSettingsViewTest : public ::testing::Test {
protected:
    std::vector<std::string> rowIDs(const ShortcutsSettingsView& view) const {
        std::vector<std::string> out;
        for (const auto& row : view.rows()) out.push_back(row.id);
        return out;
    }
    void type(ShortcutsSettingsView& view, const QString& name, const QString& link) {
        view.nameField()->setText(name);
        view.linkField()->setText(link);
    }
    // The rows are replaced after a press returns.
    static void settle() { testing::processEventsFor(20); }

    MemoryDefaults defaults_;
    KeloShortcutStore store_{defaults_};
    int nextID_ = 0;
    std::function<std::string()> newID_ = [this] { return "user-" + std::to_string(++nextID_); };
};

TEST_F(ShortcutsSettingsViewTest, TheListShowsTheBuiltInsLockedThenTheUsersWithARemoveButton) {
    store_.setUser({*KeloUserShortcuts::make("Notícias", "news.example/hoje", "user-a")});
    testing::SettingsPageHost host(
        SettingsTab::shortcuts, [this](const SettingsPageContext&) { return ShortcutsSettingsView::makePage(store_); });
    auto* view = host.find<ShortcutsSettingsView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(rowIDs(*view), ids(KeloUserShortcuts::all(store_.user())));
    ASSERT_EQ(view->rows().size(), 3u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(view->rows()[i].remove, nullptr);
        ASSERT_NE(view->rows()[i].lock, nullptr);
        EXPECT_EQ(view->rows()[i].lock->toolTip(), "Atalho padrão (fixo)");
    }
    const auto& user = view->rows()[2];
    EXPECT_EQ(user.lock, nullptr);
    ASSERT_NE(user.remove, nullptr);
    EXPECT_EQ(user.remove->toolTip(), "Remover");
    EXPECT_EQ(user.remove->accessibleName(), "Remover Notícias");
    EXPECT_EQ(user.title->text(), "Notícias");
    EXPECT_EQ(user.link->text(), "https://news.example/hoje");
    auto* help = qobject_cast<QLabel*>(KeloSettingsAnchor::find(view, KeloSettingsOptionID::shortcutList));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), "Aparecem na Home, nesta ordem. Os dois primeiros são fixos.");
    EXPECT_EQ(view->nameField()->placeholderText(), "Nome");
    EXPECT_EQ(view->linkField()->placeholderText(), "Link (ex.: example.com)");
    EXPECT_FALSE(view->errorRow()->isVisible());
    EXPECT_TRUE(host.save("shortcuts"));
}

TEST_F(ShortcutsSettingsViewTest, AnAdditionIsSavedClearsTheFieldsAndBecomesTheLastRow) {
    ShortcutsSettingsView view(store_);  // the real ids
    type(view, "  Docs  ", "docs.example");
    QTest::keyClick(view.linkField(), Qt::Key_Return);
    settle();
    ASSERT_EQ(store_.user().size(), 1u);
    const KeloShortcut added = store_.user()[0];  // a copy: the next addition may move the list
    EXPECT_TRUE(QRegularExpression("^user-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(QString::fromStdString(added.id))
                    .hasMatch())
        << added.id;
    EXPECT_EQ(added.title, "Docs");
    EXPECT_EQ(added.iconSystemName, "link");
    EXPECT_EQ(KeloUserShortcuts::load(DefaultsDataStore(defaults_)), store_.user());
    EXPECT_TRUE(view.nameField()->text().isEmpty());
    EXPECT_TRUE(view.linkField()->text().isEmpty());
    EXPECT_FALSE(view.error().has_value());
    ASSERT_FALSE(view.rows().empty());
    EXPECT_EQ(view.rows().back().id, added.id);
    EXPECT_NE(view.rows().back().remove, nullptr);

    // The button does the same; each addition gets an id of its own.
    type(view, "Mapa", "https://maps.example");
    view.addButton()->click();
    settle();
    ASSERT_EQ(store_.user().size(), 2u);
    EXPECT_NE(store_.user()[1].id, added.id);
}

TEST_F(ShortcutsSettingsViewTest, RefusedInputShowsWhyKeepsTheTextAndStoresNothing) {
    struct Case {
        const char* name;
        const char* link;
        const char* message;
    };
    const Case cases[] = {
        {"", "docs.example", "Dê um nome ao atalho."},
        {"   \n", "docs.example", "Dê um nome ao atalho."},
        {"Docs", "", "Cole um link."},
        {"Docs", "  ", "Cole um link."},
        {"Docs", "ftp://docs.example", "Link inválido: use um endereço http(s) com domínio."},
        {"Docs", "https://", "Link inválido: use um endereço http(s) com domínio."},
        {"Docs", "semdominio", "Link inválido: use um endereço http(s) com domínio."},
        {"Docs", "https://eu:senha@docs.example", "Link inválido: use um endereço http(s) com domínio."},
    };
    for (const Case& c : cases) {
        ShortcutsSettingsView view(store_, newID_);
        type(view, QString::fromUtf8(c.name), QString::fromUtf8(c.link));
        view.submit();
        EXPECT_EQ(view.errorLabel()->text().toStdString(), c.message) << c.name << " / " << c.link;
        EXPECT_FALSE(view.errorRow()->isHidden()) << c.link;
        EXPECT_EQ(view.nameField()->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(view.linkField()->text(), QString::fromUtf8(c.link));
        EXPECT_TRUE(store_.user().empty()) << c.link;
        EXPECT_FALSE(defaults_.contains(KeloUserShortcuts::storageKey)) << c.link;
    }
}

TEST_F(ShortcutsSettingsViewTest, TheErrorStaysWhileEditingUntilAnAdditionWorks) {
    testing::SettingsPageHost host(SettingsTab::shortcuts, [this](const SettingsPageContext&) {
        auto* page = ShortcutsSettingsView::makePage(store_);
        return page;
    });
    auto* view = host.find<ShortcutsSettingsView>();
    ASSERT_NE(view, nullptr);
    type(*view, "Docs", "");
    view->addButton()->click();
    EXPECT_EQ(view->error(), KeloShortcutInputError::emptyLink);
    EXPECT_TRUE(view->errorRow()->isVisible());
    EXPECT_TRUE(host.save("shortcuts-error"));
    QTest::keyClicks(view->linkField(), "docs");
    EXPECT_EQ(view->error(), KeloShortcutInputError::emptyLink);
    view->submit();  // still no domain
    EXPECT_EQ(view->error(), KeloShortcutInputError::invalidLink);
    QTest::keyClicks(view->linkField(), ".example");
    view->submit();
    EXPECT_FALSE(view->error().has_value());
    EXPECT_FALSE(view->errorRow()->isVisible());
    EXPECT_EQ(store_.user().size(), 1u);
}

TEST_F(ShortcutsSettingsViewTest, RemovingDropsEveryEntryWithThatIDAndSavesAtOnce) {
    const KeloShortcut a = *KeloUserShortcuts::make("A", "a.example", "user-a");
    const KeloShortcut b = *KeloUserShortcuts::make("B", "b.example", "user-b");
    store_.setUser({a, b, a});
    ShortcutsSettingsView view(store_, newID_);
    ASSERT_EQ(view.rows().size(), 5u);
    view.rows()[2].remove->click();
    settle();
    EXPECT_EQ(ids(store_.user()), (std::vector<std::string>{"user-b"}));
    EXPECT_EQ(KeloUserShortcuts::load(DefaultsDataStore(defaults_)), store_.user());
    EXPECT_EQ(rowIDs(view).back(), "user-b");
    EXPECT_EQ(view.rows().size(), 3u);
}

TEST_F(ShortcutsSettingsViewTest, LongTitlesAndLinksAreCutWithAnEllipsisLinksInTheMiddle) {
    KeloShortcut plain{"user-x", "Sem endereço", "link", std::nullopt, std::nullopt};
    const std::string longName(40, 'N');
    const std::string longLink = "https://" + std::string(120, 'a') + ".example/fim-do-caminho";
    store_.setUser({*KeloUserShortcuts::make(longName, longLink, "user-long"), plain});
    testing::SettingsPageHost host(
        SettingsTab::shortcuts, [this](const SettingsPageContext&) { return ShortcutsSettingsView::makePage(store_); });
    auto* view = host.find<ShortcutsSettingsView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->rows().size(), 4u);
    auto* link = static_cast<KeloOneLineLabel*>(view->rows()[2].link);
    ASSERT_TRUE(link->isElided());
    const QString shown = link->shownText();
    EXPECT_TRUE(shown.startsWith("https://")) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("fim-do-caminho")) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026)));
    EXPECT_EQ(view->rows()[3].link->text(), "sem link");
}

TEST_F(ShortcutsSettingsViewTest, AnAddedShortcutSurvivesARestartAfterTheBuiltIns) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kelo-shortcuts-settings-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const auto file = folder / "defaults.json";
    std::string id;
    {
        JSONFileDefaults defaults(file, nullptr);
        KeloShortcutStore store(defaults);
        ShortcutsSettingsView view(store);
        type(view, "Docs", "docs.example");
        view.submit();
        ASSERT_EQ(store.user().size(), 1u);
        id = store.user()[0].id;
        ASSERT_TRUE(defaults.synchronize());
    }
    JSONFileDefaults defaults(file, nullptr);
    KeloShortcutStore store(defaults);
    const auto all = KeloUserShortcuts::all(store.user());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FALSE(KeloUserShortcuts::isRemovable(all[0]));
    EXPECT_FALSE(KeloUserShortcuts::isRemovable(all[1]));
    EXPECT_EQ(all[2].id, id);
    ShortcutsSettingsView view(store);
    EXPECT_EQ(rowIDs(view), ids(all));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace kelo
