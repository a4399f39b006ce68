/*
 * Tests the module registry against in-memory settings and fake modules that record their
 * setActive calls and can hold a compact bid. The fixture counts onChange calls. registerAll()
 * replays the launch order: store migration, then the five visible modules. The tests check
 * refusals, home's fixed place, enable and order changes, and which enabled tab wins the compact
 * space. Two further tests cover the planned-module placeholder view and the empty-state button
 * rule.
 */
#include "Kelo/modules/ModuleRegistry.hpp"

#include "core/settings/Defaults.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/modules/PlannedModule.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <QPushButton>

namespace kelo {
namespace {

using Ids = std::vector<ModuleID>;

class ModuleRegistryTest : public ::testing::Test {
protected:
    // The store and the registry share defaults_, so tests can seed settings before registering
    // and inspect them after.
    ModuleRegistryTest() : registry_(ModuleSettingsStore(defaults_)) {
        registry_.onChange = [this] { ++changes_; };
    }

    // The launch sequence: migration, then the five modules in order.
    void registerAll() {
        // Migration runs before registration, as at launch, so saved orders and enabled flags are
        // normalised first.
        registry_.store().migrateToV01IfNeeded();
        for (auto* slot : {&home_, &music_, &clipboard_, &notes_, &calculator_}) {
            ASSERT_TRUE(registry_.registerModule(*slot));
        }
    }

    static Ids ids(const std::vector<ModuleRegistry::ModulePtr>& modules) {
        Ids result;
        for (const auto& m : modules) result.push_back(m->descriptor().id);
        return result;
    }

