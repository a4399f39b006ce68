// The island's per-track and per-frame costs: rendering a cover from a large
// source image, and drawing one frame of the equaliser.
#include "core/island/EqualizerWaveform.hpp"
#include "Kelo/island/CoverRenderer.hpp"
#include "Kelo/island/IslandWaves.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

namespace {

using namespace kelo;

QImage largeCover(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(255, 120, 60));
    gradient.setColorAt(1, QColor(150, 40, 160));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(255, 230, 200));
    painter.drawEllipse(QRect(width / 3, height / 3, width / 3, height / 3));
    return image;
}

// A new rendering each time: the cache is cleared, as for a new track's cover.
void BM_CoverRender(benchmark::State& state) {
    const QImage source = largeCover(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        CoverRenderer::clearCache();
        benchmark::DoNotOptimize(CoverRenderer::render(source, 18, 2));
    }
}
BENCHMARK(BM_CoverRender)->Args({3000, 3000})->Args({3000, 2000})->Args({640, 640})->Unit(benchmark::kMillisecond);

// What every later view of the same cover pays.
void BM_CoverRenderCached(benchmark::State& state) {
    const QImage source = largeCover(3000, 3000);
    CoverRenderer::clearCache();
    CoverRenderer::render(source, 18, 2);
    for (auto _ : state) benchmark::DoNotOptimize(CoverRenderer::render(source, 18, 2));
}
BENCHMARK(BM_CoverRenderCached);

// The numbers of one frame: five bar heights.
void BM_EqualizerFractions(benchmark::State& state) {
    const auto profiles = EqualizerWaveform::profiles(EqualizerWaveform::seed("song|band|album|200"), 5);
    double time = 1000;
    for (auto _ : state) {
        for (const auto& profile : profiles) benchmark::DoNotOptimize(EqualizerWaveform::fraction(profile, time, 1));
        time += 1.0 / 60;
    }
}
BENCHMARK(BM_EqualizerFractions);

// One whole frame drawn at scale 2, as the timeline does 60 times a second.
void BM_EqualizerFrame(benchmark::State& state) {
    double now = 1000;
    IslandWaves::setClockForTesting([&now] { return now; });
    QWidget host;
    KeloEnvironment::setIslandCompactVisible(&host, true);
    auto* waves = new IslandWaves(true, "song|band|album|200", CoverRGB(0.9, 0.4, 0.5), &host);
    host.show();
    // Let the grow-in animation finish, so every frame draws the full bars.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    now += 1;  // risen
    QImage frame(32, 32, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        frame.fill(Qt::transparent);
        waves->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
        now += 1.0 / 60;
    }
    int inked = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) inked += qAlpha(frame.pixel(x, y)) > 0 ? 1 : 0;
    }
    state.counters["timeline"] = waves->isTimelineRunning() ? 1 : 0;
    state.counters["inkedPixels"] = inked;
    IslandWaves::setClockForTesting(nullptr);
}
BENCHMARK(BM_EqualizerFrame);

}  // namespace
