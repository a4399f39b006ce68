#include "Kelo/settings/SettingsWindowController.hpp"

#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloMainMenu.hpp"
#include "Kelo/kit/KeloScrollBars.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/platform/WindowInput.hpp"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelo {

namespace {

// The settings surface filling `window`, with `content` on it. Without a
// compositor a window cannot be see-through: the surface then draws its solid look.
KeloSettingsWindowSurface* fillWithSurface(QWidget* window, QWidget* content) {
    const bool composited = WindowInput::compositorRunning();
    window->setAttribute(Qt::WA_TranslucentBackground, composited);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = new KeloSettingsWindowSurface(window);
    if (!composited) KeloEnvironment::setReduceTransparency(surface, true);
    outer->addWidget(surface);
    auto* inner = new QVBoxLayout(surface);
    inner->setContentsMargins(0, 0, 0, 0);
    if (content) inner->addWidget(content);
    return surface;
}

}  // namespace

void SettingsWindowController::show() {
    if (!window_) {
        window_ = new QWidget(nullptr, Qt::Window);
        window_->setWindowTitle("Ajustes do Kelo");
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->setMinimumSize(720, 480);
        window_->resize(820, 560);
        fillWithSurface(window_, makeContent_ ? makeContent_() : nullptr);
        KeloMainMenu::installEditMenu(window_);
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            window_->move(area.center() - window_->rect().center());
        }
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

QDialog* SettingsWindowController::makeSheet(QWidget* parent, const QString& title, QWidget* content) {
    auto* sheet = new QDialog(parent);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(title);
    sheet->resize(560, 520);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    KeloScrollBars::apply(scroll);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(content);
    // setWidget turns the content's background filling on; the surface must show through.
    if (content) content->setAutoFillBackground(false);
    auto* surface = fillWithSurface(sheet, scroll);
    surface->layout()->setContentsMargins(14, 14, 14, 14);
    return sheet;
}

}  // namespace kelo
