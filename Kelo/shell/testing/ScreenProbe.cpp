// Prints what the shell sees of the screens, one fact a line, for the tests
// that run it on a real X server.
#include "core/island/VirtualNotch.hpp"
#include "core/shell/ScreenDebugFormatter.hpp"
#include "core/text/NumberText.hpp"
#include "Kelo/shell/KeloScreens.hpp"
#include "Kelo/shell/ScreenIdentity.hpp"

#include <cstdio>
#include <QGuiApplication>
#include <string>

namespace {

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    using namespace kelo;
    auto reader = ScreenReading::system();
    const KeloScreens screens(reader);
    const ScreenIdentity identity(reader);

    const KeloScreenSnapshot snapshot = reader->snapshot();
    printLine("log " + KeloScreenDiscovery::usable(snapshot).result.logLine());
    const std::vector<KeloScreen> usable = screens.usable("probe", false);
    const std::vector<std::string> keys = identity.uniqueKeys(usable);
    const auto descriptors = identity.descriptors(usable, keys);
    for (std::size_t i = 0; i < usable.size(); ++i) {
        const KeloScreen& s = usable[i];
        const ScreenMetrics metrics = KeloScreens::metrics(s);
        printLine("screen " + keys[i]);
        printLine("name " + s.localizedName);
        printLine("platform " + s.platformName);
        printLine("frame " + ScreenDebugFormatter::rectText(s.frame));
        printLine("visible " + ScreenDebugFormatter::rectText(s.visibleFrame));
        printLine("scale " + ScreenDebugFormatter::number(s.backingScaleFactor));
        printLine(std::string("notch ") + (metrics.hasNotch() ? "sim" : "não"));
        printLine("virtual " + ScreenDebugFormatter::rectText(VirtualNotch::rect(metrics)));
        printLine(std::string("builtIn ") + (descriptors[i].isBuiltIn ? "sim" : "não"));
        printLine(std::string("main ") + (descriptors[i].isMain ? "sim" : "não"));
    }
    std::fflush(stdout);
    return 0;
}
