// kelo-nowplaying-adapter: Kelo's reader of the desktop's now-playing players.
// It follows every MPRIS player on the session bus and speaks the JSON lines
// of the system now-playing reader:
//   stream [--micros] [--debounce=MS]  one line per change, until killed
//   get [--micros] [--no-artwork]      one payload object, or null
//   send 0|1|4|5                       play, pause, next, previous
// Standard error carries free diagnostics.

#include "Kelo/platform/SessionBus.hpp"
#include "tools/kelo-nowplaying-adapter/NowPlayingAdapter.hpp"

#include <QCoreApplication>
#include <unistd.h>

int main(int argc, char** argv) {
    std::vector<std::string> words(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto parsed = kelo::AdapterCommandLine::parse(words);
    if (const auto* refusal = std::get_if<kelo::AdapterCommandLine::Refusal>(&parsed)) {
        const std::string line = "kelo-nowplaying-adapter: " + refusal->reason + "\n";
        [[maybe_unused]] const auto n = ::write(STDERR_FILENO, line.data(), line.size());
        return 2;
    }
    const auto command = std::get<kelo::AdapterCommandLine>(parsed);

    QCoreApplication app(argc, argv);
    kelo::exitWhenStandardOutputCloses();
    std::string problem;
    const auto bus = kelo::SessionBus::connectNamed("kelo-nowplaying-adapter", problem);
    if (!bus) {
        const std::string line = "kelo-nowplaying-adapter: " + problem + "\n";
        [[maybe_unused]] const auto n = ::write(STDERR_FILENO, line.data(), line.size());
        return 1;
    }
    kelo::NowPlayingAdapter adapter(*bus, command, [](int status) { QCoreApplication::exit(status); });
    adapter.start();
    return QCoreApplication::exec();
}
