/*
 * Drives the Modules view against a real ModuleRegistry filled with FakeModule instances over
 * in-memory defaults. The tests check that the card lists only the configurable modules with their
 * symbols and the anchored help. They check that the arrows swap neighbours and store the order,
 * and that a lone module cannot move. They check that the switches show stored flags over defaults
 * and write through. They also check that the shell's tab strip follows the changes. After a
 * press, each test settles the event loop before reading rows() again, because the rows are
 * rebuilt later.
 */
#include "Kelo/settings/ModulesSettingsView.hpp"

#include "core/settings/Defaults.hpp"
#include "core/shell/ShellStyle.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloSettingsAnchor.hpp"
#include "Kelo/kit/KeloSettingsCard.hpp"
#include "Kelo/kit/testing/PanelStandIn.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/settings/SettingsControls.hpp"
#include "Kelo/settings/testing/SettingsPageHost.hpp"
#include "Kelo/shell/ScreenContentState.hpp"
#include "Kelo/shell/ShellContentView.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/shell/TabBarView.hpp"

#include <gtest/gtest.h>
#include <QLabel>

namespace kelo {
namespace {

class ModulesSettingsViewTest : public ::testing::Test {
protected:
    // defaults_ is declared before registry_, so it is already built when the initializer hands it
    // to the store.
    ModulesSettingsViewTest() : registry_(ModuleSettingsStore(defaults_)) {}

    void registerAll() {
        for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                              ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
            add(d);
        }
    }
    // Each module is kept by its raw id so a test can later read what the registry told it, such
    // as activeCalls.
    std::shared_ptr<FakeModule> add(const ModuleDescriptor& d) {
        auto module = std::make_shared<FakeModule>(d);
        registry_.registerModule(module);
        modules_[d.id.rawValue] = module;
        return module;
    }
    std::vector<std::string> registryOrder() const {
        std::vector<std::string> titles;
        for (const auto& m : registry_.configurableInOrder()) titles.push_back(m->descriptor().title);
        return titles;
    }
    std::vector<std::string> shownOrder(const ModulesSettingsView& view) const {
        std::vector<std::string> titles;
        for (const auto& row : view.rows()) titles.push_back(row.toggle->text().toStdString());
        return titles;
    }
    // The rows are replaced after a press returns.
    static void settle() { testing::processEventsFor(20); }

    MemoryDefaults defaults_;
    ModuleRegistry registry_;
    std::map<std::string, std::shared_ptr<FakeModule>> modules_;
};

TEST_F(ModulesSettingsViewTest, TheCardListsTheConfigurableModulesWithTheirSymbolsAndTheAnchoredHelp) {
    registerAll();
    // The page is built through makePage, the same path the settings window uses, so the card
    // title and help are checked as the user sees them.
    testing::SettingsPageHost host(
        SettingsTab::modules, [this](const SettingsPageContext&) { return ModulesSettingsView::makePage(registry_); });
    auto* view = host.find<ModulesSettingsView>();
    ASSERT_NE(view, nullptr);
    auto* card = host.find<KeloSettingsCard>();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->titleLabel()->text(), "Módulos (a ordem define Ctrl+1, Ctrl+2…)");
    auto* help = KeloSettingsAnchor::find(view, KeloSettingsOptionID::moduleList);
    ASSERT_NE(qobject_cast<QLabel*>(help), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(help)->text(), "Marque os que quer usar; as setas mudam a ordem.");

    // Home is registered first but is not listed: four modules give four rows, in registration
    // order.
    EXPECT_EQ(shownOrder(*view), (std::vector<std::string>{"Música", "Clipboard", "Notas", "Calculadora"}));
    std::vector<std::string> symbols;
    for (const auto& row : view->rows()) symbols.push_back(row.toggle->symbol());
    EXPECT_EQ(symbols,
              (std::vector<std::string>{"music.note", "doc.on.clipboard", "note.text", "plus.forwardslash.minus"}));
    // Only the ends are closed.
    ASSERT_EQ(view->rows().size(), 4u);
    EXPECT_FALSE(view->rows()[0].up->isEnabled());
    EXPECT_TRUE(view->rows()[0].down->isEnabled());
    EXPECT_TRUE(view->rows()[3].up->isEnabled());
    EXPECT_FALSE(view->rows()[3].down->isEnabled());
    EXPECT_TRUE(host.save("modules"));
}

