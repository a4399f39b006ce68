// The Qt file panels, answered from inside their own modal loop: what they
// say, whose window they sit over, and what comes back.
#include "Kelo/platform/FilePicking.hpp"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace kelo {
namespace {

QFileDialog* shownPickingDialog() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QFileDialog*>(top); dialog && dialog->isVisible()) return dialog;
    }
    return nullptr;
}

// Runs `answer` on the dialog once it is up.
void answerPickingDialog(std::function<void(QFileDialog*)> answer) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (QFileDialog* dialog = shownPickingDialog()) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(10);
}

TEST(QtFilePickingTest, PanelsSayWhatTheyAreForAndAnswerWhatTheUserChose) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QWidget window;
    window.show();
    auto picking = makeQtFilePicking([&] { return &window; });
    const FilePicking::Panel panel{"Exportar ajustes do Kelo", "O arquivo guarda só ajustes."};

    // Saving: the suggested name in the field, accepted as it is.
    QString title, message, field;
    QWidget* parent = nullptr;
    answerPickingDialog([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        parent = dialog->parentWidget();
        if (auto* label = dialog->findChild<QLabel*>("filePickingMessage")) message = label->text();
        if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) field = edit->text();
        dialog->setDirectory(dir.path());
        dialog->selectFile(dir.path() + "/Kelo-ajustes-2026-12-15.json");
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const auto saved = picking->saveJSONPath(panel, "Kelo-ajustes-2026-12-15.json");
    EXPECT_EQ(title, "Exportar ajustes do Kelo");
    EXPECT_EQ(message, "O arquivo guarda só ajustes.");
    EXPECT_EQ(parent, &window);
    EXPECT_EQ(field, "Kelo-ajustes-2026-12-15.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->filename(), "Kelo-ajustes-2026-12-15.json");

    // Cancelling answers nothing.
    answerPickingDialog([](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_FALSE(picking->openJSONPath({"Importar ajustes do Kelo", "Escolha um arquivo."}));
    EXPECT_EQ(shownPickingDialog(), nullptr);
}

}  // namespace
}  // namespace kelo
