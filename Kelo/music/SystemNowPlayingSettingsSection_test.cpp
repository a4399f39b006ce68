/*
 * Checks the settings section that shows the system now-playing reader's state, its test button,
 * retry button and report. Each test first drives the provider fixture's fake runner and scheduler
 * into a state, then builds the section with section() and reads its widgets through accessors.
 * Widgets are judged by visibility relative to the section, so nothing has to be put on screen.
 * The second and third tests click buttons and check that the section follows the provider's later
 * changes.
 */
#include "Kelo/music/SystemNowPlayingSettingsSection.hpp"

#include "core/nowplaying/SystemNowPlayingPreference.hpp"
#include "Kelo/music/testing/FakeSafariSource.hpp"
#include "Kelo/music/testing/SystemNowPlayingProviderTestSupport.hpp"

#include <functional>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace kelo {
namespace {

// Adds a fake Safari source and the section under test to the provider fixture.
class NowPlayingSectionTest : public SystemNowPlayingProviderTest {
public:
    // The state table below reaches each state through these.
    using SystemNowPlayingProviderTest::exited;
    using SystemNowPlayingProviderTest::provider;
    using SystemNowPlayingProviderTest::scheduler;
    using SystemNowPlayingProviderTest::started;

protected:
    // Each call builds a new section and destroys the previous one, so call it only after the
    // provider has reached the state to check; the last argument is the system description that
    // the details report echoes after "Linux: ".
    SystemNowPlayingSettingsSection& section(bool details = true) {
        view = std::make_unique<SystemNowPlayingSettingsSection>(*provider, safari, details, "Debian 12; kernel 6.1");
        return *view;
    }
    // Shown to the user (the section itself is never shown in these tests).
    bool shows(QWidget* widget) const { return widget->isVisibleTo(view.get()); }

