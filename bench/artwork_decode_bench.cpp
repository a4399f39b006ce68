// A new cover's cost on each thread. Off the main thread: decoding a
// 3000 × 3000 JPEG to at most 1024 px with its tint (goal under 40 ms). On the
// main thread: taking the decoded cover from the worker and rendering the
// island's 18 pt cover from it (goal under 2 ms).
#include "core/support/MainExecutor.hpp"
#include "Kelo/island/CoverRenderer.hpp"
#include "Kelo/music/ArtworkDecoder.hpp"
#include "Kelo/music/ArtworkService.hpp"

#include <benchmark/benchmark.h>
#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

namespace {

using namespace kelo;

Bytes jpegCover(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(255, 120, 60));
    gradient.setColorAt(1, QColor(150, 40, 160));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 230, 200));
    painter.drawEllipse(QRect(side / 3, side / 3, side / 3, side / 3));
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(image);
    return Bytes(data.begin(), data.end());
}

void BM_DecodeAndTint(benchmark::State& state) {
    const Bytes bytes = jpegCover(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto artwork = ArtworkDecoder::decode(bytes);
        if (!artwork) state.SkipWithError("did not decode");
        benchmark::DoNotOptimize(artwork);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeAndTint)->Arg(3000)->Arg(640)->Unit(benchmark::kMillisecond);

// The main thread's share: the posted answer runs, the cover is kept as the
// model would keep it, and the island renders its 18 pt cover at scale 2.
void BM_MainThreadShareOfANewCover(benchmark::State& state) {
    const auto decoded = ArtworkDecoder::decode(jpegCover(3000));
    if (!decoded) {
        state.SkipWithError("did not decode");
        return;
    }
    ManualMainExecutor main;
    QImage shown;
    for (auto _ : state) {
        state.PauseTiming();
        CoverRenderer::clearCache();
        ArtworkDelivery delivery{"key", std::nullopt, *decoded, std::nullopt};
        delivery.artwork->image = decoded->image.copy();  // a new image, as each decode gives
        main.post([&shown, delivery = std::move(delivery)]() mutable {
            shown = std::move(delivery.artwork->image);
            benchmark::DoNotOptimize(CoverRenderer::render(shown, 18, 2));
        });
        state.ResumeTiming();
        main.runPending();
    }
}
BENCHMARK(BM_MainThreadShareOfANewCover)->Unit(benchmark::kMillisecond);

}  // namespace
