/*
 * Implements FilePicking with Qt's own file dialog, run modally. Both public methods build a
 * dialog through make, which brings the parent window forward and sets the title, JSON filters and
 * a wrapped message row, then set save or open mode and pass it to run. run executes the dialog,
 * reads the chosen file, deletes the dialog itself and returns nothing on cancel, on an empty
 * choice or when the dialog was destroyed meanwhile.
 */
#include "Kelo/platform/FilePicking.hpp"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>

namespace kelo {

namespace {

class QtFilePicking final : public FilePicking {
public:
    explicit QtFilePicking(std::function<QWidget*()> parent) : parent_(std::move(parent)) {}

    std::optional<std::filesystem::path> saveJSONPath(const Panel& panel, const std::string& suggestedName) override {
        QPointer<QFileDialog> dialog = make(panel);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix("json");
        dialog->selectFile(QString::fromStdString(suggestedName));
        return run(dialog);
    }

    std::optional<std::filesystem::path> openJSONPath(const Panel& panel) override {
        QPointer<QFileDialog> dialog = make(panel);
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
        return run(dialog);
    }

private:
    QFileDialog* make(const Panel& panel) {
        // Without a parent function, or when it gives null, the dialog has no parent.
        QWidget* parent = parent_ ? parent_() : nullptr;
        if (parent) {
            parent->raise();
            parent->activateWindow();
        }
        auto* dialog = new QFileDialog(parent, QString::fromStdString(panel.title));
        dialog->setObjectName("keloFilePicking");
        // Deletion is left to run, so selectedFiles can still be read after exec returns.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setNameFilters({QStringLiteral("JSON (*.json)"), QStringLiteral("Todos os arquivos (*)")});
        auto* message = new QLabel(QString::fromStdString(panel.message), dialog);
        message->setObjectName("filePickingMessage");
        message->setWordWrap(true);
        if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
            // Added as a new last row spanning every column; if the layout is not a grid, the
            // label stays without a place in it.
            grid->addWidget(message, grid->rowCount(), 0, 1, grid->columnCount());
        }
        return dialog;
    }

    // The QPointer becomes null if the dialog is deleted along with its parent during exec.
    static std::optional<std::filesystem::path> run(QPointer<QFileDialog> dialog) {
        const bool accepted = dialog->exec() == QDialog::Accepted;
        // The parent may have gone while the dialog ran.
        if (!dialog) return std::nullopt;
        const QStringList files = dialog->selectedFiles();
        delete dialog.data();
        if (!accepted || files.isEmpty() || files.front().isEmpty()) return std::nullopt;
        // encodeName gives the path in the filesystem's local encoding, so the bytes match the
        // name on disk.
        return std::filesystem::path(QFile::encodeName(files.front()).toStdString());
    }

    std::function<QWidget*()> parent_;
};

}  // namespace

std::unique_ptr<FilePicking> makeQtFilePicking(std::function<QWidget*()> parent) {
    return std::make_unique<QtFilePicking>(std::move(parent));
}

}  // namespace kelo
