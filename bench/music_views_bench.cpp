// The player views' costs: the Home player's 32 × 32 blur (goal under 1 ms)
// and the whole worker step around it, its palette and backdrop for one
// cover colour, and one repaint of the progress row.
#include "core/artwork/CoverBlur.hpp"
#include "core/artwork/HomePlayerPalette.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/CoverPixels.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/MusicProgressRow.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <vector>

namespace {

using namespace kelo;

QImage cover(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(230, 120, 60));
    gradient.setColorAt(1, QColor(120, 30, 90));
    painter.fillRect(image.rect(), gradient);
    painter.setBrush(QColor(250, 230, 180));
    painter.drawEllipse(QRect(side / 3, side / 3, side / 3, side / 3));
    return image;
}

// The separable blur alone, on the 32 × 32 picture.
void BM_Blur32(benchmark::State& state) {
    const QImage small = CoverPixels::rgba(cover(32));
    std::vector<std::uint8_t> pixels(small.constBits(), small.constBits() + small.sizeInBytes());
    const std::vector<std::uint8_t> original = pixels;
    for (auto _ : state) {
        pixels = original;
        CoverBlur::gaussian(pixels, 32, 32, 32 * 4, CoverBlur::backdropRadius);
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_Blur32)->Unit(benchmark::kMicrosecond);

// What the worker does for a new cover: the tint and the blurred 32 × 32 picture.
void BM_HomeTintWorkerStep(benchmark::State& state) {
    const QImage source = cover(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(HomePlayerTint::compute(source));
}
BENCHMARK(BM_HomeTintWorkerStep)->Arg(600)->Arg(1024)->Unit(benchmark::kMillisecond);

// What applying a colour costs on the main thread.
void BM_PaletteAndBackdrop(benchmark::State& state) {
    const std::vector<CoverRGB> covers = {{0.85, 0.17, 0.17}, {0.7, 0.7, 0.7}, {1, 1, 1}, {0.2, 0.5, 0.8}};
    std::size_t i = 0;
    for (auto _ : state) {
        const CoverRGB& c = covers[i++ % covers.size()];
        benchmark::DoNotOptimize(HomePlayerPalette::make(c));
        benchmark::DoNotOptimize(HomePlayerBackdrop::make(c));
    }
}
BENCHMARK(BM_PaletteAndBackdrop)->Unit(benchmark::kMicrosecond);

// One tick of the row: the clock read again and the row drawn at scale 2.
void BM_ProgressRowRepaint(benchmark::State& state) {
    QWidget host;
    host.resize(360, 60);
    auto* row = new MusicProgressRow(false, &host);
    row->setGeometry(0, 0, 360, 40);
    NowPlayingTrack track;
    track.title = "Song";
    track.artist = "Band";
    track.duration = 215;
    track.elapsedAtReference = 83;
    track.referenceDate = currentDate();
    track.isPlaying = true;
    row->setTrack(track);
    row->setCanControl(true);
    host.show();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QImage frame(row->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        row->refresh();
        frame.fill(Qt::transparent);
        row->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    state.counters["ticking"] = row->isTicking() ? 1 : 0;
}
BENCHMARK(BM_ProgressRowRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
