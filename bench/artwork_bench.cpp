// The cover road's core costs: the dominant colour of a 16 × 16 sample (goal
// under 20 µs), storing a cover into a full cache and trimming it (goal under
// 10 ms) and a disk hit (goal under 1 ms).
#include "core/artwork/ArtworkCacheKey.hpp"
#include "core/artwork/ArtworkLoader.hpp"
#include "core/artwork/CoverColorAnalyzer.hpp"
#include "core/artwork/CoverTintSampler.hpp"
#include "core/support/AtomicFile.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kelo;
namespace fs = std::filesystem;

// A private scratch folder under /tmp, removed at the end.
class Scratch {
public:
    Scratch() {
        char pattern[] = "/tmp/kelo-artwork-bench-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path path;
};

Bytes jpegLike(std::size_t size, std::uint8_t fill) {
    Bytes bytes(size, fill);
    bytes[0] = 0xFF;
    bytes[1] = 0xD8;
    bytes[2] = 0xFF;
    return bytes;
}

std::vector<std::uint8_t> coverSample() {
    std::vector<std::uint8_t> rgba(16 * 16 * 4);
    for (std::size_t i = 0; i < 256; ++i) {
        rgba[i * 4] = static_cast<std::uint8_t>(i);
        rgba[i * 4 + 1] = static_cast<std::uint8_t>(255 - i);
        rgba[i * 4 + 2] = static_cast<std::uint8_t>((i * 7) & 0xFF);
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

void BM_DominantColor16(benchmark::State& state) {
    const auto rgba = coverSample();
    for (auto _ : state) benchmark::DoNotOptimize(CoverColorAnalyzer::dominantColor(rgba, 16, 16));
}
BENCHMARK(BM_DominantColor16)->Unit(benchmark::kMicrosecond);

// The area average of a decoded cover (1024 × 1024) into the 16 × 16 sample.
void BM_TintSample1024(benchmark::State& state) {
    std::vector<std::uint8_t> rgba(1024 * 1024 * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 31);
    const CoverBitmap bitmap{rgba, 1024, 1024, 4096};
    for (auto _ : state) benchmark::DoNotOptimize(CoverTintSampler::tint(bitmap));
}
BENCHMARK(BM_TintSample1024)->Unit(benchmark::kMillisecond);

// A new 300 KB cover written into a folder that already holds 40, then trimmed back to 40.
void BM_StoreAndTrimWith40Files(benchmark::State& state) {
    Scratch scratch;
    const fs::path folder = scratch.path / "artwork";
    for (int i = 0; i < 40; ++i) {
        ArtworkLoader::store(jpegLike(300 * 1024, static_cast<std::uint8_t>(i)),
                             ArtworkCacheKey::key(std::to_string(i)), folder);
    }
    const Bytes cover = jpegLike(300 * 1024, 7);
    int next = 40;
    for (auto _ : state) ArtworkLoader::store(cover, ArtworkCacheKey::key(std::to_string(next++)), folder);
}
BENCHMARK(BM_StoreAndTrimWith40Files)->Unit(benchmark::kMillisecond);

// The trim alone over 41 files, one of them going each time (the write's
// flush to disk is the rest of the store above).
void BM_TrimOnlyWith41Files(benchmark::State& state) {
    Scratch scratch;
    const fs::path folder = scratch.path / "artwork";
    for (int i = 0; i < 40; ++i) {
        ArtworkLoader::store(jpegLike(100 * 1024, static_cast<std::uint8_t>(i)),
                             ArtworkCacheKey::key(std::to_string(i)), folder);
    }
    const std::string spare(100 * 1024, 'x');
    for (auto _ : state) {
        state.PauseTiming();
        (void)AtomicFile::write(folder / "0000000000000000.img", spare);
        fs::last_write_time(folder / "0000000000000000.img", fs::file_time_type::clock::now() - std::chrono::hours(1));
        state.ResumeTiming();
        ArtworkLoader::trim(folder);
    }
}
BENCHMARK(BM_TrimOnlyWith41Files)->Unit(benchmark::kMillisecond);

// A cover of 300 KB read back from the cache (its date moved to now), no request.
void BM_DiskHitRead(benchmark::State& state) {
    Scratch scratch;
    const fs::path folder = scratch.path / "artwork";
    const URL url = URL::parse("https://i.scdn.co/image/ab67616d0000b273").value();
    const std::string key = ArtworkCacheKey::key(url);
    ArtworkLoader::store(jpegLike(300 * 1024, 3), key, folder);
    ScriptedHTTPLoader http;
    const ArtworkLoader loader(http, folder);
    for (auto _ : state) benchmark::DoNotOptimize(loader.load(url, key));
    if (http.requestCount() != 0) state.SkipWithError("the disk hit made a request");
}
BENCHMARK(BM_DiskHitRead)->Unit(benchmark::kMicrosecond);

}  // namespace
