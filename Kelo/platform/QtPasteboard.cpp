#include "Kelo/platform/QtPasteboard.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kelo {

Pasteboard& Pasteboard::system() {
    static QtPasteboard* shared = new QtPasteboard(qApp);
    return *shared;
}

QtPasteboard::QtPasteboard(QObject* parent) : Pasteboard(parent) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) clipboardChanged();
        });
    }
}

void QtPasteboard::clipboardChanged() {
    // Our own write counted once already; its announcement is not a new change.
    if (writing_) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (lastWritten_ && clipboard->ownsClipboard() && clipboard->mimeData() == lastWritten_) return;
    lastWritten_ = nullptr;
    ++changeCount_;
    emit changed();
}

std::vector<std::string> QtPasteboard::types() const {
    std::vector<std::string> out;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data) return out;
    for (const QString& format : data->formats()) out.push_back(format.toStdString());
    return out;
}

std::optional<std::string> QtPasteboard::text() const {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

QMimeData* QtPasteboard::mimeData(const std::string& text, WriteOptions options) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    if (options.transient) data->setData(transientType, QByteArray());
    if (options.concealed) data->setData(concealedType, QByteArray());
    if (options.transient || options.concealed) data->setData(passwordManagerHintType, QByteArrayLiteral("secret"));
    return data;
}

std::int64_t QtPasteboard::writeText(const std::string& text, WriteOptions options) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    ++changeCount_;
    if (clipboard) {
        QMimeData* data = mimeData(text, options);
        writing_ = true;
        clipboard->setMimeData(data, QClipboard::Clipboard);
        writing_ = false;
        lastWritten_ = data;
    }
    emit changed();
    return changeCount_;
}

}  // namespace kelo
