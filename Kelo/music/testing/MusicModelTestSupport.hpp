/*
 * Shared Spotify and Apple Music identifiers and query texts let tests find a pending state query
 * by its text. The builders produce the inputs each fake delivers: notification dictionaries,
 * query replies, adapter stream lines, Safari tabs and cover deliveries. The fixture counts the
 * model's track and list signals. Its helpers run the start-up in the model's order: Spotify
 * counts as running, the permission check is answered, then the state query is answered.
 */
#pragma once

// The music model's test fixture: a model over the fake players, Apple Events,
// reader and artwork service, and the replies and sources its tests build.

#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerQueryScripts.hpp"
#include "core/support/URL.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QColor>
#include <QImage>
#include <string>

namespace kelo {
namespace {

using testing::FakeArtworkService;
using testing::MusicTestEnvironment;
using Outcome = AppleScriptRunner::Outcome;

const std::string kSpotify = "com.spotify.client";
const std::string kMusic = "com.apple.Music";
const std::string kSpotifyQuery = PlayerQueryScripts::query(kSpotify);
const std::string kMusicQuery = PlayerQueryScripts::query(kMusic);

// Track ID is added only when one is given, so by default the notification carries no track
// identity.
inline PlayerUserInfo spotifyInfo(const std::string& title, const std::string& state = "Playing",
                                  double durationMs = 200000, double position = 10,
                                  std::optional<std::string> trackID = std::nullopt) {
    PlayerUserInfo info{{"Name", title},         {"Artist", std::string("A")}, {"Album", std::string("LP")},
                        {"Player State", state}, {"Duration", durationMs},     {"Playback Position", position}};
    if (trackID) info["Track ID"] = *trackID;
    return info;
}

inline std::string reply(const std::string& title, const std::string& state = "playing",
                         const std::string& duration = "200000", const std::string& position = "10",
                         const std::string& trackID = "", const std::string& artworkURL = "") {
    // Fields go in the order state, title, artist, album, duration, position, track id, artwork
    // URL, with the artist and album always "A" and "LP".
    return MusicScriptParser::compose({state, title, "A", "LP", duration, position, trackID, artworkURL});
}

// A stream line of the now-playing adapter.
inline std::string systemLine(const std::string& bundleID, const std::string& title, bool playing,
                              const std::string& extra = "") {
    // `extra` is pasted right after the playing value inside the payload, so it must begin with a
    // comma; with no extra, ("x", "T", true) gives
    // {"payload":{"bundleIdentifier":"x","title":"T","artist":"B","playing":true},"diff":false}.
    return R"({"payload":{"bundleIdentifier":")" + bundleID + R"(","title":")" + title +
           R"(","artist":"B","playing":)" + (playing ? "true" : "false") + extra + R"(},"diff":false})";
}

inline MediaSource tab(const std::string& id, MediaPlaybackState state, const std::string& title = "Vídeo") {
    MediaSource s;
    s.id = id;
    s.kind = MediaSourceKind::safariTab;
    s.title = title;
    s.originName = "youtube.com";
    s.state = state;
    s.capabilities = {MediaCapability::play, MediaCapability::pause};
    return s;
}

inline DecodedArtwork cover(QColor color) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    // The colour also comes back as 0–1 fractions, so a pure red cover gives CoverRGB 1, 0, 0.
    return {image, image.size(), CoverRGB{color.redF(), color.greenF(), color.blueF()}};
}

inline ArtworkDelivery delivered(const std::string& url, std::optional<DecodedArtwork> artwork) {
    ArtworkResolution resolution;
    resolution.data = Bytes{1, 2, 3};
    resolution.url = URL::parse(url).value();
    resolution.status = ArtworkStatus::downloaded(3, 200);
    resolution.usedSource = ArtworkSource::spotifyOEmbed;
    // The key is left empty because the fake artwork service's answer overwrites it with the
    // waiting job's key; the URL given must parse.
    return {"", resolution, std::move(artwork), std::nullopt};
}

class MusicModelTest : public ::testing::Test {
protected:
    MusicModelTest() {
        // Counted from construction on, so a test can compare the counts before and after a step.
        QObject::connect(model.get(), &MusicModel::trackChanged, [this] { ++trackChanges; });
        QObject::connect(&model->sources(), &MediaSourcesModel::listChanged, [this] { ++listChanges; });
    }

    void post(const PlayerUserInfo& info) { env.players.post(std::string(SpotifyNotification::name), info); }
    std::size_t queries(const std::string& bundleID = kSpotify) const {
        return env.appleEvents.pendingScripts(PlayerQueryScripts::query(bundleID)).size();
    }
    // Spotify runs and Automation is allowed; the first query waits.
    void startWithSpotifyAllowed() {
        env.players.running.insert(kSpotify);
        // An active model is not started again; the permission check is asked for through
        // scheduling instead, and either way exactly one check for Spotify must be waiting before
        // it is answered below.
        if (model->isActive()) {
            model->scheduleAutomation(kSpotify, AutomationConsentIntent::silentPoll);
        } else {
            model->start();
        }
        // Status 0 is answered as allowed; afterwards the first state query waits for spotifyPlays
        // or the test to answer it.
        env.appleEvents.answerPermission(kSpotify, 0);
    }
    // Spotify plays `title`, as its state query answered.
    void spotifyPlays(const std::string& title, const std::string& duration = "200000") {
        startWithSpotifyAllowed();
        env.appleEvents.answerScript(kSpotifyQuery, Outcome::success(reply(title, "playing", duration)));
    }
    // "-" stands for no track at all, so tests can compare against a plain string.
    std::string title() const { return model->track() ? model->track()->title : "-"; }

    MusicTestEnvironment env;
    // Built from `env`, which is declared above it and therefore already constructed.
    std::unique_ptr<MusicModel> model = std::make_unique<MusicModel>(env.environment());
    int trackChanges = 0;
    int listChanges = 0;
};

}  // namespace
}  // namespace kelo
