/*
 * Turns Qt's screens into a KeloScreenSnapshot: the primary comes first, and every frame is
 * converted against the primary's geometry. When Qt runs on X11, each screen is tied to a RandR
 * output, which gives its number and name as well as the online and display lists. Without RandR
 * the screens are numbered 1, 2, 3 in list order. randrThisTurn keeps the RandR answer in a shared
 * TurnCache; a queued call empties it on the next turn of the loop, and Qt's screen signals empty
 * it at once.
 */
#include "Kelo/platform/x11/X11ScreenReader.hpp"

#include "Kelo/platform/QtScreenSpace.hpp"
#include "Kelo/platform/x11/X11RandR.hpp"

#include <algorithm>
#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

namespace kelo {

namespace {

// The main screen first, as the rules expect.
QList<QScreen*> orderedScreens() {
    QList<QScreen*> screens = QGuiApplication::screens();
    if (QScreen* primary = QGuiApplication::primaryScreen()) {
        // indexOf gives 0 when the primary already leads and -1 when it is absent, so only a later
        // index is moved.
        if (const auto index = screens.indexOf(primary); index > 0) screens.move(index, 0);
    }
    return screens;
}

std::optional<RandRState> readRandR() {
    // nativeInterface is null on any platform plugin other than X11, such as the tests' offscreen
    // one, so that platform gets no RandR at all.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) return std::nullopt;
    return X11RandR::read(x11->connection(), X11RandR::defaultRoot(x11->connection()));
}

// Qt keeps a screen's top-left in the server's pixels and scales only its size.
Rect nativeGeometry(const QScreen& screen) {
    const QRect g = screen.geometry();
    // Example: at ratio 1.5, a screen at (1920, 0) that is 1280 by 720 becomes (1920, 0, 1920,
    // 1080).
    const double scale = screen.devicePixelRatio();
    return {static_cast<double>(g.x()), static_cast<double>(g.y()), g.width() * scale, g.height() * scale};
}

}  // namespace

std::shared_ptr<ScreenReading> ScreenReading::system() {
    static const std::shared_ptr<ScreenReading> reader = std::make_shared<X11ScreenReader>();
    return reader;
}

QScreen* toolkitScreen(const KeloScreen& screen) {
    const QString name = QString::fromStdString(screen.platformName);
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->name() == name) return candidate;
    }
    return nullptr;
}

X11ScreenReader::X11ScreenReader() {
    if (qGuiApp == nullptr) return;
    // The handlers hold only a weak reference, so they never keep the cache alive. Emptying the
    // outer optional forces the next read. dropPosted is left alone, so a drop that is already
    // queued is not queued again.
    const std::weak_ptr<TurnCache> weak = cache_;
    const auto drop = [weak] {
        if (const auto cache = weak.lock()) cache->randr.reset();
    };
    connections_ = {QObject::connect(qGuiApp, &QGuiApplication::screenAdded, qGuiApp, drop),
                    QObject::connect(qGuiApp, &QGuiApplication::screenRemoved, qGuiApp, drop),
                    QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qGuiApp, drop)};
}

X11ScreenReader::~X11ScreenReader() {
    for (const auto& connection : connections_) QObject::disconnect(connection);
}

std::optional<RandRState> X11ScreenReader::randrThisTurn() {
    // Without a loop to turn nothing would drop it: read every time.
    if (QCoreApplication::instance() == nullptr) return readRandR();
    // The outer optional records whether this turn has read at all, so a failed read is cached too
    // and the server is asked only once per turn.
    if (!cache_->randr) {
        cache_->randr = readRandR();
        // Only one drop is queued per turn. It runs on the loop's next pass and does nothing if
        // the reader has gone by then.
        if (!cache_->dropPosted) {
            cache_->dropPosted = true;
            const std::weak_ptr<TurnCache> weak = cache_;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [weak] {
                    if (const auto cache = weak.lock()) {
                        cache->randr.reset();
                        cache->dropPosted = false;
                    }
                },
                Qt::QueuedConnection);
        }
    }
    return *cache_->randr;
}

KeloScreenSnapshot X11ScreenReader::snapshot() {
    KeloScreenSnapshot snapshot;
    const QList<QScreen*> screens = orderedScreens();
    if (screens.isEmpty()) return snapshot;
    const QtScreenSpace space(QRectF(screens.front()->geometry()));
    const std::optional<RandRState> randr = randrThisTurn();

    std::vector<std::uint32_t> screenDisplays;
    // Counts up only when there is no RandR, so the primary gets 1.
    std::uint32_t synthetic = 0;
    for (const QScreen* qscreen : screens) {
        KeloScreen s;
        s.platformName = qscreen->name().toStdString();
        s.frame = space.toScreenSpace(QRectF(qscreen->geometry()));
        s.visibleFrame = space.toScreenSpace(QRectF(qscreen->availableGeometry()));
        s.backingScaleFactor = qscreen->devicePixelRatio();
        s.localizedName = s.platformName;
        if (randr) {
            // When no output matches, displayID stays empty: the screen keeps its Qt name and is
            // left out of screenDisplays.
            s.displayID = RandRDisplays::displayID(*randr, s.platformName, nativeGeometry(*qscreen));
            if (s.displayID) s.localizedName = RandRDisplays::displayName(*randr, *s.displayID, s.platformName);
        } else {
            s.displayID = ++synthetic;
        }
        if (s.displayID) screenDisplays.push_back(*s.displayID);
        snapshot.screens.push_back(std::move(s));
    }

    if (randr) {
        // Sizes are divided by the primary's ratio and origins are kept, as in nativeGeometry. At
        // 2.0, an output of 3840 by 2160 at (3840, 0) becomes 1920 by 1080 at (3840, 0).
        const double scale = screens.front()->devicePixelRatio();
        const auto toScreenSpace = [&](const Rect& pixels) {
            return space.toScreenSpace(
                QRectF(pixels.minX(), pixels.minY(), pixels.width() / scale, pixels.height() / scale));
        };
        snapshot.onlineDisplays = RandRDisplays::onlineDisplays(*randr);
        snapshot.displays = RandRDisplays::displays(*randr, screenDisplays, toScreenSpace);
    }
    return snapshot;
}

}  // namespace kelo
