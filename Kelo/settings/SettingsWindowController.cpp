#include "Kelo/settings/SettingsWindowController.hpp"

#include "Kelo/kit/KeloMainMenu.hpp"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace kelo {

void SettingsWindowController::show() {
    if (!window_) {
        window_ = new QWidget(nullptr, Qt::Window);
        window_->setWindowTitle("Ajustes do Kelo");
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->setMinimumSize(720, 480);
        window_->resize(820, 560);
        auto* layout = new QVBoxLayout(window_);
        layout->setContentsMargins(0, 0, 0, 0);
        if (makeContent_) layout->addWidget(makeContent_());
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

}  // namespace kelo
