/*
 * Exercises MusicModule against a real MusicModel built on the test environment and a
 * MusicAppOpener wired to fake launcher, raiser and frontmost application. The fixture gives the
 * module two compact factories that return labels, so each compact view can be told apart by its
 * text. The tests cover the switch and summary, the island bid for each source kind, closing the
 * panel only once a cover click completes, and the weak link from a tab view back to a destroyed
 * module.
 */
#include "Kelo/music/MusicModule.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/music/MusicAppOpener.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicTabView.hpp"
#include "Kelo/music/MusicTextButton.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/platform/testing/FakeApplicationLauncher.hpp"
#include "Kelo/platform/testing/FakeFrontmostApplication.hpp"
#include "Kelo/platform/testing/FakePlayerRaiser.hpp"

#include <gtest/gtest.h>
#include <QLabel>

namespace kelo {
namespace {

// The id is derived from the kind, so each kind in a loop gets a distinct id.
MediaSource source(MediaSourceKind kind, MediaPlaybackState state) {
    MediaSource s;
    s.id = "id-" + toString(kind);
    s.kind = kind;
    s.state = state;
    return s;
}

class MusicModuleTest : public ::testing::Test {
protected:
    testing::MusicTestEnvironment env;
    std::shared_ptr<MusicModel> model = std::make_shared<MusicModel>(env.environment());
    FakePlayerRaiser raiser;
    FakeApplicationLauncher launcher;
    // Fields are positional; the last entry is a clock that reads env.now.
    MusicAppOpener opener{MusicAppOpenerEnvironment{raiser,
                                                    std::make_shared<FakeFrontmostApplication>(),
                                                    launcher,
                                                    env.appleEvents,
                                                    env.log,
                                                    PlayerDirectory(),
                                                    {},
                                                    {},
                                                    nullptr,
                                                    nullptr,
                                                    [this] { return env.now; }}};
    // Declared after model and opener, the module is built after them and destroyed before them,
    // which matters because it holds opener by reference.
    MusicModule module{model, opener, [](MusicModel&, QWidget* parent) { return new QLabel("capa", parent); },
                       [](MusicModel&, QWidget* parent) { return new QLabel("ondas", parent); }};
};

TEST_F(MusicModuleTest, TheDescriptorTheSwitchAndTheSummary) {
    EXPECT_EQ(module.descriptor(), ModuleDescriptors::music());
    EXPECT_EQ(&module.model(), model.get());
    module.setActive(true);
    EXPECT_TRUE(model->isActive());
    module.setActive(false);
    EXPECT_FALSE(model->isActive());
    const std::string summary = module.diagnosticSummary();
    // rfind with position 0 checks a prefix: it returns 0 only if the summary starts with this
    // text.
    EXPECT_EQ(summary.rfind("desligado\nsem faixa\n", 0), 0u);
    // The text after the last line feed is the cover-record line, shown here before any click.
    EXPECT_EQ(summary.substr(summary.rfind('\n') + 1), "Capa (último clique): nenhum clique desde que o Kelo abriu");

    std::unique_ptr<QWidget> tab(module.makeTabView(nullptr));
    EXPECT_NE(dynamic_cast<MusicTabView*>(tab.get()), nullptr);
    std::unique_ptr<QWidget> leading(module.makeCompactLeadingView(nullptr));
    std::unique_ptr<QWidget> trailing(module.makeCompactTrailingView(nullptr));
    // The static_cast holds because both fixture factories return a QLabel.
    EXPECT_EQ(static_cast<QLabel*>(leading.get())->text(), "capa");
    EXPECT_EQ(static_cast<QLabel*>(trailing.get())->text(), "ondas");
}

TEST_F(MusicModuleTest, ThePlayingPrimaryBidsForTheIsland) {
    // An empty list has no primary, so there is no bid.
    EXPECT_EQ(module.compactState(), std::nullopt) << "no sources";
    for (MediaSourceKind kind : kAllMediaSourceKinds) {
        // Each kind is checked playing, then paused, so the bid follows the state and never the
        // kind.
        model->sources().setList({{source(kind, MediaPlaybackState::playing)}, false});
        EXPECT_EQ(module.compactState(), (CompactState{34, 34, 10})) << toString(kind);
        model->sources().setList({{source(kind, MediaPlaybackState::paused)}, false});
        EXPECT_EQ(module.compactState(), std::nullopt) << toString(kind);
    }
    model->sources().setList({{source(MediaSourceKind::spotify, MediaPlaybackState::unknown),
                               source(MediaSourceKind::music, MediaPlaybackState::playing)},
                              false});
    // The playing source is second and the first is unknown, so compactState stays empty.
    EXPECT_EQ(module.compactState(), std::nullopt) << "only the first counts";
}

TEST_F(MusicModuleTest, ACoverClickClosesThePanelOnceTheOpenerIsDone) {
    int closes = 0;
    module.onClosePanel = [&] { ++closes; };
    // none is not actionable, so openSource returns before the opener: nothing is asked of the
    // raiser and no record is written.
    module.openSource(MusicOpenAction::none());
    EXPECT_TRUE(raiser.asked.empty());
    EXPECT_EQ(opener.lastRecord(), std::nullopt);
    module.openSource(MusicOpenAction::activateApp("com.spotify.client"));
    // The raiser has been asked but has not answered, so the close must wait.
    EXPECT_EQ(closes, 0);
    raiser.answer({});  // not running, no desktop entry: failed, and the panel closes all the same
    // The answer completes the opener, which runs the completion handler exactly once.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(opener.lastRecord()->result, CoverOpenResult::failed("app não encontrado"));
    EXPECT_NE(module.diagnosticSummary().find("\nCapa (último clique): "), std::string::npos);
}

TEST_F(MusicModuleTest, EachShowGetsAFreshTabWhoseLinkReachesTheModuleOnlyWhileItLives) {
    // A separate module, with no compact factories, can be destroyed mid-test while the fixture's
    // model and opener live on.
    auto local = std::make_unique<MusicModule>(model, opener);
    int settings = 0;
    local->onOpenMusicSettings = [&] { ++settings; };
    std::unique_ptr<QWidget> first(local->makeTabView(nullptr));
    std::unique_ptr<QWidget> second(local->makeTabView(nullptr));
    EXPECT_NE(first.get(), second.get());
    auto* tab = dynamic_cast<MusicTabView*>(first.get());
    ASSERT_NE(tab, nullptr);
    tab->safariSettingsLink()->click();
    EXPECT_EQ(settings, 1);
    // Destroying the module expires alive_. The tab survives and its link still fires, but the
    // weak check stops the call.
    local.reset();
    tab->safariSettingsLink()->click();
    EXPECT_EQ(settings, 1) << "the module is gone: nothing happens";
}

}  // namespace
}  // namespace kelo
