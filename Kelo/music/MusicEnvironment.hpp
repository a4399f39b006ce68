#pragma once

#include "core/lyrics/LyricsRetryPolicy.hpp"
#include "core/lyrics/LyricsService.hpp"
#include "core/support/Date.hpp"
#include "Kelo/music/ArtworkService.hpp"
#include "Kelo/music/SafariCardActions.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kelo {

class AppleEventSending;
class Defaults;
class DiagnosticsLog;
class PlayerEvents;
class Scheduler;

// Everything the music model is built over. The program fills it in
// KeloApplication with the real services; tests with fakes
// (Kelo/music/testing/MusicTestEnvironment). The references outlive the model;
// the model owns what it is handed as unique pointers.
struct MusicEnvironment {
    // A lyrics lookup: the completion runs on the main thread, once, unless
    // the handle was cancelled first (a stale answer is also dropped by the model).
    using LyricsLookup = std::function<LyricsLookupHandle(TrackQuery query, bool ignoreCache,
                                                          std::function<void(LyricsLookupResult)> completion)>;

    MusicEnvironment(Defaults& defaults, Scheduler& scheduler, DiagnosticsLog& log, AppleEventSending& appleEvents,
                     PlayerEvents& players)
        : defaults(defaults),
          scheduler(scheduler),
          log(log),
          appleEvents(appleEvents),
          players(players) {}

    Defaults& defaults;
    // Timers: the poll, the delayed reads, the tint clearing, the lyrics re-checks.
    Scheduler& scheduler;
    DiagnosticsLog& log;
    // Scripts and the Automation question.
    AppleEventSending& appleEvents;
    // Which players run, their launches, quits and notifications.
    PlayerEvents& players;
    // The system now-playing reader, owned by the model.
    std::unique_ptr<SystemNowPlayingProvider> systemNowPlaying;
    // Whether the reader may start its adapter (false without a session bus,
    // where the adapter could only find the wrong one or none).
    bool systemReaderAllowed = true;
    // The cover chain and decoder, owned by the model.
    std::unique_ptr<ArtworkResolving> artwork;
    // The Safari source, owned by the model's sources.
    std::unique_ptr<SafariMediaSource> safari;
    LyricsLookup lookupLyrics;
    // The lyrics service's host, for the log and the diagnostics.
    std::string lyricsHost = "lrclib.net";
    LyricsRetryPolicy lyricsRetryPolicy;
    // Opens a privacy pane of the system settings; empty where none can be opened.
    std::function<void(std::string_view anchor)> openPrivacyPane;
    // What the Safari help card calls: the reset command's identifier, the pane, the clipboard.
    SafariCardActions safariCards;
    DateClock clock = currentDate;
    // The zone of the diagnostics' times; empty: the machine's.
    std::string timeZoneID;
};

}  // namespace kelo
