// The music side of the whole program, in this process, on the test's X server
// and its own D-Bus: a fake Spotify read, commanded and sought through MPRIS,
// and a real mpv read through the now-playing adapter with its cover.
#include "core/support/ScriptedHTTPLoader.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/island/IslandActivityModel.hpp"
#include "Kelo/island/IslandMusicVisualState.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/music/LyricLineLabel.hpp"
#include "Kelo/music/LyricLineSwap.hpp"
#include "Kelo/music/MediaSourceRow.hpp"
#include "Kelo/music/MediaSourcesSection.hpp"
#include "Kelo/music/MusicLyricsView.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicTabView.hpp"
#include "Kelo/music/MusicTrackHeader.hpp"
#include "Kelo/music/PlayPauseButton.hpp"
#include "Kelo/platform/SessionBus.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/FakeMPRISPlayer.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/MpvPlayer.hpp"
#include "Kelo/testing/PrivateBus.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/WavWriter.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

namespace kelo {
namespace {

using testing::xdotool;

// Kelo over the test's bus, with the adapter of this build and a transport
// that refuses every request (or the one given).
std::unique_ptr<KeloApplication>
keloOn(testing::PrivateBus& bus, std::shared_ptr<HTTPDataLoading> http = std::make_shared<ScriptedHTTPLoader>()) {
    KeloApplicationInputs inputs{AppPaths::userFolders(),
                                 std::make_shared<SessionBus>(bus.connect("kelo"), bus.address().toStdString()),
                                 std::move(http)};
    inputs.adapterSearch.executableDirectory = std::filesystem::path(KELO_ADAPTER_BINARY).parent_path().string();
    auto app = std::make_unique<KeloApplication>(std::move(inputs));
    app->launchSoon();
    return app;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class KeloMusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!bus.isRunning()) GTEST_SKIP() << bus.problem().toStdString();
        ASSERT_TRUE(session.isValid());
        session.enter();
    }

    // mpv playing a tagged tone `seconds` long with a plain `coverColor` cover
    // beside it, as a user's folder would have them; empty when mpv cannot run.
    std::unique_ptr<testing::MpvPlayer> playInMpv(double seconds, const testing::WavWriter::Tags& tags,
                                                  QColor coverColor) {
        const QString track = folder.filePath("faixa.wav");
        EXPECT_TRUE(testing::WavWriter::write(track, seconds, tags));
        QImage cover(64, 64, QImage::Format_RGB32);
        cover.fill(coverColor);
        EXPECT_TRUE(cover.save(folder.filePath("cover.png"), "PNG"));
        auto mpv = std::make_unique<testing::MpvPlayer>(bus, track);
        if (!mpv->start()) {
            ADD_FAILURE() << mpv->problem().toStdString();
            return nullptr;
        }
        return mpv;
    }

    testing::PrivateSession session;
    testing::PrivateBus bus;
    QTemporaryDir folder;
};

TEST_F(KeloMusicTest, AFakeSpotifyPlaysIsCommandedSoughtAndQuits) {
    KELO_REQUIRE_X11();
    testing::FakeMPRISPlayer spotify(bus);
    ASSERT_TRUE(spotify.isOnline());
    spotify.setTrack({"4uLU", "T", {"A"}, "LP", 200'000'000, {}});
    spotify.setPlaybackStatus("Playing");
    spotify.setPosition(12'000'000);

    auto app = keloOn(bus);
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
    MusicModel& music = app->musicModel();
    ASSERT_TRUE(testing::processEventsUntil([&] { return music.track() && music.track()->title == "T"; }, 10000))
        << music.summary();
    EXPECT_EQ(music.track()->artist, "A");
    EXPECT_EQ(music.featuredSourceID(), "com.spotify.client");
    // The island presents it: the music segment plays, with the track's identity.
    ASSERT_NE(app->delegate().island(), nullptr);
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().island()->activity().musicPlaying; }));
    EXPECT_EQ(IslandMusicVisualState::trackKey(music), "t|a|lp|200");
    const std::string summary = music.summary();
    EXPECT_TRUE(contains(summary, "faixa de Spotify, tocando")) << summary;
    EXPECT_TRUE(contains(summary, "poll de segurança: ativo a cada 2,5 s")) << summary;

    spotify.clearCalls();
    music.control("playpause");
    ASSERT_TRUE(testing::processEventsUntil([&] { return spotify.calls().contains("PlayPause"); }))
        << spotify.calls().join(", ").toStdString();
    testing::processEventsFor(200);
    EXPECT_EQ(music.statusMessage(), std::nullopt);

    music.seek(200);  // the very end of a 200 s track
    ASSERT_TRUE(testing::processEventsUntil([&] {
        return spotify.calls().contains("SetPosition /com/spotify/track/4uLU 199000000");
    })) << spotify.calls().join(", ").toStdString()
        << "\nnotice: " << music.seekNotice().value_or("(none)") << "\n"
        << music.summary();
    ASSERT_TRUE(testing::processEventsUntil([&] { return music.lastSeek().has_value(); }));
    EXPECT_EQ(music.lastSeek()->target, 199);
    EXPECT_EQ(music.lastSeek()->outcome, SeekOutcome::ok());
    EXPECT_EQ(music.seekNotice(), std::nullopt);

    spotify.quit();
    EXPECT_TRUE(testing::processEventsUntil([&] { return !music.track(); }, 5000)) << music.summary();
}

