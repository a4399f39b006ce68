// The floors the idle figures are measured against: the least a Qt 6
// program does to show what Kelo shows at rest.
//   floor_window island   a frameless black 197×24 window at the top centre
//   floor_window app      an ordinary titled window, to be the active application
//   floor_window animate  the island with a 16×16 region repainted at FPS (default 30, the equaliser's rate)
#include <cstdlib>
#include <cstring>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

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
    const int fps = std::strcmp(mode, "animate") == 0 ? (std::getenv("FPS") ? std::atoi(std::getenv("FPS")) : 30) : 0;
    Island island(fps);
    island.show();
    return app.exec();
}
