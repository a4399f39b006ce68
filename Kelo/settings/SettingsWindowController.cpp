#include "Kelo/settings/SettingsWindowController.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloMainMenu.hpp"
#include "Kelo/kit/KeloScrollBars.hpp"
#include "Kelo/kit/KeloSurfaces.hpp"
#include "Kelo/platform/WindowInput.hpp"
#include "Kelo/settings/SettingsView.hpp"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kelo {

namespace {

// `window` filled with the settings surface: `content` when it is one, else a
// default surface holding it. Without a compositor a window cannot be
// see-through: the surface then draws its solid look.
KeloSettingsWindowSurface* fillWithSurface(QWidget* window, QWidget* content) {
    const bool composited = WindowInput::compositorRunning();
    window->setAttribute(Qt::WA_TranslucentBackground, composited);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* surface = qobject_cast<KeloSettingsWindowSurface*>(content);
    if (!surface) {
        surface = new KeloSettingsWindowSurface(window);
        auto* inner = new QVBoxLayout(surface);
        inner->setContentsMargins(0, 0, 0, 0);
        if (content) inner->addWidget(content);
    }
    outer->addWidget(surface);
    if (!composited) KeloEnvironment::setReduceTransparency(window, true);
    return surface;
}

// Keeps the keyboard on an open sheet: the window under it is blocked, so
// when it becomes active (it is shown after the sheet, or the user clicks
// it) the sheet is brought forward and activated instead, and Esc and typing
// reach the sheet. With two sheets open only the newer one answers, so they
// never take the keyboard from each other.
class SheetKeepsKeyboard final : public QObject {
public:
    explicit SheetKeepsKeyboard(QDialog* sheet) : QObject(sheet), sheet_(sheet) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate && sheet_->isVisible() &&
            QApplication::activeModalWidget() == sheet_) {
            sheet_->raise();
            sheet_->activateWindow();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog* sheet_;
};

}  // namespace

SettingsWindowController::~SettingsWindowController() {
    delete window_.data();
}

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

QDialog* SettingsWindowController::makeSheet(QWidget* parent, const QString& title, QWidget* content,
                                             std::function<void()> onClose) {
    auto* sheet = new QDialog(parent ? parent->window() : nullptr);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(title);
    sheet->setMinimumSize(640, 480);
    sheet->resize(700, 560);
    if (QWidget* under = sheet->parentWidget()) under->installEventFilter(new SheetKeepsKeyboard(sheet));

    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QWidget(frame);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(20, 12, 20, 12);
    auto* heading = new QLabel(title, header);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(keloFont(13, QFont::DemiBold));
    heading->setStyleSheet("color: " + KeloColor::primary().name(QColor::HexArgb));
    row->addWidget(heading);
    row->addStretch(1);
    auto* close = new QPushButton("Fechar", header);
    close->setObjectName("sheetClose");
    close->setCursor(Qt::PointingHandCursor);
    close->setAutoDefault(false);
    close->setStyleSheet("QPushButton { color: " + KeloColor::primary().name(QColor::HexArgb) +
                         "; background: " + KeloColor::fill().name(QColor::HexArgb) +
                         "; border: none; border-radius: 6px; padding: 4px 12px; }"
                         "QPushButton:hover { background: " +
                         KeloColor::fillHover().name(QColor::HexArgb) + "; }");
    // Esc rejects the dialog, as "Fechar" does.
    QObject::connect(close, &QPushButton::clicked, sheet, &QDialog::reject);
    row->addWidget(close);
    column->addWidget(header);
    column->addWidget(settingsDivider(frame, false));

    QWidget* body = content;
    if (content && !qobject_cast<QAbstractScrollArea*>(content)) {
        auto* scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        KeloScrollBars::apply(scroll);
        scroll->viewport()->setAutoFillBackground(false);
        scroll->setWidget(content);
        // setWidget turns the content's background filling on; the surface must show through.
        content->setAutoFillBackground(false);
        body = scroll;
    }
    if (body) column->addWidget(body, 1);
    fillWithSurface(sheet, frame);
    // Every way out (Fechar, Esc, the frame's close button) ends here once.
    QObject::connect(sheet, &QDialog::finished, sheet, [onClose = std::move(onClose)](int) {
        if (onClose) onClose();
    });
    return sheet;
}

}  // namespace kelo
