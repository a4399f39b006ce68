// kelo-clipboard-peer: another program on the test's X server, for clipboard tests.
//
//   kelo-clipboard-peer own <type>=<text> ...   owns the CLIPBOARD with these formats
//                                               (the text's bytes), prints "owned",
//                                               and quits when another owner takes it
//   kelo-clipboard-peer window                  shows a text field with the keyboard,
//                                               prints "ready", then "text <percent-encoded
//                                               text>" after every change
#include <cstdio>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>

namespace {

void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 2 && args[1] == "own") {
        auto* data = new QMimeData;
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
    std::fprintf(stderr, "uso: kelo-clipboard-peer own <tipo>=<texto> ... | window\n");
    return 2;
}
