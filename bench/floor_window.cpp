// The floors the idle figures are measured against: the least a Qt 6
// program does to show what Kelo shows at rest.
//   floor_window island   a frameless black 197×24 window at the top centre
//   floor_window app      an ordinary titled window, to be the active application
//   floor_window animate  the island with a 16×16 region repainted at FPS (default 30, the equaliser's rate)
//   floor_window panel    a translucent window at the top centre that, at each SIGUSR1, opens or
//                         closes a 540×380 rounded panel with text in FRAMES/2 frames at 60 a
//                         second, the whole panel painted every frame (FRAMES: default 43 a cycle)
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <sys/socket.h>
#include <unistd.h>

namespace {

class Island final : public QWidget {
public:
    explicit Island(int fps) : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        setGeometry(screen.center().x() - 98, screen.top(), 197, 24);
        if (fps > 0) {
            timer_.setTimerType(Qt::PreciseTimer);
            timer_.setInterval(1000 / fps);
            QObject::connect(&timer_, &QTimer::timeout, this, [this] {
                ++frame_;
                update(QRect(170, 4, 16, 16));
            });
            timer_.start();
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        p.fillRect(QRect(170, 4 + frame_ % 12, 16, 16 - frame_ % 12), Qt::white);
    }

private:
    QTimer timer_;
    int frame_ = 0;
};


// The open/close floor: what painting the panel's frames costs at the least.
class Panel final : public QWidget {
public:
    explicit Panel(int framesPerCycle)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool),
          framesPerMove_(std::max(1, framesPerCycle / 2)) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TranslucentBackground);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        setGeometry(screen.center().x() - kWidth / 2, screen.top(), kWidth, kHeight);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1000 / 60);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (++frame_ >= framesPerMove_) timer_.stop();
            update();
        });
    }

    // Opens when closed, closes when open.
    void toggle() {
        opening_ = !opening_;
        frame_ = 0;
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const double t = static_cast<double>(frame_) / framesPerMove_;
        const double open = opening_ ? t : 1.0 - t;
        const double w = 197 + (kWidth - 197) * open;
        const double h = 24 + (kHeight - 24) * open;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(rect(), Qt::transparent);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPainterPath outline;
        outline.addRoundedRect(QRectF((kWidth - w) / 2, 0, w, h), 18, 18);
        p.fillPath(outline, QColor(0, 0, 0, 235));
        if (open < 0.3) return;
        p.setClipPath(outline);
        p.setPen(QColor(255, 255, 255, static_cast<int>(255 * open)));
        for (int line = 0; line < 8; ++line) {
            p.drawText(QPointF((kWidth - w) / 2 + 24, 48 + line * 38), QStringLiteral("Linha de texto do painel %1").arg(line));
        }
    }

private:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 380;
    QTimer timer_;
    int framesPerMove_;
    int frame_ = 0;
    bool opening_ = false;
};

int signalPipe[2] = {-1, -1};

void onUsr1(int) {
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* mode = argc > 1 ? argv[1] : "island";
    if (std::strcmp(mode, "app") == 0) {
        QWidget window;
        window.setWindowTitle("floor");
        window.resize(640, 480);
        window.show();
        return app.exec();
    }
    if (std::strcmp(mode, "panel") == 0) {
        const char* frames = std::getenv("FRAMES");
        Panel panel(frames ? std::atoi(frames) : 43);
        panel.show();
        // SIGUSR1 toggles the panel: read on the event loop, like a shortcut.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return 1;
        std::signal(SIGUSR1, onUsr1);
        QSocketNotifier notifier(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(&notifier, &QSocketNotifier::activated, &panel, [&panel] {
            char byte;
            if (::read(signalPipe[0], &byte, 1) == 1) panel.toggle();
        });
        return app.exec();
    }
    const int fps = std::strcmp(mode, "animate") == 0 ? (std::getenv("FPS") ? std::atoi(std::getenv("FPS")) : 30) : 0;
    Island island(fps);
    island.show();
    return app.exec();
}
