// The Clipboard tab as a user meets it: the start of a drag of a 3840×2160
// JPEG (decrypted, written to a private file; its PNG rendition only when a
// drop target asks for one, measured apart), the tab
// built over 200 entries, and the longest wait of the main thread while the
// list scrolls over image rows whose thumbnails are not in memory, during the
// encrypted save of a 40 MB image.
#include "core/clipboard/ClipboardRecorder.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardRowView.hpp"
#include "Kelo/clipboard/ClipboardTabView.hpp"
#include "Kelo/kit/KeloOverflowScroll.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using namespace kelo;

bool runLoopUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

Bytes encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return Bytes(out.begin(), out.end());
}

// A photo-like picture: gradients with some detail, so the JPEG has a real size.
QImage photoLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255 / width + (x * y) % 17) & 0xff, (y * 255 / height) & 0xff, ((x + y) / 7) & 0xff);
    }
    return image;
}

// Noise compresses to nothing: a PNG of it is as big as its pixels.
QImage noise(int width, int height, quint32 seed) {
    QImage image(width, height, QImage::Format_ARGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        random.fillRange(line, static_cast<qsizetype>(width));
    }
    return image;
}

// A model on the Qt main loop over a fake clipboard, switched on, recording, drags to a private root.
struct Rig {
    Rig() {
        defaults.set(ClipboardSettings::recordingKey, true);
        defaults.set(ClipboardSettings::itemLimitMBKey, std::int64_t{50});
        ClipboardModel::Environment env;
        env.scheduler = &QtScheduler::shared();
        env.main = &QtMainExecutor::shared();
        env.pasteboard = &pasteboard;
        env.directory = folder.filePath("Clipboard").toStdString();
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.log = &log;
        env.capture.home = folder.path().toStdString();
        env.capture.desktopFolder = folder.path().toStdString();
        env.dragDirectory = folder.filePath("drag").toStdString();
        model = std::make_unique<ClipboardModel>(defaults, std::move(env));
        model->activate();
        runLoopUntil([&] { return model->storageStatus().kind == ClipboardStorageStatus::Kind::encrypted; }, 5000);
    }
    void settle() {
        model->ioQueue().sync([] {});
        QCoreApplication::processEvents();
    }

    QTemporaryDir folder;
    FakePasteboard pasteboard;
    MemoryDefaults defaults;
    DiagnosticsLog log{200, 30};
    std::unique_ptr<ClipboardModel> model;
};

// Pressing on an image row and moving: what happens before the drag can begin.
void BM_DragStartJPEG4K(benchmark::State& state) {
    Rig rig;
    const Bytes jpeg = encoded(photoLike(3840, 2160), "JPEG", 90);
    rig.model->recordCapture(ClipboardIngest::makeImage(jpeg), ClipboardOrigin::screenshot);
    rig.settle();
    if (rig.model->items().empty()) {
        state.SkipWithError("imagem não gravada");
        return;
    }
    const ClipboardItem item = rig.model->items().front();
    std::size_t formats = 0;
    for (auto _ : state) {
        rig.model->dragFiles().forgetAll();  // every drag a first one: nothing reused
        const auto data = rig.model->dragData(item);
        formats = static_cast<std::size_t>(data->formats().size());
    }
    state.counters["jpeg_MB"] = static_cast<double>(jpeg.size()) / 1e6;
    state.counters["formats"] = static_cast<double>(formats);
}
BENCHMARK(BM_DragStartJPEG4K)->Unit(benchmark::kMillisecond)->Iterations(10);

// A drop target that asks for image/png: the rendition is made then, on the main thread.
void BM_DragPNGRenditionOnRequest(benchmark::State& state) {
    Rig rig;
    const Bytes jpeg = encoded(photoLike(3840, 2160), "JPEG", 90);
    rig.model->recordCapture(ClipboardIngest::makeImage(jpeg), ClipboardOrigin::screenshot);
    rig.settle();
    if (rig.model->items().empty()) {
        state.SkipWithError("imagem não gravada");
        return;
    }
    const ClipboardItem item = rig.model->items().front();
    qsizetype size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto data = rig.model->dragData(item);
        state.ResumeTiming();
        size = data->data("image/png").size();
    }
    state.counters["png_MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_DragPNGRenditionOnRequest)->Unit(benchmark::kMillisecond)->Iterations(3);

// The tab made and laid out over 200 text entries (rows are made as the list nears them).
void BM_BuildTab200Rows(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < 200; ++i) {
        rig.pasteboard.copyFromOtherProgram("entrada " + std::to_string(i) + " com um texto de tamanho médio");
        QCoreApplication::processEvents();
    }
    runLoopUntil([&] { return rig.model->items().size() == 200; }, 10000);
    if (rig.model->items().size() != 200) {
        state.SkipWithError("histórico incompleto");
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        ClipboardTabView tab(*rig.model, [] {});
        tab.resize(420, 520);
        tab.show();
        QCoreApplication::processEvents();
        rows = tab.rows().size();
    }
    state.counters["rows_made"] = static_cast<double>(rows);
}
BENCHMARK(BM_BuildTab200Rows)->Unit(benchmark::kMillisecond)->Iterations(10);

// Scrolling through 200 image rows (their thumbnails read from disk) while a
// 40 MB image is sealed and written: the longest gap between two scroll steps.
void BM_ScrollDuringSave40MB(benchmark::State& state) {
    Rig rig;
    for (int i = 0; i < 200; ++i) {
        QImage small = photoLike(320, 200);
        small.setPixel(i % 320, 0, qRgb(i, 0, 0));  // each one different
        rig.model->recordCapture(ClipboardIngest::makeImage(encoded(small, "PNG")), ClipboardOrigin::screenshot);
    }
    rig.settle();
    const Bytes big = encoded(noise(3300, 3100, 7), "PNG");
    double longest = 0;
    double thumbnails = 0;
    for (auto _ : state) {
        // Forget the thumbnails in memory: the rows read them as they appear.
        rig.model->deactivate();
        rig.model->activate();
        runLoopUntil([&] { return rig.model->items().size() >= 200; }, 10000);
        ClipboardTabView tab(*rig.model, [] {});
        tab.resize(420, 520);
        tab.show();
        QCoreApplication::processEvents();

        rig.model->recordCapture(ClipboardIngest::makeImage(big), ClipboardOrigin::screenshot);
        std::atomic<bool> saved{false};
        rig.model->ioQueue().async([&saved] { saved = true; });
        QScrollBar* bar = tab.list()->verticalScrollBar();
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 worst = 0;
        QTimer step;
        step.setInterval(8);
        QObject::connect(&step, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            worst = std::max(worst, now - last);
            last = now;
            bar->setValue(bar->value() + 40 > bar->maximum() ? 0 : bar->value() + 40);
        });
        step.start();
        runLoopUntil([&] { return saved.load(); }, 30000);
        step.stop();
        longest = static_cast<double>(worst);
        thumbnails = static_cast<double>(tab.rows().size());
    }
    state.counters["longest_stall_ms"] = longest;
    state.counters["rows_made"] = thumbnails;
    state.counters["image_MB"] = static_cast<double>(big.size()) / 1e6;
}
BENCHMARK(BM_ScrollDuringSave40MB)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
