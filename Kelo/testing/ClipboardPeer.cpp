// kelo-clipboard-peer: another program on the test's X server, for clipboard tests.
//
//   kelo-clipboard-peer own <type>=<text> ...   owns the CLIPBOARD with these formats
//                                               (the text's bytes), prints "owned",
//                                               then "asked <type>" whenever another
//                                               program reads a format, and quits when
//                                               another owner takes it
//   kelo-clipboard-peer window                  shows a text field with the keyboard,
//                                               prints "ready", then "text <percent-encoded
//                                               text>" after every change
//   kelo-clipboard-peer drop                    shows a drop target, prints "ready <x> <y>
//                                               <w> <h>" (its place on the screen); for each
//                                               drop: "formats <mime types>", "file <path>
//                                               <file mode> <folder mode> <percent-encoded
//                                               contents>" per dropped file, "text <percent-
//                                               encoded text/plain;charset=utf-8>", "dropped"
//   kelo-clipboard-peer swatch <#RRGGBB>        shows a window of that colour, prints "ready
//                                               <x> <y> <w> <h>"
#include <cstdio>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void sayPlace(QWidget& window) {
    const QRect r(window.mapToGlobal(QPoint(0, 0)), window.size());
    say(QStringLiteral("ready %1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8());
}

QString octal(QFile::Permissions p) {
    int mode = 0;
    if (p & QFile::ReadOwner) mode |= 0400;
    if (p & QFile::WriteOwner) mode |= 0200;
    if (p & QFile::ExeOwner) mode |= 0100;
    if (p & QFile::ReadGroup) mode |= 040;
    if (p & QFile::WriteGroup) mode |= 020;
    if (p & QFile::ExeGroup) mode |= 010;
    if (p & QFile::ReadOther) mode |= 04;
    if (p & QFile::WriteOther) mode |= 02;
    if (p & QFile::ExeOther) mode |= 01;
    return QString::number(mode, 8);
}

// The owned formats; tells each read, so a test can wait until the program it
// watches has looked at the clipboard instead of for a fixed time.
class TellingMimeData final : public QMimeData {
protected:
    QVariant retrieveData(const QString& type, QMetaType preferred) const override {
        say("asked " + type.toUtf8());
        return QMimeData::retrieveData(type, preferred);
    }
};

// Takes whatever is dropped on it and tells what came.
class DropTarget final : public QWidget {
public:
    DropTarget() {
        setAcceptDrops(true);
        setWindowTitle("kelo-clipboard-peer drop");
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(40, 120, 60));
        setPalette(p);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        const QMimeData* data = event->mimeData();
        say("formats " + data->formats().join(',').toUtf8());
        for (const QUrl& url : data->urls()) {
            const QString path = url.toLocalFile();
            QFile file(path);
            QByteArray contents;
            if (file.open(QIODevice::ReadOnly)) contents = file.readAll();
            say(QStringLiteral("file %1 %2 %3 ")
                    .arg(QString::fromUtf8(path.toUtf8().toPercentEncoding()), octal(QFileInfo(path).permissions()),
                         octal(QFileInfo(QFileInfo(path).path()).permissions()))
                    .toUtf8() +
                contents.toPercentEncoding());
        }
        if (data->hasFormat("text/plain;charset=utf-8")) {
            say("text " + data->data("text/plain;charset=utf-8").toPercentEncoding());
        }
        event->acceptProposedAction();
        say("dropped");
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == "own") {
        auto* data = new TellingMimeData;
        for (qsizetype i = 2; i < args.size(); ++i) {
            const qsizetype equals = args[i].indexOf('=');
            if (equals <= 0) return 2;
            data->setData(args[i].left(equals), args[i].mid(equals + 1).toUtf8());
        }
        QClipboard* clipboard = QApplication::clipboard();
        clipboard->setMimeData(data, QClipboard::Clipboard);
        QObject::connect(clipboard, &QClipboard::changed, &app, [clipboard](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard()) QCoreApplication::quit();
        });
        say("owned");
        return app.exec();
    }
    if (args.size() == 2 && args[1] == "window") {
        QPlainTextEdit editor;
        editor.setWindowTitle("kelo-clipboard-peer");
        editor.resize(400, 200);
        QObject::connect(&editor, &QPlainTextEdit::textChanged, &editor,
                         [&editor] { say("text " + editor.toPlainText().toUtf8().toPercentEncoding()); });
        editor.show();
        editor.activateWindow();
        editor.setFocus();
        // Ready once the window manager has given it the keyboard.
        auto* wait = new QTimer(&editor);
        QObject::connect(wait, &QTimer::timeout, &editor, [&editor, wait] {
            if (!editor.hasFocus() || !editor.isActiveWindow()) {
                editor.activateWindow();
                return;
            }
            wait->stop();
            say("ready");
        });
        wait->start(50);
        return app.exec();
    }
    if (args.size() == 2 && args[1] == "drop") {
        DropTarget target;
        target.setGeometry(1400, 600, 300, 200);
        target.show();
        QTimer::singleShot(300, &target, [&target] { sayPlace(target); });
        return app.exec();
    }
    if (args.size() == 3 && args[1] == "swatch") {
        QWidget swatch;
        swatch.setWindowTitle("kelo-clipboard-peer swatch");
        swatch.setAutoFillBackground(true);
        QPalette p = swatch.palette();
        p.setColor(QPalette::Window, QColor(args[2]));
        swatch.setPalette(p);
        swatch.setGeometry(300, 500, 200, 150);
        swatch.show();
        QTimer::singleShot(300, &swatch, [&swatch] { sayPlace(swatch); });
        return app.exec();
    }
    std::fprintf(stderr, "uso: kelo-clipboard-peer own <tipo>=<texto> ... | window | drop | swatch <#RRGGBB>\n");
    return 2;
}
