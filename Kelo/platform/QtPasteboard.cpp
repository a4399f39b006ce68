/*
 * Adapts the Qt clipboard to Pasteboard: reads the formats, text and raw bytes of the Clipboard
 * mode, and writes text, PNG or file lists as a new QMimeData. changeCount_ rises once per change,
 * whether Kelo wrote it or another program did. write raises it and emits changed itself, and
 * writing_ and lastWritten_ let clipboardChanged skip Qt's own announcement of that write.
 */
#include "Kelo/platform/QtPasteboard.hpp"

#include "core/clipboard/FileURIList.hpp"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace kelo {

Pasteboard& Pasteboard::system() {
    // Made on the first call, parented to the application object and never deleted here; qApp must
    // exist by then.
    static QtPasteboard* shared = new QtPasteboard(qApp);
    return *shared;
}

namespace {

const QMimeData* currentData() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}

QByteArray bytes(const Bytes& data) {
    return QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size()));
}

}  // namespace

QtPasteboard::QtPasteboard(QObject* parent) : Pasteboard(parent) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        // Changes to the selection and other modes are ignored.
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard) clipboardChanged();
        });
    }
}

void QtPasteboard::clipboardChanged() {
    // Our own write counted once already; its announcement is not a new change.
    if (writing_) return;
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Qt may announce our write after writing_ is cleared; while we still own the clipboard with
    // that same data it is skipped. Any other change clears lastWritten_, so later ones all count.
    if (lastWritten_ && clipboard->ownsClipboard() && clipboard->mimeData() == lastWritten_) return;
    lastWritten_ = nullptr;
    ++changeCount_;
    emit changed();
}

std::vector<std::string> QtPasteboard::types() const {
    std::vector<std::string> out;
    const QMimeData* data = currentData();
    if (!data) return out;
    for (const QString& format : data->formats()) {
        // Klipper's hint counts only when it says the copy is secret.
        if (format == QLatin1String(passwordManagerHintType) &&
            data->data(format).trimmed() != QByteArrayLiteral("secret")) {
            continue;
        }
        out.push_back(format.toStdString());
    }
    return out;
}

std::optional<std::string> QtPasteboard::text() const {
    const QMimeData* data = currentData();
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

std::optional<Bytes> QtPasteboard::data(const std::string& mimeType) const {
    const QMimeData* data = currentData();
    const QString format = QString::fromStdString(mimeType);
    if (!data || !data->hasFormat(format)) return std::nullopt;
    const QByteArray raw = data->data(format);
    return Bytes(raw.begin(), raw.end());
}

QMimeData* QtPasteboard::mimeData(const std::string& text, WriteOptions options) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(text));
    // Empty markers: their presence alone is the signal.
    if (options.transient) data->setData(transientType, QByteArray());
    if (options.concealed) data->setData(concealedType, QByteArray());
    if (options.transient || options.concealed) data->setData(passwordManagerHintType, QByteArrayLiteral("secret"));
    return data;
}

QMimeData* QtPasteboard::filesMimeData(const std::vector<std::string>& paths) {
    auto* data = new QMimeData;
    // Both the standard URI list and GNOME's copied-files form are offered for the same paths.
    data->setData(QString::fromUtf8(FileURIList::uriListType), QByteArray::fromStdString(FileURIList::uriList(paths)));
    data->setData(QString::fromUtf8(FileURIList::gnomeCopiedFilesType),
                  QByteArray::fromStdString(FileURIList::gnomeCopiedFiles(paths)));
    return data;
}

PasteboardWriteResult QtPasteboard::write(QMimeData* data) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Counted before writing, even when the write fails, so each call returns a new count.
    ++changeCount_;
    bool succeeded = false;
    if (clipboard) {
        writing_ = true;
        // The clipboard takes ownership of data.
        clipboard->setMimeData(data, QClipboard::Clipboard);
        writing_ = false;
        lastWritten_ = data;
        // On X11 the contents are ours only when Kelo became the selection's owner.
        succeeded = clipboard->mimeData(QClipboard::Clipboard) == data;
    } else {
        // Nothing took the data, so it is freed here.
        delete data;
    }
    emit changed();
    return {changeCount_, succeeded};
}

std::int64_t QtPasteboard::writeText(const std::string& text, WriteOptions options) {
    // Only the count is passed on; whether the write succeeded is dropped.
    return write(mimeData(text, options)).changeCount;
}

PasteboardWriteResult QtPasteboard::writePNG(const Bytes& png) {
    auto* data = new QMimeData;
    data->setData(pngType, bytes(png));
    return write(data);
}

PasteboardWriteResult QtPasteboard::writeFiles(const std::vector<std::string>& paths) {
    return write(filesMimeData(paths));
}

}  // namespace kelo
