#pragma once

#include "core/artwork/ArtworkAttempt.hpp"
#include "core/artwork/ArtworkStatus.hpp"
#include "core/artwork/CoverRGB.hpp"
#include "core/lyrics/LyricsResult.hpp"
#include "core/lyrics/LyricsRetryPolicy.hpp"
#include "core/lyrics/LyricsService.hpp"
#include "core/lyrics/LyricsUIState.hpp"
#include "core/music/AutomationProbePolicy.hpp"
#include "core/music/MediaSource.hpp"
#include "core/music/MediaSourceAggregator.hpp"
#include "core/music/MusicEmptyState.hpp"
#include "core/music/NowPlayingSnapshot.hpp"
#include "core/music/NowPlayingTrack.hpp"
#include "core/music/PlayerNotification.hpp"
#include "core/music/PlayerProbe.hpp"
#include "core/music/SeekFilter.hpp"
#include "core/music/SeekRecord.hpp"
#include "core/support/LRUCache.hpp"
#include "Kelo/music/ArtworkDecoder.hpp"
#include "Kelo/music/MediaSourcesModel.hpp"
#include "Kelo/music/MusicEnvironment.hpp"
#include "Kelo/platform/ScriptBackend.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QImage>
#include <QObject>
#include <QSize>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

struct ArtworkDelivery;

// The music module's state: it takes in every now-playing feed (the players'
// notifications, their state queries, the system now-playing reader, the
// Safari tabs), keeps the latest track of each, chooses the featured track the
// Music tab, the Home tab, the lyrics and the cover follow, routes playback
// commands and seeks, and explains itself in notices and the diagnostics.
//
// Main thread only, and the main thread never waits: scripts run on the Apple
// Event queue, lyrics on the lyrics service's worker, covers on the artwork
// worker, the adapter on its runner. Each answer carries the key or token it
// was asked under and is dropped when the model moved on (or is gone).
// Published values change only when they differ, each with its signal and
// `changed`.
class MusicModel final : public QObject {
    Q_OBJECT
public:
    static constexpr std::string_view spotifyID = "com.spotify.client";
    static constexpr std::string_view musicID = "com.apple.Music";
    static constexpr std::array<std::string_view, 2> watchedPlayers{spotifyID, musicID};

    static constexpr double pollInterval = 2.5;
    static constexpr double launchReadDelay = 1.5;
    static constexpr double commandPollDelay = 0.4;
    static constexpr std::array<double, 2> seekPollDelays{0.6, 1.6};
    static constexpr double tintClearDelay = 3;
    static constexpr std::size_t artworkMemoryCapacity = 12;
    // The resolved-URL map is emptied when an insertion finds more than this.
    static constexpr std::size_t resolvedURLLimit = 40;

    static constexpr const char* artworkDownloadKey = "kelo.music.artworkDownloadEnabled";
    static constexpr const char* systemFeedLabel = "Now Playing do sistema";
    static constexpr const char* localArtworkLabel = "Now Playing do sistema (dados locais, sem rede)";
    static constexpr const char* musicArtworkLabel = "Música (AppleScript, local)";
    static constexpr const char* spotifyArtworkLabel = "Spotify (cadeia: AppleScript → oEmbed → iTunes)";

    // Reads the switches and wires the sources and the system reader; starts nothing.
    explicit MusicModel(MusicEnvironment environment, QObject* parent = nullptr);
    // Releases the state; callbacks still under way find the model gone.
    ~MusicModel() override;

    MusicModel(const MusicModel&) = delete;
    MusicModel& operator=(const MusicModel&) = delete;

    // --- start and stop ---------------------------------------------------------
    // Listens to the players, starts the system reader and the Safari source,
    // and asks each watched player's state. Nothing the second time.
    void start();
    // Undoes start and empties every feed; probes, switches and the seek state stay.
    void stop();
    bool isActive() const { return active_; }

    // --- published --------------------------------------------------------------
    const std::optional<NowPlayingTrack>& track() const { return track_; }
    // The label of the feed the featured track came from ("notificação do Spotify", …).
    const std::optional<std::string>& feedSource() const { return feedSource_; }
    // The id of the source reselectFeatured() chose: the player's id, or
    // "system:" and the reporting application's for the system reader.
    const std::optional<std::string>& featuredSourceID() const { return featuredID_; }
    const std::optional<std::string>& statusMessage() const { return statusMessage_; }
    const std::optional<std::string>& seekNotice() const { return seekNotice_; }
    const std::map<std::string, PlayerProbe>& probes() const { return probes_; }
    bool lyricsEnabled() const { return lyricsEnabled_; }
    const LyricsUIState& lyrics() const { return lyrics_; }
    std::int64_t lyricsOffsetMs() const { return lyricsOffsetMs_; }
    // The cover shown; a null image means none.
    const QImage& artwork() const { return artwork_; }
    // The cover's size (its aspect); empty without a cover.
    QSize artworkSize() const { return artworkSize_; }
    const std::optional<CoverRGB>& artworkTint() const { return artworkTint_; }
    const ArtworkStatus& artworkStatus() const { return artworkStatus_; }
    bool artworkDownloadEnabled() const { return artworkDownloadEnabled_; }
    bool coverTintPanelEnabled() const { return coverTintPanelEnabled_; }
    bool coverTintPillEnabled() const { return coverTintPillEnabled_; }

