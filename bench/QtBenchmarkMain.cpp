// main() for benchmarks that draw with Qt: the application comes first, on
// the offscreen platform unless QT_QPA_PLATFORM names another.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <QApplication>

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