TEST_F(KeloMusicTest, MpvThroughTheAdapterIsASystemSourceWithItsCoverInTheIsland) {
    KELO_REQUIRE_X11();
    if (const QString missing = testing::MpvPlayer::missingProgram(); !missing.isEmpty()) {
        GTEST_SKIP() << "sem player MPRIS real: " << missing.toStdString();
    }
    const auto mpv = playInMpv(3, {"Garota de Ipanema", "Tom Jobim", "Getz/Gilberto"}, QColor(200, 60, 40));
    ASSERT_TRUE(mpv);

    auto app = keloOn(bus);
    MusicModel& music = app->musicModel();
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return music.track() && music.track()->title == "Garota de Ipanema"; }, 20000))
        << music.summary();
    EXPECT_EQ(music.featuredSourceID(), "system:mpv");
    EXPECT_EQ(music.feedSource(), "Now Playing do sistema");
    EXPECT_EQ(music.lyrics(), LyricsUIState::off());
    ASSERT_TRUE(music.sources().list().primary());
    EXPECT_EQ(music.sources().list().primary()->kind, MediaSourceKind::systemNowPlaying);
    ASSERT_TRUE(testing::processEventsUntil([&] { return !music.artwork().isNull(); }, 10000)) << music.summary();
    EXPECT_EQ(music.artworkStatus().kind, ArtworkStatus::Kind::localData);
    EXPECT_EQ(music.artworkSize(), QSize(64, 64));
    const auto shown = IslandMusicVisualState::cover(music, music.sources(), 18, 2);
    ASSERT_NE(shown, nullptr) << "the island shows the system source's cover";
    ASSERT_TRUE(music.artworkTint());
    EXPECT_GT(music.artworkTint()->red, music.artworkTint()->blue);
}

MusicTabView* shownMusicTab() {
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* tab = qobject_cast<MusicTabView*>(widget);
        if (tab && tab->isVisible()) return tab;
    }
    return nullptr;
}

// The panel takes the keyboard a moment after it opens, later on a loaded
// machine: the chord goes again until what it does shows. Choosing a tab twice
// changes nothing.
bool pressUntil(const QString& keys, const std::function<bool()>& shown) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        xdotool({"key", keys});
        if (testing::processEventsUntil(shown, 1000)) return true;
    }
    return false;
}

void saveScreen(const QString& name) {
    const QString dir = QString(KELO_ARTIFACTS_DIR) + "/music";
    QDir().mkpath(dir);
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/" + name);
}

