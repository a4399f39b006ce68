// The music model rebuilds its source list on every feed change and reads
// every player report through the parsers below. Besides the mean, the list
// rebuild reports the median and the 99th percentile of single rebuilds
// (counters p50_us and p99_us; the goal is a p99 under 100 µs for 20 sources).
#include "core/music/MediaSourceAggregator.hpp"
#include "core/music/MediaSourceDeduper.hpp"
#include "core/music/MusicScriptParser.hpp"
#include "core/music/PlayerNotification.hpp"
#include "core/text/Strings.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace {

using namespace kelo;

// Twenty sources as a busy desktop gives them: the two app players, system
// reports (two of them duplicates to drop) and Safari tabs with real titles.
std::vector<MediaSource> twentySources() {
    std::vector<MediaSource> sources;
    // Every source gets the same subtitle, origin and three capabilities and keeps its default
    // state, so sources differ only in id, kind, title and bundle; they land in the vector in call
    // order.
    const auto add = [&](std::string id, MediaSourceKind kind, std::string title, std::optional<std::string> bundle) {
        MediaSource s;
        s.id = std::move(id);
        s.kind = kind;
        s.title = std::move(title);
        s.subtitle = "Artista";
        s.originName = "Origem";
        s.capabilities = {MediaCapability::play, MediaCapability::pause, MediaCapability::next};
        s.bundleID = std::move(bundle);
        sources.push_back(std::move(s));
    };
    add("com.spotify.client", MediaSourceKind::spotify, "Águas de Março", std::nullopt);
    add("com.apple.Music", MediaSourceKind::music, "Garota de Ipanema", std::nullopt);
    // A system report with Spotify's bundle and the same title as the Spotify player above; per
    // the counter at the end, two of the twenty are expected to go.
    add("system:com.spotify.client", MediaSourceKind::systemNowPlaying, "Águas de Março", "com.spotify.client");
    // Its title differs from the YouTube tab below only in case, a doubled space and the trailing
    // site name.
    add("system:com.apple.Safari", MediaSourceKind::systemNowPlaying, "lo-fi hip hop radio - beats to relax",
        "com.apple.Safari");
    for (int i = 0; i < 8; ++i) {
        add(fmt::format("system:org.example.player{}", i), MediaSourceKind::systemNowPlaying,
            fmt::format("Faixa número {} de um álbum qualquer", i), fmt::format("org.example.player{}", i));
    }
    add("safari:1:1:www.youtube.com", MediaSourceKind::safariTab, "Lo-fi  Hip Hop Radio - Beats to Relax - YouTube",
        "com.apple.Safari");
    // Seven more tabs, numbered 2 to 8, bring the total to 20; tab 5 is the one pinned in the
    // rebuild benchmark.
    for (int i = 2; i <= 8; ++i) {
        add(fmt::format("safari:1:{}:example.com", i), MediaSourceKind::safariTab,
            fmt::format("Vídeo {} – Canal de Música ao Vivo", i), "com.apple.Safari");
    }
    return sources;
}

void BM_RebuildTwentySources(benchmark::State& state) {
    std::vector<MediaSource> sources = twentySources();
    MediaSourceAggregator aggregator;
    const std::optional<std::string> pin = "safari:1:5:example.com";
    // A clock far from the Date origin, moved 250 ms before each rebuild so every update sees time
    // pass.
    Date now = Date{} + std::chrono::hours(24 * 365 * 50);
    std::vector<double> samples;
    // Room for 65,536 timings; later iterations still run but are not sampled, so the percentiles
    // cover only the first ones.
    samples.reserve(1 << 16);
    std::size_t step = 0;
    for (auto _ : state) {
        // One source changes state per rebuild, as a feed change does.
        MediaSource& changed = sources[step++ % sources.size()];
        changed.state =
            changed.state == MediaPlaybackState::playing ? MediaPlaybackState::paused : MediaPlaybackState::playing;
        now += std::chrono::milliseconds(250);
        // Only the two dedupe passes and the aggregator update fall inside the timed span; the
        // state flip above does not.
        const auto start = std::chrono::steady_clock::now();
        // Native duplicates go first, then Safari duplicates are dropped from what is left.
        const std::vector<MediaSource> kept =
            MediaSourceDeduper::dropSafariDuplicates(MediaSourceDeduper::dropNativeDuplicates(sources));
        MediaSourceList list = aggregator.update(kept, pin, now);
        benchmark::DoNotOptimize(list);
        const auto end = std::chrono::steady_clock::now();
        if (samples.size() < samples.capacity()) {
            samples.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        }
    }
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    // Nearest rank by truncation: with 1,000 samples, p50 reads index 499 and p99 reads index 989
    // of the sorted timings.
    const auto percentile = [&](double p) { return samples[static_cast<std::size_t>(p * (samples.size() - 1))]; };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
    // Counted once after the loop, with MediaSourceDeduper::apply over the last states.
    state.counters["kept"] = static_cast<double>(MediaSourceDeduper::apply(sources).size());  // 18 of the 20
}
BENCHMARK(BM_RebuildTwentySources)->Unit(benchmark::kMicrosecond);

void BM_ParseReply(benchmark::State& state) {
    // Eight fields joined by the 0x1f unit separator; the position is written with a decimal comma
    // and the duration as a whole number.
    const std::string reply = text::join({"playing", "Águas de Março", "Elis Regina & Tom Jobim", "Elis & Tom",
                                          "215500", "12,5", "spotify:track:4uLU6hMCjMI75M1A2tKUQC",
                                          "https://i.scdn.co/image/ab67616d0000b273d8a5b1c3e6f0a1b2c3d4e5f6"},
                                         "\x1f");
    const Date now{};
    for (auto _ : state) { benchmark::DoNotOptimize(MusicScriptParser::parse(reply, "com.spotify.client", true, now)); }
}
BENCHMARK(BM_ParseReply)->Unit(benchmark::kMicrosecond);

void BM_UserInfoToSnapshot(benchmark::State& state) {
    // The same track as a notification payload, with Duration and Playback Position as numbers
    // rather than the text fields of the reply above.
    const PlayerUserInfo info{{"Player State", "playing"},
                              {"Name", "Águas de Março"},
                              {"Artist", "Elis Regina & Tom Jobim"},
                              {"Album", "Elis & Tom"},
                              {"Duration", 215500.0},
                              {"Playback Position", 12.5},
                              {"Track ID", "spotify:track:4uLU6hMCjMI75M1A2tKUQC"}};
    const Date now{};
    for (auto _ : state) benchmark::DoNotOptimize(SpotifyNotification::snapshot(info, now));
}
BENCHMARK(BM_UserInfoToSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