    // Handed by reference to every section, so it must outlive `view`, which is declared after it
    // and is therefore destroyed first.
    testing::FakeSafariSource safari;
    std::unique_ptr<SystemNowPlayingSettingsSection> view;
};

// Only id, kind and state are set, which is all the Safari notice check reads in these tests.
MediaSource safariTabIn(MediaPlaybackState state) {
    MediaSource source;
    source.id = "safari:1:1:youtube.com";
    source.kind = MediaSourceKind::safariTab;
    source.state = state;
    return source;
}

TEST_F(NowPlayingSectionTest, EachStateShowsItsControls) {
    struct Case {
        const char* name;
        std::function<void(NowPlayingSectionTest&)> reach;
        // An empty status also makes the case expect the off line instead of the status line.
        const char* status;  // empty: the switched-off card
        bool retry;
        bool testing;
    };
    const Case cases[] = {
        {"off", [](NowPlayingSectionTest& t) { t.provider->setEnabled(false); }, "", false, false},
        {"files missing", [](NowPlayingSectionTest& t) { t.started(false); },
         "Estado: adaptador não encontrado (programa kelo-nowplaying-adapter ausente)", false, false},
        {"starting", [](NowPlayingSectionTest& t) { t.started(); }, "Estado: iniciando", false, false},
        {"retrying",
         [](NowPlayingSectionTest& t) {
             t.started();
             t.exited(1, 3);
         },
         "Estado: caiu (saída 1); tentando de novo em 2 s", true, false},
        {"gave up",
         [](NowPlayingSectionTest& t) {
             t.started();
             // Four exits, each followed by the scheduler moving past the wait shown, lead to the
             // retrying state each time; the exit after them ends in the stopped status with the
             // retry button still shown.
             for (const double wait : {2.0, 5.0, 15.0, 30.0}) {
                 t.exited(1, 1);
                 t.scheduler.advance(wait);
             }
             t.exited(3, 10);
         },
         "Estado: parou (saída 3); use \"Testar Now Playing\" ou religue", true, false},
        {"testing",
         [](NowPlayingSectionTest& t) {
             t.started();
             t.provider->runTest();
         },
         "Estado: iniciando", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh provider and no stored preference for each case, so no case starts from the
        // state the previous one left.
        provider.reset();
        defaults.remove(SystemNowPlayingPreference::currentKey);
        make();
        c.reach(*this);
        SystemNowPlayingSettingsSection& s = section();
        // A case with no status text is the switched-off card, checked on its own and then
        // skipped.
        const bool on = *c.status != '\0';
        EXPECT_EQ(shows(s.offLine()), !on);
        EXPECT_EQ(shows(s.statusLine()), on);
        if (!on) {
            EXPECT_EQ(s.offLine()->text(), SystemNowPlayingSettingsSection::offText);
            EXPECT_FALSE(shows(s.testButton()));
            EXPECT_FALSE(shows(s.details()));
            continue;
        }
        EXPECT_EQ(s.statusLine()->text().toStdString(), c.status);
        EXPECT_EQ(shows(s.retryButton()), c.retry);
        EXPECT_EQ(s.testButton()->isEnabled(), !c.testing);
        EXPECT_EQ(shows(s.progress()), c.testing);
        // No test answered yet: no summary.
        EXPECT_FALSE(shows(s.summaryLine()));
        EXPECT_TRUE(shows(s.details()));
        EXPECT_TRUE(s.details()->text().contains("Linux: Debian 12; kernel 6.1"));
    }
}

TEST_F(NowPlayingSectionTest, TheTestRunsOnceAndItsSummaryFollows) {
    started();
    SystemNowPlayingSettingsSection& s = section();
    // Counted before the clicks so that exactly one added request proves the second click, made
    // while testing, sent nothing.
    const std::size_t before = runner->pending("get").size();
    QTest::mouseClick(s.testButton(), Qt::LeftButton);
    EXPECT_TRUE(provider->isTesting());
    EXPECT_FALSE(s.testButton()->isEnabled());
    // A second click while one runs does nothing.
    QTest::mouseClick(s.testButton(), Qt::LeftButton);
    ASSERT_EQ(runner->pending("get").size(), before + 1);
    // Answering that request ends the test run; the summary then names the player as VLC, playing.
    answer(ran(getReply("org.videolan.vlc", "Um", true)), static_cast<int>(runner->pending("get").back()));
    EXPECT_TRUE(s.testButton()->isEnabled());
    EXPECT_TRUE(shows(s.summaryLine()));
    EXPECT_EQ(s.summaryLine()->text(), "leu o sistema: VLC, tocando (saída 0, 0.2 s)");
    EXPECT_TRUE(s.summaryLine()->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST_F(NowPlayingSectionTest, RetryRestartsOnlyAStartedReader) {
    started();
    exited(1, 3);
    SystemNowPlayingSettingsSection& s = section();
    // Retry counts as working only when it opens a new stream on the fake runner.
    const std::size_t streams = runner->streams.size();
    QTest::mouseClick(s.retryButton(), Qt::LeftButton);
    EXPECT_EQ(runner->streams.size(), streams + 1);
    EXPECT_EQ(provider->status().kind, Kind::starting);
    EXPECT_FALSE(shows(s.retryButton()));

    // Stopped: the button, still on screen from before, does nothing.
    exited(1, 3);
    provider->stop();
    const std::size_t after = runner->streams.size();
    QTest::mouseClick(s.retryButton(), Qt::LeftButton);
    EXPECT_EQ(runner->streams.size(), after);
}

TEST_F(NowPlayingSectionTest, TheNoticeAsksWhetherASafariTabPlays) {
    // True only when reading is switched on and a tab is playing: an empty list, reading off, or a
    // paused tab all give false.
    EXPECT_FALSE(SystemNowPlayingSettingsSection::safariSeesPlaying(safari));
    safari.tabs = {safariTabIn(MediaPlaybackState::playing)};
    EXPECT_FALSE(SystemNowPlayingSettingsSection::safariSeesPlaying(safari)) << "reading is off";
    safari.enabled = true;
    EXPECT_TRUE(SystemNowPlayingSettingsSection::safariSeesPlaying(safari));
    safari.tabs = {safariTabIn(MediaPlaybackState::paused)};
    EXPECT_FALSE(SystemNowPlayingSettingsSection::safariSeesPlaying(safari));
}

TEST_F(NowPlayingSectionTest, WithoutDetailsNoReport) {
    started();
    SystemNowPlayingSettingsSection& s = section(false);
    EXPECT_FALSE(shows(s.details()));
}

}  // namespace
}  // namespace kelo