// As a new user would: mpv plays a tagged tone with a cover beside it; the
// hot key and Ctrl+2 open the Music tab, and a click on its play/pause pauses mpv.
TEST_F(KeloMusicTest, TheMusicTabShowsMpvAndAClickPausesIt) {
    KELO_REQUIRE_X11();
    if (const QString missing = testing::MpvPlayer::missingProgram(); !missing.isEmpty()) {
        GTEST_SKIP() << "sem player MPRIS real: " << missing.toStdString();
    }
    const auto mpv = playInMpv(30, {"Samba de Teste", "Conjunto Sintético", "Disco Gerado"}, QColor(40, 120, 200));
    ASSERT_TRUE(mpv);

    auto app = keloOn(bus);
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
    MusicModel& music = app->musicModel();
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return music.track() && music.track()->title == "Samba de Teste" && !music.artwork().isNull(); }, 20000))
        << music.summary();
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().island()->activity().musicPlaying; }));
    testing::processEventsFor(500);
    saveScreen("session-island-playing.png");

    xdotool({"mousemove", "960", "700"});
    xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return app->delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000));
    MusicTabView* tab = nullptr;
    ASSERT_TRUE(pressUntil("ctrl+2", [&] { return (tab = shownMusicTab()) != nullptr; }));
    EXPECT_EQ(app->delegate().ui().selectedTab(), ModuleID("musica"));
    testing::processEventsFor(600);  // the tab slides in
    EXPECT_EQ(tab->header()->titleLabel()->text(), QStringLiteral("\u2068Samba de Teste\u2069"));
    EXPECT_EQ(tab->header()->stateLabel()->text(), QStringLiteral("Tocando · \u2068mpv\u2069"));
    saveScreen("session-tab-playing.png");

    PlayPauseButton* playPause = tab->header()->playPauseButton();
    ASSERT_TRUE(playPause->isVisible() && playPause->isEnabled());
    const QPoint centre = playPause->mapToGlobal(playPause->rect().center());
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    xdotool({"click", "1"});
    QDBusInterface player(mpv->busName(), "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties",
                          bus.connect("sonda"));
    const auto status = [&] {
        QDBusReply<QDBusVariant> reply = player.call("Get", "org.mpris.MediaPlayer2.Player", "PlaybackStatus");
        return reply.isValid() ? reply.value().variant().toString() : QString();
    };
    ASSERT_TRUE(testing::processEventsUntil([&] { return status() == "Paused"; }, 5000)) << status().toStdString();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !app->delegate().island()->activity().musicPlaying; }, 5000));
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return tab->header()->stateLabel()->text() == QStringLiteral("Pausado · \u2068mpv\u2069"); }, 5000));
    EXPECT_TRUE(testing::processEventsUntil([&] { return !playPause->isPlaying(); }, 5000));
    testing::processEventsFor(400);  // the glyph's swap
    saveScreen("session-tab-paused.png");

    xdotool({"key", "Escape"});
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return app->delegate().coordinator()->phase() == PanelPhase::collapsed; }, 3000));
}

// Whether `widget` lies wholly inside the visible part of the scroll around the tab.
bool inSight(QWidget* widget, MusicTabView* tab) {
    for (QWidget* up = tab->parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            const QRect rect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
            return area->viewport()->rect().contains(rect);
        }
    }
    return false;
}