    // --- not published (diagnostics, tests) ---------------------------------------
    const std::optional<SeekRecord>& lastSeek() const { return lastSeek_; }
    const SeekFilter& seekFilter() const { return seekFilter_; }
    const std::optional<LyricsLookupResult>& lastLyricsLookup() const { return lastLyricsLookup_; }
    const std::map<std::string, NowPlayingTrack>& playerTracks() const { return playerTracks_; }
    const std::map<std::string, std::string>& feedSources() const { return feedSources_; }
    // The poll of the watched players is scheduled.
    bool isPolling() const { return pollRunning_; }
    const std::optional<std::string>& artworkSourceLabel() const { return artworkSourceLabel_; }
    const std::optional<std::string>& artworkURLText() const { return artworkURLText_; }
    std::size_t resolvedArtworkURLCount() const { return resolvedArtworkURLs_.size(); }

    MediaSourcesModel& sources() { return sources_; }
    const MediaSourcesModel& sources() const { return sources_; }
    // What the Safari help card calls outside the Safari source.
    const SafariCardActions& safariCardActions() const { return env_.safariCards; }
    SystemNowPlayingProvider& systemNowPlaying() const { return *systemNowPlaying_; }

    // --- sources and the featured track -----------------------------------------
    // Rebuilds the shown list and recomputes the featured track.
    void reselectFeatured();
    // The application players' and the system reader's sources (no Safari tabs).
    std::vector<MediaSource> playerSources() const;
    PlayerProbe probe(std::string_view bundleID) const;
    std::vector<PlayerStatus> playerStatuses() const;
    // Running players whose Automation is not allowed.
    std::vector<PlayerStatus> playersLackingPermission() const;
    // The featured source when the system reader delivered it.
    std::optional<MediaSource> featuredSystemSource() const;
    // The system reader's notice for the Music tab.
    std::optional<std::string> systemNowPlayingNotice() const;

    // --- control and seeking ----------------------------------------------------------
    // The featured track comes from Spotify or Music, which take AppleScript commands.
    bool canControl() const;
    // "playpause", "play", "pause", "next track" or "previous track" for whatever is featured.
    void control(const std::string& verb);
    // The verb to Spotify or Music.
    void control(const std::string& verb, const std::string& bundleID);
    // Moves the featured Spotify or Music track.
    void seek(double seconds);
    // Whether the system settings' Automation pane can be opened here.
    bool canOpenAutomationPane() const { return static_cast<bool>(env_.openPrivacyPane); }
    // Opens it (the only way back from a refusal); nothing where it cannot be opened.
    void openAutomationPane();
    // Checks (or asks for) the player's Automation, or queries it when allowed.
    void scheduleAutomation(const std::string& bundleID, AutomationConsentIntent intent);

    // --- lyrics, cover, switches -----------------------------------------------------
    void retryLyrics();
    void setLyricsEnabled(bool on);
    void setLyricsOffset(std::int64_t milliseconds);
    // Stores the switch and decides the cover again.
    void setArtworkDownloadEnabled(bool on);
    void setCoverTintPanelEnabled(bool on);
    void setCoverTintPillEnabled(bool on);

    // The music section of the diagnostics report.
    std::string summary() const;

    // --- seams for tests and fixtures that stand in for the feeds --------------------
    // Publishes the track as featured, from `featuredID` (its bundle id when none).
    void setTrack(std::optional<NowPlayingTrack> track, std::optional<std::string> featuredID = std::nullopt);
    // Shows the cover (its tint taken here, on the calling thread).
    void setArtwork(QImage artwork);

signals:
    void trackChanged();
    void statusMessageChanged();
    void seekNoticeChanged();
    void probesChanged();
    void lyricsChanged();
    void artworkChanged();
    void artworkTintChanged();
    // The switches: lyrics, offset, download, panel and pill tint.
    void settingsChanged();
    void artworkDownloadEnabledChanged();
    // Any published change; what observers subscribe to.
    void changed();

private:
    using Token = std::uint64_t;
    using Alive = std::weak_ptr<int>;

    // Feeds.
    void handleNotification(const QString& name, const PlayerUserInfo& userInfo);
    void handlePlayerNotification(std::string_view bundleID, const PlayerUserInfo& userInfo);
    void handleAppLaunched(const std::string& bundleID);
    void handleAppTerminated(const std::string& bundleID);
    void refreshRunningState();
    void updatePollTimer();
    void pollTick(Token generation);
    void pollStep();
    void apply(NowPlayingSnapshot snapshot, const std::string& key, const std::string& label);
    void syncSystemTrack();
    void considerPlayingFromSystem();
    void updateProbe(std::string_view bundleID, const std::function<void(PlayerProbe&)>& change);