TEST_F(ModulesSettingsViewTest, TheArrowsSwapWithTheNeighbourAndTheOrderIsStored) {
    struct Case {
        const char* what;
        int row;
        bool down;
        std::vector<std::string> expected;
    };
    // Música down and Clipboard up both give the same order, because each swaps rows 0 and 1. The
    // same holds for Notas down and Calculadora up with rows 2 and 3.
    const Case cases[] = {
        {"Música down", 0, true, {"Clipboard", "Música", "Notas", "Calculadora"}},
        {"Clipboard up", 1, false, {"Clipboard", "Música", "Notas", "Calculadora"}},
        {"Notas down", 2, true, {"Música", "Clipboard", "Calculadora", "Notas"}},
        {"Calculadora up", 3, false, {"Música", "Clipboard", "Calculadora", "Notas"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own defaults and registry so no case sees the order a previous case
        // stored.
        MemoryDefaults defaults;
        ModuleRegistry registry{ModuleSettingsStore(defaults)};
        for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                              ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
            registry.registerModule(std::make_shared<FakeModule>(d));
        }
        ModulesSettingsView view(registry);
        const auto& row = view.rows()[static_cast<std::size_t>(c.row)];
        (c.down ? row.down : row.up)->click();
        settle();
        std::vector<std::string> order;
        for (const auto& m : registry.configurableInOrder()) order.push_back(m->descriptor().title);
        EXPECT_EQ(order, c.expected) << c.what;
        // Both the registry and the rebuilt rows must show the new order, which proves the
        // revision signal reached the view.
        EXPECT_EQ(shownOrder(view), c.expected) << c.what;
        // Home stays the first tab.
        EXPECT_EQ(registry.tabs().front()->descriptor().id, ModuleID("home")) << c.what;
        // The stored order has four entries, one per listed module, with Home left out.
        EXPECT_EQ(registry.store().savedOrder().size(), 4u) << c.what;
    }
}

TEST_F(ModulesSettingsViewTest, ASingleModuleCannotMoveEitherWay) {
    add(ModuleDescriptors::home());
    add(ModuleDescriptors::notes());
    ModulesSettingsView view(registry_);
    ASSERT_EQ(view.rows().size(), 1u);
    EXPECT_FALSE(view.rows()[0].up->isEnabled());
    EXPECT_FALSE(view.rows()[0].down->isEnabled());
    const int revision = registry_.revision();
    // click() on a disabled button emits nothing, so the unchanged revision confirms that no move
    // reached the registry.
    view.rows()[0].up->click();
    view.rows()[0].down->click();
    EXPECT_EQ(registry_.revision(), revision);
}

TEST_F(ModulesSettingsViewTest, TheSwitchShowsTheStoredFlagOverTheDefaultAndWritesThroughTheRegistry) {
    ModuleDescriptor offByDefault = ModuleDescriptors::calculator();
    offByDefault.enabledByDefault = false;
    // The flag is stored before Notas is registered, so the registry sees it on add and it
    // overrides the descriptor's default of on.
    registry_.store().setEnabled(ModuleID("notas"), false);  // stored off, default on
    add(ModuleDescriptors::home());
    add(ModuleDescriptors::notes());
    auto calculator = add(offByDefault);
    ModulesSettingsView view(registry_);
    ASSERT_EQ(view.rows().size(), 2u);
    EXPECT_FALSE(view.rows()[0].toggle->isChecked());  // Notas: the stored value
    EXPECT_FALSE(view.rows()[1].toggle->isChecked());  // Calculadora: its default

    view.rows()[1].toggle->click();
    settle();
    EXPECT_EQ(registry_.store().enabled(ModuleID("calculadora")), true);
    // The fake was told inactive when registered off, then active once the switch turned it on.
    EXPECT_EQ(calculator->activeCalls, (std::vector<bool>{false, true}));
    EXPECT_TRUE(view.rows()[1].toggle->isChecked());
    // A change from elsewhere (an import) shows at once.
    registry_.setEnabled(true, ModuleID("notas"));
    settle();
    EXPECT_TRUE(view.rows()[0].toggle->isChecked());
}

TEST_F(ModulesSettingsViewTest, TheShellsTabStripFollowsTheRegistryThePageChanges) {
    registerAll();
    ScreenContentState state;
    ShellUIState ui;
    state.setStyle(ShellStyle::pill);
    state.setExpandedSize({540, 340});
    state.setCollapsedSize({200, 32});
    testing::PanelStandIn panel(QMargins(0, 0, 0, 0));
    panel.resize(540, 340);
    auto* shell = new ShellContentView(state, ui, registry_);
    panel.column()->addWidget(shell);
    panel.show();
    // The shell needs content mounted, expanded and visible before its tab bar exists.
    state.setContentMounted(true);
    state.setCompactVisible(false);
    state.setExpanded(true);
    state.setContentVisible(true);
    const auto strip = [&] {
        std::vector<std::string> ids;
        for (const TabBarEntry& tab : shell->tabBar()->tabs()) ids.push_back(tab.id.rawValue);
        return ids;
    };
    ASSERT_NE(shell->tabBar(), nullptr);
    // The strip includes Home first, unlike the settings rows.
    EXPECT_EQ(strip(), (std::vector<std::string>{"home", "musica", "clipboard", "notas", "calculadora"}));

    ModulesSettingsView view(registry_);
    view.rows()[0].down->click();  // Música down
    settle();
    // After the move the rows read Clipboard, Música, Notas, Calculadora, so row 2 is still Notas.
    view.rows()[2].toggle->click();  // Notas off
    settle();
    // Notas is gone from the strip once disabled, and Música now follows Clipboard.
    EXPECT_EQ(strip(), (std::vector<std::string>{"home", "clipboard", "musica", "calculadora"}));
    EXPECT_EQ(modules_["notas"]->activeCalls, (std::vector<bool>{true, false}));
    // The extra wait gives the panel time to lay out before it is grabbed into the artifacts
    // folder.
    testing::processEventsFor(50);
    const QString dir = QStringLiteral(KELO_ARTIFACTS_DIR "/settings");
    QDir().mkpath(dir);
    EXPECT_TRUE(panel.grab().save(dir + "/modules-tab-strip.png"));
}

}  // namespace
}  // namespace kelo
