// The now-playing adapter's output on this side of the pipe: decoding stream
// lines (with and without cover art), splitting standard output, and the
// redaction and cutting of captured output.
#include "core/nowplaying/AdapterOutputBuffer.hpp"
#include "core/nowplaying/SystemNowPlayingFeed.hpp"
#include "core/nowplaying/SystemNowPlayingReport.hpp"
#include "core/support/Bytes.hpp"
#include "core/text/Base64.hpp"
#include "ProcessStats.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// A fixed instant keeps the decoded timing fields independent of the clock.
const kelo::Date kNow{std::chrono::seconds(1'800'000'000)};

std::string payloadLine(const std::string& artwork, std::size_t padTo) {
    // One JSON stream line with a full payload; the artwork field is added only when `artwork` is
    // non-empty.
    std::string line =
        R"js({"payload":{"bundleIdentifier":"org.mpris.MediaPlayer2.spotify","parentApplicationBundleIdentifier":"com.spotify.client","title":"Garota de Ipanema (Ao Vivo no Rio, remasterizado)","artist":"Tom Jobim, Vinicius de Moraes, Astrud Gilberto","album":"Getz/Gilberto — edição especial de aniversário","playing":true,"durationMicros":325000000,"elapsedTimeMicros":61234567,"timestampEpochMicros":1765000000123456,"playbackRate":1,"uniqueIdentifier":"spotify:track:3Nz5V6fKkTgNV3yEGWAkSz","artworkMimeType":"image/jpeg")js";
    if (!artwork.empty()) line += R"(,"artworkData":")" + artwork + "\"";
    line += R"(},"diff":false)";
    // The added wrapper `,"note":"` plus its closing quote takes 10 bytes, so the line reaches
    // `padTo` bytes before the final brace; a `padTo` of 0 adds nothing.
    if (line.size() + 1 < padTo) line += R"(,"note":")" + std::string(padTo - line.size() - 10, 'x') + "\"";
    line += "}";
    return line;
}

void BM_DecodeLine1KB(benchmark::State& state) {
    const std::string line = payloadLine("", 1024);
    kelo::SystemNowPlayingFeed feed;
    for (auto _ : state) benchmark::DoNotOptimize(feed.ingest(line, kNow));
    // The label shows the line's actual length.
    state.SetLabel(std::to_string(line.size()) + " bytes");
}
BENCHMARK(BM_DecodeLine1KB)->Unit(benchmark::kMicrosecond);

void BM_DecodeLineWith500KBArt(benchmark::State& state) {
    // 375 KiB of raw bytes becomes 512,000 characters in base64 (4 per 3 bytes), the 500 KB that
    // the name gives.
    kelo::Bytes image(375 * 1024);
    // Each byte comes from its index, so the image is deterministic.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    const std::string line = payloadLine(kelo::text::base64Encode(image), 0);
    kelo::SystemNowPlayingFeed feed;
    for (auto _ : state) {
        const auto event = feed.ingest(line, kNow);
        // Makes sure the timed call actually decoded the artwork rather than rejecting the line.
        if (!event.isState() || !event.state->artworkData) state.SkipWithError("no artwork decoded");
        benchmark::DoNotOptimize(event);
    }
    state.SetLabel(std::to_string(line.size() / 1024) + " KiB line");
}
BENCHMARK(BM_DecodeLineWith500KBArt)->Unit(benchmark::kMillisecond);

// The largest line the splitter keeps (8,000,000 bytes), then 100,000 short lines.
const std::string& splitterInput() {
    static const std::string input = [] {
        // The first line is exactly as long as the splitter's limit for an unfinished line.
        std::string text(kelo::AdapterOutputBuffer::maxUnfinishedLine, 'a');
        text += '\n';
        const std::string shortLine = R"({"payload":{"elapsedTimeMicros":61234567,"playing":true},"diff":true})";
        for (int i = 0; i < 100'000; ++i) text += shortLine + "\n";
        return text;
    }();
    return input;
}

// `substr` clamps the last slice to whatever bytes remain, and the count adds up the lines that
// each append completes.
std::size_t splitIn4KiBChunks(const std::string& input, bool sampleMemory, std::size_t& peakResident) {
    kelo::AdapterOutputBuffer buffer;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < input.size(); at += 4096) {
        lines += buffer.appendOutput(std::string_view(input).substr(at, 4096)).size();
        // Sampling is optional, so the timed runs do not pay for reading resident memory.
        if (sampleMemory) peakResident = std::max(peakResident, kelo::bench::residentBytes());
    }
    return lines;
}

void BM_Splitter8MBAnd100kLines(benchmark::State& state) {
    const std::string& input = splitterInput();
    // One untimed pass samples resident memory after every chunk.
    const std::size_t before = kelo::bench::residentBytes();
    std::size_t peak = before;
    // 100,001 is the long line plus the 100,000 short ones.
    if (splitIn4KiBChunks(input, true, peak) != 100'001) state.SkipWithError("lines lost");
    for (auto _ : state) {
        std::size_t unused = 0;
        benchmark::DoNotOptimize(splitIn4KiBChunks(input, false, unused));
    }
    // Reports the growth of resident memory from the untimed pass.
    state.counters["extraRSS_MB"] = static_cast<double>(peak - before) / (1024.0 * 1024.0);
    // Lets the library report throughput in bytes per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_Splitter8MBAnd100kLines)->Unit(benchmark::kMillisecond);

std::string adapterNoise(std::size_t size) {
    const std::string pieces[] = {
        "erro: resposta do player\n",
        R"({"payload":{"title":"Águas de Março \"ao vivo\"","artist":"Elis Regina","album":"Elis & Tom","uniqueIdentifier":"/org/mpris/7"},"diff":true})"
        "\n",
        "aviso: PropertiesChanged sem Metadata para org.mpris.MediaPlayer2.mpv\n",
        R"({"artworkData":"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg=="})"
        "\n",
    };
    std::string text;
    // Cycles through the pieces until the text is long enough, then cuts it to `size`, so the last
    // piece may end mid-line.
    for (std::size_t i = 0; text.size() < size; ++i) text += pieces[i % std::size(pieces)];
    text.resize(size);
    return text;
}

void BM_Captured4KiB(benchmark::State& state) {
    const std::string text = adapterNoise(4096);
    for (auto _ : state) benchmark::DoNotOptimize(kelo::SystemNowPlayingReport::captured(text));
}
BENCHMARK(BM_Captured4KiB)->Unit(benchmark::kMicrosecond);

void BM_Redact1MB(benchmark::State& state) {
    // One mebibyte of the mixed lines, for a per-byte redaction rate.
    const std::string text = adapterNoise(1024 * 1024);
    for (auto _ : state) benchmark::DoNotOptimize(kelo::SystemNowPlayingReport::redact(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Redact1MB)->Unit(benchmark::kMillisecond);

}  // namespace
