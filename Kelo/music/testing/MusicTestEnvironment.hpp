/*
 * Builds a complete set of fakes for a music model, and leaves the real system now-playing
 * provider running over a fake adapter runner. Each instance makes its own temporary folder
 * holding an executable adapter file, so the provider's adapter search succeeds, and deletes the
 * folder when it goes. `environment()` wires the fakes into a MusicEnvironment and keeps raw
 * pointers to the fakes the model owns, so the test can drive them. The helpers `advance`,
 * `systemLine` and `answerLyrics` push events in, then drain the manual main executor, so
 * callbacks the events posted have already run when each helper returns.
 */
#pragma once

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/music/MusicEnvironment.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"
#include "Kelo/music/testing/FakeAdapterRunner.hpp"
#include "Kelo/music/testing/FakeAppleEvents.hpp"
#include "Kelo/music/testing/FakeArtworkService.hpp"
#include "Kelo/music/testing/FakePlayerEvents.hpp"
#include "Kelo/music/testing/FakeSafariSource.hpp"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kelo::testing {

// Everything a MusicModel is built over, as fakes under the test's control:
// time (ManualScheduler, `now`), the Apple Event queue, the players, the
// adapter runner behind a real system now-playing reader, the cover worker,
// the Safari source and the lyrics lookups. `environment()` hands them out;
// the pointers stay valid while the model they went to lives.
class MusicTestEnvironment {
public:
    // One lyrics lookup the model asked for, kept so the test can answer it later; `answered`
    // marks a request that has already been answered, and it stays in the list.
    struct LyricsRequest {
        TrackQuery query;
        bool ignoreCache = false;
        std::function<void(LyricsLookupResult)> completion;
        bool answered = false;
    };

    // The process id separates concurrent test processes and the static counter separates
    // instances within one process, so two environments never share a folder.
    MusicTestEnvironment() {
        static std::atomic<int> counter{0};
        folder_ = std::filesystem::temp_directory_path() /
                  ("kelo-music-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(folder_ / "bin");
        const auto program = folder_ / "bin" / "kelo-nowplaying-adapter";
        // An empty shell script with owner permissions is enough for the provider to find an
        // adapter in `bin`; the fake runner never actually runs it.
        std::ofstream(program) << "#!/bin/sh\n";
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    ~MusicTestEnvironment() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    // Copying is deleted because the clock and lyrics lambdas capture `this`; a copy would leave
    // them pointing at the original.
    MusicTestEnvironment(const MusicTestEnvironment&) = delete;
    MusicTestEnvironment& operator=(const MusicTestEnvironment&) = delete;

    // A new set of owned fakes for one model.
    MusicEnvironment environment() {
        // Each call makes fresh fakes and repoints `runner`, `artwork` and `safari` at them, so
        // the helpers always act on the most recently built model.
        MusicEnvironment env(defaults, scheduler, log, appleEvents, players);
        auto fakeRunner = std::make_unique<FakeAdapterRunner>();
        runner = fakeRunner.get();
        SystemNowPlayingProvider::Options options;
        options.search.executableDirectory = (folder_ / "bin").string();
        options.search.home = folder_.string();
        options.version = "0.1.0 (42)";
        env.systemNowPlaying = std::make_unique<SystemNowPlayingProvider>(defaults, std::move(fakeRunner), scheduler,
                                                                          main, log, options, [this] { return now; });
        auto fakeArtwork = std::make_unique<FakeArtworkService>();
        artwork = fakeArtwork.get();
        env.artwork = std::move(fakeArtwork);
        auto fakeSafari = std::make_unique<FakeSafariSource>();
        safari = fakeSafari.get();
        env.safari = std::move(fakeSafari);
        // Every lookup is queued unanswered, and the handle returned is default-constructed; the
        // model only hears back when the test calls `answerLyrics`.
        env.lookupLyrics = [this](TrackQuery query, bool ignoreCache,
                                  std::function<void(LyricsLookupResult)> completion) {
            lyrics.push_back({std::move(query), ignoreCache, std::move(completion)});
            return LyricsLookupHandle();
        };
        env.openPrivacyPane = [this](std::string_view anchor) { panes.emplace_back(anchor); };
        env.clock = [this] { return now; };
        env.timeZoneID = "UTC";
        return env;
    }

    // Moves both clocks on and runs what falls due.
    void advance(double seconds) {
        // `now` moves before the scheduler runs due tasks, so any task that reads the clock sees
        // the new time.
        now = addingSeconds(now, seconds);
        scheduler.advance(seconds);
        main.runPending();
    }
    // The adapter's stream says this (the runner's thread posts; the main thread runs it).
    void systemLine(const std::string& line) {
        // `runner` is null until `environment()` has been called.
        runner->line(line);
        main.runPending();
    }
    void answerLyrics(LyricsLookupResult result) {
        // Answers requests oldest first: with two pending, the first call completes the earlier
        // one and leaves `pendingLyrics()` at 1.
        for (LyricsRequest& r : lyrics) {
            if (r.answered) continue;
            r.answered = true;
            r.completion(std::move(result));
            return;
        }
        throw std::logic_error("no lyrics lookup waiting");
    }
    std::size_t pendingLyrics() const {
        std::size_t n = 0;
        for (const LyricsRequest& r : lyrics) n += r.answered ? 0 : 1;
        return n;
    }
    std::size_t logged(const std::string& text) const {
        std::size_t n = 0;
        // Counts lines, not occurrences: a line that contains `text` twice adds 1.
        for (const auto& line : log.lines()) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    MemoryDefaults defaults;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    // 2027-01-15 08:00:00 UTC.
    Date now = Date{} + std::chrono::seconds(1'800'000'000);
    DiagnosticsLog log{400, 100, [this] { return now; }};
    FakeAppleEvents appleEvents;
    FakePlayerEvents players;
    // These three pointers do not own their fakes; the model owns them, and they are null before
    // `environment()` is called.
    FakeAdapterRunner* runner = nullptr;
    FakeArtworkService* artwork = nullptr;
    FakeSafariSource* safari = nullptr;
    std::vector<LyricsRequest> lyrics;
    std::vector<std::string> panes;

private:
    std::filesystem::path folder_;
};

}  // namespace kelo::testing
