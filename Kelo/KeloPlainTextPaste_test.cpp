// Plain-text paste on a real X server: a recorded "pastePlainText" chord turns
// what another program copied into plain text with LF line ends and types the
// paste keys into the program in front (a separate process).
#include "core/app/HotKeyCatalog.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/app/GlobalShortcut.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/platform/GlobalHotKeys.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/platform/PlainTextPaster.hpp"
#include "Kelo/platform/x11/X11AccessibilityAccess.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace kelo {
namespace {

// Reads the peer's lines until one equals `wanted`, answering the clipboard meanwhile.
bool waitForLine(QProcess& peer, const QByteArray& wanted, QByteArray& last, int ms) {
    // Polls in 10 ms slices until `ms` runs out. Each slice processes this process's events, so
    // the clipboard it owns can answer the peer, then reads every whole line. `last` keeps the
    // latest line for failure messages. The loop gives up early once the peer has exited.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        peer.waitForReadyRead(10);
        while (peer.canReadLine()) {
            last = peer.readLine().trimmed();
            if (last == wanted) return true;
        }
        if (peer.state() == QProcess::NotRunning) return false;
    }
    return false;
}

TEST(PlainTextPasteX11Test, ARecordedChordPastesTheClipboardAsPlainText) {
    KELO_REQUIRE_X11();
    // Posting paste keys needs XTEST, so the test stops if access is not reported.
    ASSERT_TRUE(X11AccessibilityAccess::isTrusted(X11AccessibilityAccess::SessionEnvironment::current()))
        << "the test server offers XTEST, so Kelo may post keys";
    QTemporaryDir home;
    MemoryDefaults defaults;
    DiagnosticsLog log(200, 30);
    ClipboardModel::Environment env;
    env.scheduler = &QtScheduler::shared();
    env.main = &QtMainExecutor::shared();
    env.pasteboard = &Pasteboard::system();
    env.directory = home.filePath("Clipboard").toStdString();
    env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
    // The check runs each time keys would be posted, not once here.
    env.mayPostKeys = [] {
        return X11AccessibilityAccess::isTrusted(X11AccessibilityAccess::SessionEnvironment::current());
    };
    env.paster = &PlainTextPaster::system();
    env.log = &log;
    ClipboardModel model(defaults, std::move(env));
    model.activate();

    auto hotKeys = makeX11GlobalHotKeys();
    GlobalShortcut shortcut(*hotKeys, defaults, log);
    // Ctrl+Super+P is stored under pastePlainText in the same defaults the shortcut was built
    // with.
    HotKeyCatalog::record(defaults, HotKeyCatalog::pastePlainText,
                          KeyCombo{"p", ShortcutModifiers{ShortcutModifiers::control | ShortcutModifiers::command}});
    shortcut.installClipboard(nullptr, [&model] { model.pastePlainTextFromCurrentPasteboard(); });

    QProcess peer;
    // The peer opens its own window to take the pasted keys, and prints "ready" once it can.
    peer.start(KELO_CLIPBOARD_PEER, {"window"});
    ASSERT_TRUE(peer.waitForStarted(5000));
    QByteArray last;
    ASSERT_TRUE(waitForLine(peer, "ready", last, 15000)) << last.toStdString();

    // The copied text mixes a CRLF, a lone CR and a trailing space. Each line break should become
    // one LF, and the space should stay.
    ASSERT_TRUE(testing::xclipCopy("a\r\nb\rc "));
    // This process must see the copy before the chord, or it would paste whatever was there
    // before.
    ASSERT_TRUE(testing::processEventsUntil([] { return Pasteboard::system().text() == "a\r\nb\rc "; }, 5000));

    // The user presses the chord (held briefly, as a person would).
    ASSERT_TRUE(testing::xdotool({"key", "--delay", "80", "ctrl+super+p"}));
    // The peer reports what was typed into it percent-encoded, so "a\nb\nc " arrives as "text
    // a%0Ab%0Ac%20".
    EXPECT_TRUE(waitForLine(peer, "text " + QByteArray("a\nb\nc ").toPercentEncoding(), last, 10000))
        << last.toStdString();
    // The clipboard itself is left holding the converted text.
    EXPECT_EQ(Pasteboard::system().text(), "a\nb\nc ");
    peer.kill();
    peer.waitForFinished(5000);
}

}  // namespace
}  // namespace kelo
