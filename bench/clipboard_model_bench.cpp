// The clipboard history as it runs: what an idle Kelo costs with recording on,
// how long a copy takes to reach the list, images and a big TIFF recorded, the
// quit's synchronous save of a full history, video thumbnails (and how long a
// FIFO holds one up), and a screenshot reaching the clipboard. The parts that
// need the desktop's clipboard skip without a display ($DISPLAY).
//
//   KELO_BENCH_IDLE_SECONDS   how long the idle measure runs (default 60)
#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/VideoThumbnailer.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace kelo;
using Clock = std::chrono::steady_clock;

bool hasDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void runLoopFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool runLoopUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

Bytes encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(out.begin(), out.end());
}

// A screen-like picture: flat areas, edges and some text-like noise.
QImage screenLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const bool text = (y / 14) % 3 == 0 && ((x * 7 + y * 13) % 11) < 3;
            line[x] = text ? qRgb(20, 20, 20) : qRgb(230 - (x / 40) % 20, 235, 240 - (y / 60) % 30);
        }
    }
    return image;
}

// A model over the given clipboard, switched on with recording on.
struct Rig {
    explicit Rig(Pasteboard& pasteboard, Scheduler& scheduler, MainExecutor& main) {
        defaults.set(ClipboardSettings::recordingKey, true);
        defaults.set(ClipboardSettings::itemLimitMBKey, std::int64_t{50});
        ClipboardModel::Environment env;
        env.scheduler = &scheduler;
        env.main = &main;
        env.pasteboard = &pasteboard;
        env.directory = folder.filePath("Clipboard").toStdString();
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.log = &log;
        env.capture.home = folder.path().toStdString();
        env.capture.picturesFolder = folder.filePath("Imagens").toStdString();
        env.capture.desktopFolder = folder.path().toStdString();
        std::filesystem::create_directories(folder.filePath("Imagens/Screenshots").toStdString());
        model = std::make_unique<ClipboardModel>(defaults, std::move(env));
        model->activate();
    }
    void settle(ManualMainExecutor* manual = nullptr) {
        model->ioQueue().sync([] {});
        if (manual) manual->runPending();
    }

    QTemporaryDir folder;
    MemoryDefaults defaults;
    DiagnosticsLog log{200, 30};
    std::unique_ptr<ClipboardModel> model;
};

// Idle: recording on and nothing copied. The model keeps no timer for the
// clipboard (it looks when the X server announces a change), so its cost is
// what the process costs anyway.
void BM_IdleWithRecordingOn(benchmark::State& state) {
    if (!hasDisplay()) {
        state.SkipWithError("sem display");
        return;
    }
    const char* configured = std::getenv("KELO_BENCH_IDLE_SECONDS");
    const int seconds = configured ? std::max(1, std::atoi(configured)) : 60;
    for (auto _ : state) {
        Rig rig(Pasteboard::system(), QtScheduler::shared(), QtMainExecutor::shared());
        runLoopFor(200);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        runLoopFor(seconds * 1000);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        const double cpu =
            (after.ru_utime.tv_sec - before.ru_utime.tv_sec + after.ru_stime.tv_sec - before.ru_stime.tv_sec) * 1000.0 +
            (after.ru_utime.tv_usec - before.ru_utime.tv_usec + after.ru_stime.tv_usec - before.ru_stime.tv_usec) /
                1000.0;
        const double switches =
            static_cast<double>((after.ru_nvcsw - before.ru_nvcsw) + (after.ru_nivcsw - before.ru_nivcsw));
        state.counters["cpu_ms"] = cpu;
        state.counters["wakeups_per_min"] = switches * 60.0 / seconds;
        state.counters["monitoring"] = rig.model->isMonitoring() ? 1 : 0;
    }
}
BENCHMARK(BM_IdleWithRecordingOn)->Iterations(1)->Unit(benchmark::kSecond);

// From another program owning the clipboard (xclip's first process ends once it
// owns it) to the entry published.
void BM_CopyToPublished(benchmark::State& state) {
    if (!hasDisplay()) {
        state.SkipWithError("sem display");
        return;
    }
    Rig rig(Pasteboard::system(), QtScheduler::shared(), QtMainExecutor::shared());
    std::vector<double> latencies;
    int n = 0;
    for (auto _ : state) {
        const auto captured = rig.model->capturedCount();
        QProcess xclip;
        xclip.start("xclip", {"-selection", "clipboard", "-i"});
        xclip.waitForStarted();
        xclip.write(("cópia " + std::to_string(n++)).c_str());
        xclip.closeWriteChannel();
        while (!xclip.waitForFinished(1)) QCoreApplication::processEvents();
        const auto start = Clock::now();
        if (!runLoopUntil([&] { return rig.model->capturedCount() > captured; }, 5000)) {
            state.SkipWithError("cópia não gravada");
            return;
        }
        latencies.push_back(milliseconds(Clock::now() - start));
    }
    state.counters["p50_ms"] = percentile(latencies, 0.5);
    state.counters["p95_ms"] = percentile(latencies, 0.95);
}
BENCHMARK(BM_CopyToPublished)->Iterations(40)->Unit(benchmark::kMillisecond);