    // Automation and queries.
    void enqueuePermission(const std::string& bundleID, bool askUserIfNeeded);
    void finishAutomationRequest(const std::string& bundleID, std::int32_t status);
    void enqueueQueryScript(const std::string& bundleID);
    void finishQuery(const std::string& bundleID, const AppleScriptRunner::Outcome& outcome);
    void controlDone(const std::string& verb, const std::string& bundleID, const AppleScriptRunner::Outcome& outcome);
    void seekDone(const NowPlayingTrack& before, const std::string& bundleID, const std::string& name, double target,
                  const AppleScriptRunner::Outcome& outcome);
    void schedulePollStep(double delay);

    // Lyrics.
    void updateLyricsForCurrentTrack();
    void startLyricsLookup(const TrackQuery& query, bool ignoreCache);
    void lookUpLyrics(Token token, const TrackQuery& query, bool ignoreCache, int rechecks);
    void lyricsArrived(Token token, const TrackQuery& query, int rechecks, LyricsLookupResult result);
    void cancelLyrics();
    void setLyrics(LyricsUIState state);

    // Cover.
    void updateArtworkForCurrentTrack();
    void clearArtwork(ArtworkStatus status);
    void showLocalArtwork(Bytes data, const std::string& label);
    void loadAppleMusicArtwork();
    void artworkResolved(const std::string& artworkKey, const std::string& trackKey, ArtworkDelivery delivery);
    void showArtwork(const std::optional<DecodedArtwork>& artwork);
    void setArtworkStatus(ArtworkStatus status);
    void updateArtworkTint(std::optional<CoverRGB> tint);
    void cancelArtworkWork();

    // Publishing.
    // `about` is the player the message speaks of: it goes when that player quits.
    void setStatusMessage(std::optional<std::string> message, std::optional<std::string> about = std::nullopt);
    void setSeekNotice(std::optional<std::string> notice);
    std::string displayName(std::string_view bundleID) const;
    Date now() const { return env_.clock(); }
    // Runs `job` after `seconds` on the scheduler unless the model is gone by then.
    void after(double seconds, std::function<void()> job);

    MusicEnvironment env_;
    std::unique_ptr<SystemNowPlayingProvider> systemNowPlaying_;
    std::unique_ptr<ArtworkResolving> artworkService_;
    MediaSourcesModel sources_;
    // Callbacks hold it weakly: once the model is gone they do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    bool active_ = false;
    std::vector<QMetaObject::Connection> observers_;

    std::optional<NowPlayingTrack> track_;
    std::optional<std::string> featuredID_;
    std::optional<MediaSource> featuredSource_;
    std::optional<std::string> feedSource_;
    std::optional<std::string> statusMessage_;
    std::optional<std::string> statusSubject_;
    std::optional<std::string> seekNotice_;
    std::optional<SeekRecord> lastSeek_;
    SeekFilter seekFilter_;
    std::map<std::string, NowPlayingTrack> playerTracks_;
    std::map<std::string, std::string> feedSources_;
    MediaSourceAggregator appAggregator_;
    std::map<std::string, PlayerProbe> probes_;
    std::set<std::string> automationInFlight_;
    // At most one state query per player is queued or running.
    std::set<std::string> queryInFlight_;
    bool pollRunning_ = false;
    Token pollGeneration_ = 0;

    bool lyricsEnabled_ = true;
    LyricsUIState lyrics_;
    std::int64_t lyricsOffsetMs_ = 0;
    std::optional<LyricsLookupResult> lastLyricsLookup_;
    std::optional<std::string> lyricsIdentity_;
    LyricsLookupHandle lyricsHandle_;
    Token lyricsToken_ = 0;

    QImage artwork_;
    QSize artworkSize_;
    std::optional<CoverRGB> artworkTint_;
    Token tintClearToken_ = 0;
    bool coverTintPanelEnabled_ = true;
    bool coverTintPillEnabled_ = true;
    ArtworkStatus artworkStatus_ = ArtworkStatus::idle();
    bool artworkDownloadEnabled_ = true;
    std::optional<std::string> artworkSourceLabel_;
    std::optional<std::string> artworkURLText_;
    std::optional<std::string> artworkKey_;
    std::optional<std::string> artworkTrackKey_;
    std::vector<ArtworkAttempt> artworkAttempts_;
    std::optional<ArtworkSource> artworkUsedSource_;
    std::optional<std::string> artworkFinalReason_;
    // The cover address resolved for each track key.
    std::map<std::string, std::string> resolvedArtworkURLs_;
    // Decoded covers by the cache key of their address.
    LRUCache<std::string, DecodedArtwork> artworkMemory_{artworkMemoryCapacity};
};

}  // namespace kelo
