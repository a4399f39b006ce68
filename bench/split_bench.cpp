// Costs of window snapping by the notch:
//   - one tracked drag step: the zone's hysteresis and the thumbnail hit test,
//     which every drag event pays once the drag is confirmed;
//   - the pointer watch on a private X server fed 1,000 left-button drag
//     events a second through XTEST: what reaches the main thread (drags
//     merged), the CPU it takes, and whether anything piles up;
//   - the real `kelo` on Xvfb with the pointer still for a minute, with the
//     split screen on and with it off (CPU seconds).
//   - one drag event of a confirmed drag in the zone, through the controller;
//   - a press's window probe on Xvfb with openbox, and a drop's snap to its
//     final frame with the frames it wrote.
// Without Xvfb the X benchmarks skip. KELO_BENCH_CPU_SECONDS shortens the minute.
#include "core/settings/Defaults.hpp"
#include "core/split/KeloSplitHysteresis.hpp"
#include "core/split/KeloSplitTray.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/GlobalPointerMonitor.hpp"
#include "Kelo/platform/SystemLog.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakeSplitWindowAccess.hpp"
#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/XvfbServer.hpp"
#include "ProcessStats.hpp"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

using namespace kelo;
using bench::cpuSecondsOf;

namespace {

// The private X server of this run, when one could be started.
std::optional<testing::XvfbServer>& server() {
    static std::optional<testing::XvfbServer> x;
    return x;
}

double seconds(const char* variable, double fallback) {
    const char* text = std::getenv(variable);
    if (!text) return fallback;
    const auto value = text::parseDouble(text);
    return value && *value > 0 ? *value : fallback;
}

// --- one drag step ------------------------------------------------------------------------------------

void BM_DragStepHysteresisAndHitTest(benchmark::State& state) {
    const Rect anchor{860, 1048, 200, 32};
    const Rect tray = KeloSplitTray::frame(anchor);
    // A drag that sweeps through the zone, over the thumbnails and out again.
    std::vector<Point> path;
    for (int i = 0; i < 1000; ++i) {
        const double t = i / 999.0;
        path.push_back({400 + 1100 * t, 700 + 380 * std::sin(t * 3.14159)});
    }
    KeloSplitHysteresis hysteresis;
    std::size_t i = 0;
    int hovered = 0;
    for (auto _ : state) {
        const Point& p = path[i++ % path.size()];
        if (hysteresis.update(p, anchor, tray)) {
            hovered += KeloSplitTray::hitTest(p, tray, anchor.height()).has_value() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hovered);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DragStepHysteresisAndHitTest);

// --- the watch under a stream of drags ----------------------------------------------------------------

double processCPUSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKiB() {
    return static_cast<long>(bench::residentBytes() / 1024);
}

double threadCPUSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// What the stand-in for another client did: its last position (X11 pixels)
// and the CPU its own thread took, which is not the watch's.
struct DragRun {
    int lastX = 0;
    double ownCPU = 0;
};

// Another client presses the left button, moves the pointer `rate` times a
// second for `duration` seconds through XTEST, and releases it.
DragRun dragThroughXTest(double rate, double duration, std::atomic<int>& sent) {
    const double cpuStart = threadCPUSeconds();
    xcb_connection_t* c = xcb_connect(server()->display().c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto move = [&](int x, int y) {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<std::int16_t>(x),
                            static_cast<std::int16_t>(y), 0);
    };
    move(100, 100);
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    const auto step = std::chrono::duration<double>(1.0 / rate);
    const auto start = std::chrono::steady_clock::now();
    const int count = static_cast<int>(rate * duration);
    int x = 100;
    for (int i = 0; i < count; ++i) {
        x = 100 + (i % 1700);
        move(x, 100 + (i / 1700) % 800);
        xcb_flush(c);
        ++sent;
        std::this_thread::sleep_until(start + step * (i + 1));
    }
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // A round trip: everything sent has reached the server.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
    return {x, threadCPUSeconds() - cpuStart};
}

void BM_WatchAtAThousandDragsASecond(benchmark::State& state) {
    if (!server() || !server()->running()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    const double duration = seconds("KELO_BENCH_DRAG_SECONDS", 5);
    for (auto _ : state) {
        auto watch = makeX11GlobalPointerMonitor();
        using Kind = GlobalPointerMonitor::EventKind;
        watch->watchedKinds = {Kind::leftDown, Kind::leftDragged, Kind::leftUp};
        QEventLoop loop;
        int drags = 0, ups = 0;
        Point last;
        watch->onEvent = [&](const GlobalPointerMonitor::Event& e) {
            drags += e.kind == Kind::leftDragged ? 1 : 0;
            last = e.location;
            if (e.kind == Kind::leftUp) {
                ++ups;
                loop.quit();
            }
        };
        if (!watch->start()) {
            state.SkipWithError("the watch did not start");
            return;
        }
        testing::processEventsFor(100);
        const long rssBefore = residentKiB();
        long rssPeak = rssBefore;
        // The main thread sleeps between deliveries, as the program's does; the size is read 10 times a second.
        QTimer sampler;
        QObject::connect(&sampler, &QTimer::timeout, [&] { rssPeak = std::max(rssPeak, residentKiB()); });
        sampler.start(100);
        QTimer::singleShot(static_cast<int>(duration * 1000) + 5000, &loop, &QEventLoop::quit);
        const double cpuBefore = processCPUSeconds();
        std::atomic<int> sent{0};
        DragRun run;
        std::thread input([&] { run = dragThroughXTest(1000, duration, sent); });
        loop.exec();
        input.join();
        const double cpu = processCPUSeconds() - cpuBefore - run.ownCPU;
        sampler.stop();
        state.counters["sent"] = sent.load();
        state.counters["delivered_drags"] = drags;
        state.counters["released_seen"] = ups;
        // The watch's worker and the main thread's deliveries, per second of dragging.
        state.counters["watch_cpu_s_per_s"] = cpu / duration;
        state.counters["rss_growth_KiB"] = static_cast<double>(rssPeak - rssBefore);
        // The release's place is where the last drag went: nothing was left behind in a queue.
        state.counters["last_matches"] = last.x == run.lastX ? 1 : 0;
        watch->stop();
    }
}
BENCHMARK(BM_WatchAtAThousandDragsASecond)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- the real kelo with the pointer still -------------------------------------------------------------

// CPU seconds of `kelo` over `duration` with the split screen on or off, in fresh private folders.
double keloIdleCPU(bool splitOn, double duration) {
    QTemporaryDir root;
    const QString r = root.path();
    for (const char* sub : {"home", "config/Kelo", "data", "cache", "runtime"}) QDir().mkpath(r + "/" + sub);
    QFile::setPermissions(r + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    std::ofstream(root.filePath("config/Kelo/defaults.json").toStdString())
        << R"({"format":"kelo.defaults","version":1,"values":{"kelo.shell.onboardingDone":{"bool":true},)"
        << R"("kelo.shell.splitByNotch":{"bool":)" << (splitOn ? "true" : "false") << "}}}";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", r + "/home");
    env.insert("XDG_CONFIG_HOME", r + "/config");
    env.insert("XDG_DATA_HOME", r + "/data");
    env.insert("XDG_CACHE_HOME", r + "/cache");
    env.insert("XDG_RUNTIME_DIR", r + "/runtime");
    env.insert("DISPLAY", QString::fromStdString(server()->display()));
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    env.insert("KELO_SYSTEM_LOG", "stderr");
    QProcess kelo;
    kelo.setProcessEnvironment(env);
    kelo.setStandardErrorFile(QProcess::nullDevice());
    kelo.start(KELO_BINARY, {});
    if (!kelo.waitForStarted(10000)) return -1;
    testing::processEventsFor(8000);  // launched and settled
    const double before = cpuSecondsOf(kelo.processId());
    testing::processEventsFor(static_cast<int>(duration * 1000));
    const double used = cpuSecondsOf(kelo.processId()) - before;
    kelo.terminate();
    kelo.waitForFinished(20000);
    return used;
}

void BM_KeloPointerStill(benchmark::State& state) {
    if (!server() || !server()->running()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    const double duration = seconds("KELO_BENCH_CPU_SECONDS", 60);
    for (auto _ : state) {
        state.counters["cpu_s"] = keloIdleCPU(state.range(0) == 1, duration);
        state.counters["seconds"] = duration;
    }
}
BENCHMARK(BM_KeloPointerStill)->ArgName("split")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- the drag tracking and the window access ------------------------------------------------------------

// Drops every line: the benchmarks measure the work, not the log.
class QuietLog final : public SystemLog {
public:
    void write(std::string_view category, Level, std::string_view message) override {
        if (category == "split" && message.starts_with("encaixe final")) finished = true;
    }
    std::atomic<bool> finished{false};
};

// The controller with its queue reachable, for the benchmarks below.
class BenchSplitController final : public SplitScreenController {
public:
    using SplitScreenController::SplitScreenController;
    void settle(ManualMainExecutor& main) {
        std::atomic<bool> done{false};
        onAXQueue([&done]() -> std::function<void()> { return [&done] { done = true; }; });
        while (!done) main.runPending();
    }
    bool dragging() const { return detector_.isDraggingWindow; }
};

// One drag event of a confirmed drag inside the zone, dispatched from the
// watch: hysteresis, hit test, no window call and no model write.
void BM_TrackDragStep(benchmark::State& state) {
    auto log = std::make_shared<QuietLog>();
    SystemLog::replaceShared(log);
    ManualScheduler scheduler;
    ManualMainExecutor main;
    MemoryDefaults defaults;
    DesktopEvents events(QDBusConnection("kelo-no-bus"));
    SplitScreenEnvironment env(scheduler, main, defaults, events);
    KeloScreen screen;
    screen.localizedName = "Tela";
    screen.frame = {0, 0, 1440, 900};
    screen.visibleFrame = {0, 25, 1440, 875};
    env.usableScreens = [screen] { return std::vector<KeloScreen>{screen}; };
    env.isProcessTrusted = [] { return true; };
    auto watchOwner = std::make_unique<FakeGlobalPointerMonitor>();
    FakeGlobalPointerMonitor* watch = watchOwner.get();
    env.pointerMonitor = std::move(watchOwner);
    auto access = std::make_shared<FakeSplitWindowAccess>();
    access->setWindow(7, {{100, 100, 800, 600}, {}, false, false});
    access->setProbe({7u, "AXTitleBar", 99, Point{100, 100}, ""});
    env.windowAccess = access;
    env.ownPid = 1;
    env.ownWindowContains = [](Point) { return false; };
    env.primaryHeight = [] { return 900.0; };
    env.reduceMotion = [] { return false; };
    env.mediaClock = [&scheduler] { return scheduler.now(); };
    BenchSplitController c(std::move(env));
    c.setEnabled(true);
    using Kind = GlobalPointerMonitor::EventKind;
    watch->deliver({Kind::leftDown, {400, 790}, 0, false});
    c.settle(main);
    access->moveWindow(7, {140, 100});
    watch->deliver({Kind::leftDragged, {440, 790}, 0, false});
    c.settle(main);
    watch->deliver({Kind::leftDragged, {720, 890}, 0, false});
    main.runPending();
    if (!c.dragging()) {
        state.SkipWithError("the drag was not confirmed");
        return;
    }
    // Inside the first thumbnail: the hovered layout stays the same.
    double x = 460;
    for (auto _ : state) {
        x = x == 460 ? 470 : 460;
        watch->deliver({Kind::leftDragged, {x, 820}, 0, false});
    }
    state.counters["window_reads"] = access->positionReads();
}
BENCHMARK(BM_TrackDragStep);

// A managed window of this process on the private server, framed by openbox.
struct BenchWindow {
    QWidget widget;
    std::shared_ptr<SplitWindowAccess> access = makeX11SplitWindowAccess();
    std::optional<SplitWindowID> id;
    Point title;

    bool open() {
        widget.setGeometry(300, 300, 400, 300);
        widget.show();
        title = {500, 290};
        testing::processEventsUntil(
            [&] {
                const SplitWindowProbe p = access->probe(title, 1);
                if (p.window && p.role) id = p.window;
                return id.has_value();
            },
            5000);
        return id.has_value();
    }
};

// A press's probe on the X server: the element at the point, its window,
// pid, decorations and origin, and the button state, as the queue runs them.
void BM_MouseDownProbe(benchmark::State& state) {
    if (!server() || !server()->running()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    BenchWindow window;
    if (!window.open()) {
        state.SkipWithError("openbox did not frame the window");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.access->probe(window.title, 1));
        benchmark::DoNotOptimize(window.access->isLeftButtonPressed());
    }
}
BENCHMARK(BM_MouseDownProbe)->Unit(benchmark::kMicrosecond);

// Counts the frames an animation writes.
class CountingAccess final : public SplitWindowAccess {
public:
    explicit CountingAccess(std::shared_ptr<SplitWindowAccess> inner) : inner_(std::move(inner)) {}
    SplitWindowProbe probe(Point p, std::int32_t pid) override { return inner_->probe(p, pid); }
    bool isLeftButtonPressed() override { return inner_->isLeftButtonPressed(); }
    std::optional<Point> position(SplitWindowID w) override { return inner_->position(w); }
    std::optional<Size> size(SplitWindowID w) override { return inner_->size(w); }
    bool apply(const Rect& f, SplitWindowID w) override { return inner_->apply(f, w); }
    SplitFrameWrite writeFrame(const Rect& f, SplitWindowID w) override {
        ++frames;
        return inner_->writeFrame(f, w);
    }
    void awaitMoveEnd(SplitWindowID w) override { inner_->awaitMoveEnd(w); }
    std::atomic<int> frames{0};

private:
    std::shared_ptr<SplitWindowAccess> inner_;
};

// From the drop's snap to the final frame's log line, on openbox: the wait
// for the manager, the animated frames with their read-backs and the final write.
void BM_DropToFinalFrame(benchmark::State& state) {
    if (!server() || !server()->running()) {
        state.SkipWithError("no Xvfb");
        return;
    }
    BenchWindow window;
    if (!window.open()) {
        state.SkipWithError("openbox did not frame the window");
        return;
    }
    auto log = std::make_shared<QuietLog>();
    SystemLog::replaceShared(log);
    MemoryDefaults defaults;
    DesktopEvents events(QDBusConnection("kelo-no-bus"));
    SplitScreenEnvironment env(QtScheduler::shared(), QtMainExecutor::shared(), defaults, events);
    auto counting = std::make_shared<CountingAccess>(window.access);
    env.windowAccess = counting;
    env.reduceMotion = [] { return false; };
    SplitScreenController c(std::move(env));
    int frames = 0, runs = 0;
    bool left = true;
    for (auto _ : state) {
        log->finished = false;
        counting->frames = 0;
        c.snap(*window.id, left ? Rect{0, 0, 960, 1080} : Rect{960, 0, 960, 1080});
        left = !left;
        testing::processEventsUntil([&] { return log->finished.load(); }, 5000);
        frames += counting->frames;
        ++runs;
    }
    state.counters["frames_per_snap"] = runs ? static_cast<double>(frames) / runs : 0;
}
BENCHMARK(BM_DropToFinalFrame)->Iterations(6)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The X benchmarks run on a private server of their own, made before the application.
    if (testing::XvfbServer::available()) {
        server().emplace();
        if (server()->running()) {
            setenv("DISPLAY", server()->display().c_str(), 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
        }
    }
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    {
        QApplication app(argc, argv);
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    server().reset();
    return 0;
}