// Spotify and mpv play at once and mpv, the latest, is shown: the header's
// play/pause pauses mpv and nothing else, and no notice is left behind. Then
// Spotify, still playing, is shown with its synced lyrics in sight at the
// panel's default size, mpv listed under it.
TEST_F(KeloMusicTest, WithTwoPlayersTheShownOneIsCommandedAndItsLyricsAreInSight) {
    KELO_REQUIRE_X11();
    if (const QString missing = testing::MpvPlayer::missingProgram(); !missing.isEmpty()) {
        GTEST_SKIP() << "sem player MPRIS real: " << missing.toStdString();
    }
    testing::FakeMPRISPlayer spotify(bus);
    ASSERT_TRUE(spotify.isOnline());
    spotify.setTrack({"4uLU", "Canção do Spotify", {"Banda"}, "LP", 200'000'000, {}});
    spotify.setPosition(31'000'000);
    spotify.setPlaybackStatus("Playing");
    std::string lrc;
    for (int second = 0; second < 200; second += 5) {
        lrc += "[" + std::string(second / 60 < 10 ? "0" : "") + std::to_string(second / 60) + ":" +
               (second % 60 < 10 ? "0" : "") + std::to_string(second % 60) + ".00]Linha do segundo " +
               std::to_string(second) + "\\n";
    }
    auto lyrics = std::make_shared<ScriptedHTTPLoader>();
    lyrics->setHandler([lrc](const HTTPRequest& request, std::stop_token) -> ScriptedHTTPLoader::Reply {
        if (request.url.find("/api/get") == std::string::npos) return ScriptedHTTPLoader::response(404);
        return ScriptedHTTPLoader::response(
            200, R"({"id":7,"trackName":"Canção do Spotify","artistName":"Banda","albumName":"LP","duration":200,)"
                 R"("instrumental":false,"plainLyrics":"x","syncedLyrics":")" +
                     lrc + R"("})");
    });
    auto app = keloOn(bus, lyrics);
    ASSERT_TRUE(testing::processEventsUntil([&] { return app->delegate().coordinator() != nullptr; }, 5000));
    MusicModel& music = app->musicModel();
    ASSERT_TRUE(testing::processEventsUntil([&] { return music.featuredSourceID() == "com.spotify.client"; }, 10000))
        << music.summary();
    // The system reader's stream must have seen Spotify play before mpv starts: a
    // stream that starts later finds both playing and cannot tell which began last.
    // The one-shot read at start shows Spotify playing too, sooner on a loaded
    // machine: a line from the stream itself is what tells.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            const auto& current = music.systemNowPlaying().current();
            return music.systemNowPlaying().feed().lineCount() > 0 && current && current->isPlaying;
        },
        30000))
        << music.summary();
    // mpv starts playing after Spotify: the latest to play is shown.
    const auto mpv = playInMpv(60, {"Samba de Teste", "Conjunto Sintético", "Disco Gerado"}, QColor(40, 120, 200));
    ASSERT_TRUE(mpv);
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            return music.featuredSourceID() == "system:mpv" && music.track()->title == "Samba de Teste" &&
                   music.sources().list().ordered.size() == 2;
        },
        // mpv, its MPRIS plugin and the adapter all start here: slow on a loaded machine.
        45000))
        << music.summary();

    xdotool({"mousemove", "960", "700"});
    xdotool({"key", "ctrl+alt+super+space"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return app->delegate().coordinator()->phase() == PanelPhase::expanded; }, 3000));
    MusicTabView* tab = nullptr;
    ASSERT_TRUE(pressUntil("ctrl+2", [&] { return (tab = shownMusicTab()) != nullptr; }));
    testing::processEventsFor(600);
    saveScreen("two-players-1-mpv-shown.png");

    PlayPauseButton* playPause = tab->header()->playPauseButton();
    ASSERT_TRUE(playPause->isVisible() && playPause->isEnabled());
    const QPoint centre = playPause->mapToGlobal(playPause->rect().center());
    xdotool({"mousemove", QString::number(centre.x()), QString::number(centre.y())});
    xdotool({"click", "1"});
    QDBusConnection probe = bus.connect("sonda");
    QDBusInterface player(mpv->busName(), "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", probe);
    const auto mpvStatus = [&] {
        QDBusReply<QDBusVariant> reply = player.call("Get", "org.mpris.MediaPlayer2.Player", "PlaybackStatus");
        return reply.isValid() ? reply.value().variant().toString() : QString();
    };
    EXPECT_TRUE(testing::processEventsUntil([&] { return mpvStatus() == "Paused"; }, 5000))
        << mpvStatus().toStdString();
    testing::processEventsFor(2500);  // past the reader's 2 s check of the command's effect
    EXPECT_EQ(spotify.playerProperty("PlaybackStatus").toString(), "Playing");
    EXPECT_FALSE(spotify.calls().contains("Pause") || spotify.calls().contains("PlayPause"))
        << spotify.calls().join(", ").toStdString();
    EXPECT_EQ(music.systemNowPlaying().sendFailures(), 0);
    saveScreen("two-players-2-after-click.png");
    // The same command on mpv again, as its control sends it: nothing refused, no notice.
    music.sources().perform(MediaCommand::togglePlayPause, "system:mpv");
    testing::processEventsFor(500);
    EXPECT_EQ(music.sources().shownNotice(), std::nullopt);
    EXPECT_EQ(music.statusMessage(), std::nullopt);
    saveScreen("two-players-3-second-command.png");

    // mpv plays again and is shown; the user makes Spotify the main one with a
    // click on its row: its synced lines show at the panel's default size, mpv
    // listed under it.
    QDBusInterface(mpv->busName(), "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player", probe).call("Play");
    ASSERT_TRUE(testing::processEventsUntil([&] { return music.featuredSourceID() == "system:mpv"; }, 10000))
        << music.summary();
    testing::processEventsFor(300);
    ASSERT_EQ(tab->sourcesSection()->rows().size(), 1u);
    QAbstractButton* spotifyRow = tab->sourcesSection()->rows()[0]->rowButton();
    const QPoint rowCentre = spotifyRow->mapToGlobal(spotifyRow->rect().center());
    xdotool({"mousemove", QString::number(rowCentre.x()), QString::number(rowCentre.y())});
    xdotool({"click", "1"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            return music.featuredSourceID() == "com.spotify.client" &&
                   music.lyrics().kind == LyricsUIState::Kind::synced && tab->lyricsView()->currentLine() != nullptr;
        },
        15000))
        << music.summary();
    testing::processEventsFor(800);
    EXPECT_EQ(tab->sourcesSection()->rows().size(), 1u) << "mpv listed";
    const QSize viewport = tab->parentWidget()->parentWidget()->size();
    std::cout << "tab viewport at the default panel size: " << viewport.width() << "x" << viewport.height()
              << std::endl;
    EXPECT_TRUE(inSight(tab->lyricsView()->currentLine(), tab));
    EXPECT_TRUE(inSight(tab->lyricsView()->nextLine(), tab));
    saveScreen("two-players-4-spotify-lyrics.png");

    // mpv quits: its row goes, and with it anything said about it.
    mpv->quit();
    EXPECT_TRUE(testing::processEventsUntil([&] { return music.sources().list().ordered.size() == 1; }, 10000));
    EXPECT_EQ(music.sources().shownNotice(), std::nullopt);
    testing::processEventsFor(400);
    saveScreen("two-players-5-mpv-gone.png");
    xdotool({"key", "Escape"});
}

}  // namespace
}  // namespace kelo