// A 3840×2160 screenshot recorded: size read, 240-pixel thumbnail made, entry
// added (on the main thread; the encrypted write goes to the file queue).
void BM_IngestPNG4K(benchmark::State& state) {
    FakePasteboard pasteboard;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    Rig rig(pasteboard, scheduler, main);
    const Bytes png = encoded(screenLike(3840, 2160), "PNG");
    for (auto _ : state) { rig.model->recordCapture(ClipboardIngest::makeImage(png), ClipboardOrigin::screenshot); }
    rig.settle(&main);
    state.counters["png_MB"] = static_cast<double>(png.size()) / 1e6;
    state.counters["recorded"] = static_cast<double>(rig.model->capturedCount());
}
BENCHMARK(BM_IngestPNG4K)->Unit(benchmark::kMillisecond)->Iterations(5);

// A 40 MB uncompressed TIFF copied: read, converted to PNG, recorded.
void BM_IngestTIFF40MB(benchmark::State& state) {
    FakePasteboard pasteboard;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    Rig rig(pasteboard, scheduler, main);
    const Bytes tiff = encoded(screenLike(3160, 3160).convertToFormat(QImage::Format_ARGB32), "TIFF");
    for (auto _ : state) {
        const auto captured = rig.model->capturedCount();
        pasteboard.offer({{"image/tiff", tiff}});
        scheduler.runDue();
        if (rig.model->capturedCount() == captured) state.SkipWithError("TIFF não gravado");
    }
    rig.settle(&main);
    state.counters["tiff_MB"] = static_cast<double>(tiff.size()) / 1e6;
}
BENCHMARK(BM_IngestTIFF40MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// The quit's save: 200 entries of 200 KB encoded, sealed and written while the caller waits.
void BM_FlushSync200x200KB(benchmark::State& state) {
    FakePasteboard pasteboard;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    Rig rig(pasteboard, scheduler, main);
    std::string text;
    for (int i = 0; i < 100000; ++i) text += "ã";  // 100000 characters, 200000 bytes
    for (int i = 0; i < 200; ++i) {
        pasteboard.copyFromOtherProgram(std::to_string(i) + text);
        scheduler.runDue();
    }
    if (rig.model->items().size() != 200) state.SkipWithError("histórico incompleto");
    for (auto _ : state) rig.model->flushSync();
    state.counters["file_MB"] =
        static_cast<double>(std::filesystem::file_size(rig.folder.filePath("Clipboard/history.enc").toStdString())) /
        1e6;
}
BENCHMARK(BM_FlushSync200x200KB)->Unit(benchmark::kMillisecond)->Iterations(5);

// One video measured and its first frame taken by ffprobe and ffmpeg.
void BM_VideoThumbnail(benchmark::State& state) {
    const auto programs = VideoThumbnailer::find();
    if (programs.ffmpeg.empty()) {
        state.SkipWithError("ffmpeg não instalado");
        return;
    }
    QTemporaryDir folder;
    const QString video = folder.filePath("clip.mp4");
    QProcess::execute(QString::fromStdString(programs.ffmpeg),
                      {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=30:size=1920x1080:rate=30", "-c:v",
                       "mpeg4", "-y", video});
    VideoThumbnailer thumbnailer(programs, nullptr);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const auto output = thumbnailer.generate(video.toStdString(), std::int64_t{1} << 31);
        bytes = output.thumbnail ? output.thumbnail->size() : 0;
    }
    state.counters["thumbnail_KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_VideoThumbnail)->Unit(benchmark::kMillisecond)->Iterations(5);

// A FIFO named like a video never gives a byte: the read ends at the 3 s deadline.
void BM_VideoFIFOBound(benchmark::State& state) {
    const auto programs = VideoThumbnailer::find();
    if (programs.ffmpeg.empty()) {
        state.SkipWithError("ffmpeg não instalado");
        return;
    }
    QTemporaryDir folder;
    const std::string fifo = folder.filePath("x.mp4").toStdString();
    ::mkfifo(fifo.c_str(), 0600);
    VideoThumbnailer thumbnailer(programs, nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(thumbnailer.generate(fifo, std::int64_t{1} << 31));
}
BENCHMARK(BM_VideoFIFOBound)->Unit(benchmark::kMillisecond)->Iterations(1);

// A screenshot saved into the watched folder, until it is on the clipboard:
// one look when the file is closed, and the 0.5 s look that finds it unchanged.
void BM_CaptureToClipboard(benchmark::State& state) {
    if (!hasDisplay()) {
        state.SkipWithError("sem display");
        return;
    }
    Rig rig(Pasteboard::system(), QtScheduler::shared(), QtMainExecutor::shared());
    rig.defaults.set(CaptureTexts::enabledKey, true);
    rig.defaults.set(CaptureTexts::consentGivenKey, true);
    rig.model->capture().setEnabled(true);
    const Bytes png = encoded(screenLike(1920, 1080), "PNG");
    std::vector<double> latencies;
    int n = 0;
    for (auto _ : state) {
        const auto copied = rig.model->capture().copiedScreenshots();
        const std::string path =
            rig.folder.filePath("Imagens/Screenshots").toStdString() + "/Screenshot " + std::to_string(n++) + ".png";
        const auto start = Clock::now();
        {
            std::ofstream file(path, std::ios::binary);
            file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        }
        if (!runLoopUntil([&] { return rig.model->capture().copiedScreenshots() > copied; }, 5000)) {
            state.SkipWithError("print não copiado");
            return;
        }
        latencies.push_back(milliseconds(Clock::now() - start));
    }
    state.counters["p50_ms"] = percentile(latencies, 0.5);
    state.counters["p95_ms"] = percentile(latencies, 0.95);
}
BENCHMARK(BM_CaptureToClipboard)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