    MemoryDefaults defaults_;
    ModuleRegistry registry_;
    int changes_ = 0;
    std::shared_ptr<FakeModule> home_ = std::make_shared<FakeModule>(ModuleDescriptors::home());
    std::shared_ptr<FakeModule> music_ = std::make_shared<FakeModule>(ModuleDescriptors::music());
    std::shared_ptr<FakeModule> clipboard_ = std::make_shared<FakeModule>(ModuleDescriptors::clipboard());
    std::shared_ptr<FakeModule> notes_ = std::make_shared<FakeModule>(ModuleDescriptors::notes());
    std::shared_ptr<FakeModule> calculator_ = std::make_shared<FakeModule>(ModuleDescriptors::calculator());
};

TEST_F(ModuleRegistryTest, FirstRunRegistersFiveTabsInOrder) {
    registerAll();
    EXPECT_EQ(ids(registry_.tabs()), (Ids{"home", "musica", "clipboard", "notas", "calculadora"}));
    // Each of the five registrations counts as one change.
    EXPECT_EQ(registry_.revision(), 5);
    EXPECT_EQ(changes_, 5);
    // A default-enabled module is activated exactly once on registration.
    EXPECT_EQ(music_->activeCalls, std::vector<bool>{true});
    for (const char* id : {"musica", "clipboard", "notas", "calculadora"})
        EXPECT_EQ(registry_.store().enabled(id), true);
}

TEST_F(ModuleRegistryTest, RefusesHeldBackAndDuplicateIdsWithoutSideEffects) {
    registerAll();
    const auto keysBefore = defaults_.keys();
    // agenda is not among the default available ids, so it must be refused.
    ModuleDescriptor agenda{"agenda", "Agenda", "calendar", {PermissionKind::calendar()}, true, CardSize::medium};
    auto held = std::make_shared<FakeModule>(agenda);
    EXPECT_FALSE(registry_.registerModule(held));
    // A second module with an already registered id is refused, and the first keeps its place.
    EXPECT_FALSE(registry_.registerModule(std::make_shared<FakeModule>(ModuleDescriptors::music())));
    EXPECT_FALSE(registry_.registerModule(nullptr));
    EXPECT_TRUE(held->activeCalls.empty());
    EXPECT_EQ(registry_.revision(), 5);
    // The refusals write no settings keys.
    EXPECT_EQ(defaults_.keys(), keysBefore);
    EXPECT_EQ(registry_.module("musica"), music_);
    EXPECT_EQ(registry_.module("agenda"), nullptr);
}

TEST_F(ModuleRegistryTest, AGivenAvailabilityLetsAHeldBackModuleInAfterTheVisibleOnes) {
    // Naming a held-back id in the availability list lets it register.
    ModuleRegistry withHeldBack(ModuleSettingsStore(defaults_), KeloModuleAvailability::availableIDs({"cafeina"}));
    withHeldBack.store().migrateToV01IfNeeded();
    ModuleDescriptor caffeine{"cafeina", "Cafeína", "cup.and.saucer.fill", {}, true, CardSize::small};
    auto held = std::make_shared<FakeModule>(caffeine);
    ASSERT_TRUE(withHeldBack.registerModule(held));
    for (auto* slot : {&home_, &music_, &clipboard_, &notes_, &calculator_}) {
        ASSERT_TRUE(withHeldBack.registerModule(*slot));
    }
    // Still refused: a held-back id the availability does not name.
    EXPECT_FALSE(withHeldBack.registerModule(std::make_shared<FakeModule>(
        ModuleDescriptor{"agenda", "Agenda", "calendar", {}, true, CardSize::medium})));
    EXPECT_EQ(held->activeCalls, std::vector<bool>{true});
    // Registered before the visible modules, cafeina follows home ahead of them.
    EXPECT_EQ(ids(withHeldBack.tabs()), (Ids{"home", "cafeina", "musica", "clipboard", "notas", "calculadora"}));
    EXPECT_TRUE(withHeldBack.isAvailable("cafeina"));
    EXPECT_FALSE(registry_.isAvailable("cafeina"));
}

TEST_F(ModuleRegistryTest, MigrationDropsUnknownIdsFromASavedOrder) {
    defaults_.set("kelo.module.order", DefaultsValue::Array{"calculadora", "agenda", "bogus", "musica"});
    registerAll();
    // Migration drops agenda and bogus, then appends the registered ids it did not name.
    EXPECT_EQ(registry_.store().savedOrder(), (Ids{"calculadora", "musica", "clipboard", "notas"}));
    EXPECT_EQ(ids(registry_.allInOrder()), (Ids{"home", "calculadora", "musica", "clipboard", "notas"}));
}

TEST_F(ModuleRegistryTest, HomeStaysEnabledAndFirst) {
    // Home is stored as disabled and placed second, to show that both values are overridden.
    defaults_.set("kelo.module.enabled.home", false);
    defaults_.set("kelo.module.order", DefaultsValue::Array{"notas", "home"});
    registerAll();
    EXPECT_TRUE(registry_.isEnabled("home"));
    EXPECT_EQ(ids(registry_.tabs()).front(), ModuleID("home"));
    const int before = registry_.revision();
    registry_.setEnabled(false, "home");
    EXPECT_EQ(registry_.revision(), before);
    EXPECT_FALSE(defaults_.boolValue("kelo.module.enabled.home"));  // untouched stored value
    // Home was activated once and never deactivated.
    EXPECT_EQ(home_->activeCalls, std::vector<bool>{true});
}

TEST_F(ModuleRegistryTest, SetEnabledChangesOnlyWhenDifferent) {
    registerAll();
    // Enabling an already enabled module does not count as a change.
    registry_.setEnabled(true, "notas");
    EXPECT_EQ(changes_, 5);
    registry_.setEnabled(false, "notas");
    EXPECT_EQ(changes_, 6);
    EXPECT_EQ(notes_->activeCalls, (std::vector<bool>{true, false}));
    EXPECT_EQ(ids(registry_.tabs()), (Ids{"home", "musica", "clipboard", "calculadora"}));
    EXPECT_EQ(ids(registry_.configurableInOrder()), (Ids{"musica", "clipboard", "notas", "calculadora"}));
    // The registry ignores an unregistered id without notifying.
    registry_.setEnabled(false, "agenda");  // unregistered: ignored
    EXPECT_EQ(changes_, 6);
}

TEST_F(ModuleRegistryTest, MoveAndApplyOrder) {
    registerAll();
    // Moving offset 0 before offset 2 gives the order traced in move().
    registry_.move({0}, 2);
    EXPECT_EQ(registry_.store().savedOrder(), (Ids{"clipboard", "musica", "notas", "calculadora"}));
    // musica and clipboard move to the end; their relative order is kept.
    registry_.move({0, 1}, 4);
    EXPECT_EQ(registry_.store().savedOrder(), (Ids{"notas", "calculadora", "clipboard", "musica"}));
    const int before = changes_;
    registry_.move({1}, 1);  // no change in order still counts as a change
    EXPECT_EQ(changes_, before + 1);

    MemoryDefaults fresh;
    ModuleRegistry other{ModuleSettingsStore(fresh)};
    for (auto* slot : {&home_, &music_, &clipboard_, &notes_, &calculator_}) other.registerModule(*slot);
    // Without migration, the imported id leads the rest of the current order, home included, in
    // the saved order.
    other.applyOrder({"notas"});
    EXPECT_EQ(other.store().savedOrder(), (Ids{"notas", "home", "musica", "clipboard", "calculadora"}));
    // Whatever the saved order, home is still listed first.
    EXPECT_EQ(ids(other.allInOrder()).front(), ModuleID("home"));
}

TEST_F(ModuleRegistryTest, CompactCandidateAsksOnlyEnabledTabs) {
    registerAll();
    EXPECT_FALSE(registry_.compactCandidate());
    clipboard_->bid = CompactState{20, 20, 50};
    music_->bid = CompactState{34, 34, 10};
    // With both bids present, CompactSelector picks clipboard's over music's.
    EXPECT_EQ(registry_.compactCandidate()->module, clipboard_);
    registry_.setEnabled(false, "clipboard");
    auto winner = registry_.compactCandidate();
    ASSERT_TRUE(winner);
    // Once clipboard is disabled, its bid is no longer asked for, so music wins with its own
    // state.
    EXPECT_EQ(winner->module, music_);
    EXPECT_EQ(winner->state, (CompactState{34, 34, 10}));
}

TEST(PlannedModuleTest, TabsSayWhatIsMissing) {
    PlannedModule planned(ModuleDescriptors::notes(), "a versão 0.2");
    std::unique_ptr<QWidget> view(planned.makeTabView(nullptr));
    auto* empty = qobject_cast<EmptyStateView*>(view.get());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->symbol(), "note.text");
    // The placeholder names its planned version in its detail text and offers no action.
    EXPECT_EQ(empty->detailLabel()->text().toStdString(), "Ainda não implementado. Previsto para a versão 0.2.");
    EXPECT_EQ(empty->actionButton(), nullptr);
    EXPECT_EQ(planned.diagnosticSummary(), "sem detalhes");
    EXPECT_FALSE(planned.compactState());
}

TEST(EmptyStateViewTest, ButtonOnlyWithTitleAndAction) {
    int clicks = 0;
    EmptyStateView both("tray", "Vazio", "Nada aqui", std::string("Ativar"), [&] { ++clicks; });
    ASSERT_NE(both.actionButton(), nullptr);
    both.actionButton()->click();
    EXPECT_EQ(clicks, 1);
    // A title without an action gives no button, and neither does an action without a title.
    EXPECT_EQ(EmptyStateView("tray", "a", "b", std::string("Ativar"), nullptr).actionButton(), nullptr);
    EXPECT_EQ(EmptyStateView("tray", "a", "b", std::nullopt, [] {}).actionButton(), nullptr);
}

}  // namespace
}  // namespace kelo
