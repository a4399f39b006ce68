// The Clipboard tab on a real X server: a row dragged onto another program
// (xdotool moves the pointer) hands over its private .txt and its text while
// the panel is held open; the loupe takes a pixel of another program's window
// and the code enters the history, drawn with a swatch. And the whole program:
// the clipboard chord opens the tab over another program's window, and a click
// on a row closes the panel and pastes it there.
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "core/support/ScriptedHTTPLoader.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/app/KeloApplication.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardRowView.hpp"
#include "Kelo/clipboard/ClipboardTabView.hpp"
#include "Kelo/platform/ColorPicking.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/platform/PlainTextPaster.hpp"
#include "Kelo/platform/ScreenLoupe.hpp"
#include "Kelo/shell/ShellCoordinating.hpp"
#include "Kelo/shell/ShellUIState.hpp"
#include "Kelo/support/AppPaths.hpp"
#include "Kelo/support/QtMainExecutor.hpp"
#include "Kelo/support/QtScheduler.hpp"
#include "Kelo/testing/EventLoop.hpp"
#include "Kelo/testing/HelperPrograms.hpp"
#include "Kelo/testing/PrivateSession.hpp"
#include "Kelo/testing/X11Test.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace kelo {
namespace {

using testing::xdotool;

// The peer's lines, read while this process keeps answering its own events.
class Peer {
public:
    // Starts the helper program in the mode named by the first argument ("drop", "swatch" or
    // "window") and waits up to 5 s for it to start; its output is read only through waitFor.
    explicit Peer(const QStringList& args) {
        process_.start(KELO_CLIPBOARD_PEER, args);
        process_.waitForStarted(5000);
    }
    // Kills the helper and waits for it, so no peer window stays on the X server after the test.
    ~Peer() {
        process_.kill();
        process_.waitForFinished(5000);
    }
    // The first line starting with `prefix`, or empty after `ms`.
    QByteArray waitFor(const QByteArray& prefix, int ms) {
        // Polls in 10 ms slices. It processes this process's events first, so its own windows keep
        // answering the peer over X during a drag or a clipboard request. Then it reads every
        // complete line. Each line read is kept in `lines`, so lines skipped by one call are
        // consumed for good. Successive calls must therefore ask for prefixes in the order the
        // peer prints them.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            process_.waitForReadyRead(10);
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                lines.push_back(line);
                if (line.startsWith(prefix)) return line;
            }
        }
        return {};
    }
    // Parses a "ready x y w h" line. For example, "ready 100 200 300 150" gives QRect(100, 200,
    // 300, 150). Any line that does not split into exactly five words, including the empty result
    // of a timed-out waitFor, gives a default QRect, which isEmpty, and callers assert on that.
    QRect place(const QByteArray& ready) const {
        const auto parts = ready.split(' ');
        if (parts.size() != 5) return {};
        return {parts[1].toInt(), parts[2].toInt(), parts[3].toInt(), parts[4].toInt()};
    }
    // Every line read so far, in order, printed as the transcript when an expectation fails.
    std::vector<QByteArray> lines;

private:
    QProcess process_;
};

// How many loupe overlays are up and drawn.
int shownLoupes() {
    // Counts only loupe overlays that are visible and whose window is exposed, so an overlay that
    // is shown but not yet mapped does not count.
    int shown = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<ScreenLoupeOverlay*>(widget) && widget->isVisible() && widget->windowHandle() &&
            widget->windowHandle()->isExposed())
            ++shown;
    }
    return shown;
}

class ClipboardTabX11Test : public ::testing::Test {
protected:
    // Builds a ClipboardModel on the real system pasteboard and paster, with an in-memory key
    // store and folders under the temporary home. A tab view is placed in a plain window. The
    // recording key is set before the model is built and activated.
    void SetUp() override {
        KELO_REQUIRE_X11();
        defaults_.set(ClipboardSettings::recordingKey, true);
        ClipboardModel::Environment env;
        env.scheduler = &QtScheduler::shared();
        env.main = &QtMainExecutor::shared();
        env.pasteboard = &Pasteboard::system();
        env.directory = home_.filePath("Clipboard").toStdString();
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.mayPostKeys = [] { return false; };
        env.paster = &PlainTextPaster::system();
        env.log = &log_;
        env.capture.home = home_.path().toStdString();
        env.capture.desktopFolder = home_.path().toStdString();
        env.dragDirectory = dragRoot();
        // No portal answers here (no session bus): the loupe picks.
        env.colorPicker = ColorPicking::system(nullptr);
        model_ = std::make_unique<ClipboardModel>(defaults_, std::move(env));
        model_->activate();
        window_.setWindowTitle("Clipboard");
        window_.setStyleSheet("background: #202024;");
        auto* layout = new QVBoxLayout(&window_);
        tab_ = new ClipboardTabView(
            *model_, [] {}, &window_);
        layout->addWidget(tab_);
        window_.setGeometry(200, 100, 520, 320);
        window_.show();
        // Waits until the window is mapped and exposed, then 200 ms more, so later xdotool pointer
        // moves land on a drawn tab.
        ASSERT_TRUE(testing::processEventsUntil(
            [&] { return window_.isVisible() && window_.windowHandle()->isExposed(); }, 5000));
        testing::processEventsFor(200);
    }

    // The drag test checks that a dragged file's grandparent is this folder, so each file sits in
    // a subfolder of its own under runtime/app.kelo.drag in the temporary home.
    std::filesystem::path dragRoot() const {
        return std::filesystem::path(home_.path().toStdString()) / "runtime" / "app.kelo.drag";
    }

    // The QTemporaryDir removes its folder, and the model's files with it, when the fixture is
    // destroyed.
    QTemporaryDir home_;
    MemoryDefaults defaults_;
    DiagnosticsLog log_{200, 30};
    std::unique_ptr<ClipboardModel> model_;
    QWidget window_;
    ClipboardTabView* tab_ = nullptr;
};

// The text is written to the system pasteboard, and the test waits for the model to record it and
// for the tab to show its row before dragging.
TEST_F(ClipboardTabX11Test, ATextRowDraggedOntoAnotherProgramHandsOverItsPrivateFileAndText) {
    Pasteboard::system().writeText("arrastado para fora");
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model_->items().empty(); }, 5000));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab_->rows().empty(); }, 2000));
    ClipboardRowView* row = tab_->rows().front();
    // In "drop" mode the peer prints "ready" with its window's geometry. After a drop it prints
    // "formats", "file" and "text" lines, which the test waits for in that order.
    Peer target({"drop"});
    const QRect drop = target.place(target.waitFor("ready", 10000));
    ASSERT_FALSE(drop.isEmpty()) << "the drop target showed";
    const QPoint from = row->mapToGlobal(QPoint(row->width() / 2, row->height() / 2));
    // The QPointer turns null if the row is deleted during the drag, which the final expectation
    // checks.
    QPointer<ClipboardRowView> watched(row);

    // The hand presses and moves past the drag distance; once the drag has begun (the
    // panel's hold, as the coordinator sees it) a second hand carries it over the target
    // and lets go, so a slow machine cannot drop before the drag exists.
    QProcess press;
    QProcess carry;
    std::vector<bool> holds;
    // Records every hold change. Only the first `true` starts `carry`, so the pointer is carried
    // over once even if the hold toggles again.
    model_->requestDragHold = [&](bool held) {
        holds.push_back(held);
        if (!held || carry.state() != QProcess::NotRunning) return;
        // The pointer enters the target 10 px left of its centre, pauses, moves to the centre and
        // releases the button that `press` left down.
        carry.start("xdotool",
                    {"mousemove", QString::number(drop.center().x() - 10), QString::number(drop.center().y()), "sleep",
                     "0.3", "mousemove", QString::number(drop.center().x()), QString::number(drop.center().y()),
                     "sleep", "0.5", "mouseup", "1"});
    };
    // Presses on the row's centre and moves 15 px and then 40 px right without releasing, so the
    // drag starts. The release comes only from `carry`, or from the cleanup below.
    press.start("xdotool",
                {"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown", "1",
                 "sleep", "0.2", "mousemove", QString::number(from.x() + 15), QString::number(from.y() + 3), "sleep",
                 "0.2", "mousemove", QString::number(from.x() + 40), QString::number(from.y() + 6)});
    ASSERT_TRUE(press.waitForStarted(5000));
    // Should the drop never come, Esc ends the drag so the test can tell.
    QTimer rescue;
    rescue.setSingleShot(true);
    // startDetached lets the Escape key press run without this test waiting on it.
    QObject::connect(&rescue, &QTimer::timeout, [] { QProcess::startDetached("xdotool", {"key", "Escape"}); });
    rescue.start(20000);
    // Waits of 25 s, 5 s and 5 s. The first one is longer than the 20 s rescue, so an Escape-ended
    // drag still reports empty lines instead of hanging.
    const QByteArray formats = target.waitFor("formats", 25000);
    const QByteArray file = target.waitFor("file", 5000);
    const QByteArray text = target.waitFor("text", 5000);
    rescue.stop();
    testing::finishServing(press, 30000);
    testing::finishServing(carry, 30000);
    // If no hold ever arrived, `carry` never ran and button 1 is still down from `press`. This
    // releases it.
    if (holds.empty()) xdotool({"mouseup", "1"});
    // Waits for the `false` that ends the hold.
    ASSERT_TRUE(testing::processEventsUntil([&] { return holds.size() >= 2; }, 5000));
    // Cleared because the handler captures locals of this test.
    model_->requestDragHold = nullptr;

    // The X server's translation may add plain-text aliases; both offered types must arrive.
    const QList<QByteArray> offered = formats.mid(8).split(',');
    EXPECT_TRUE(offered.contains("text/uri-list") && offered.contains("text/plain;charset=utf-8")) << [&] {
        std::string all;
        for (const auto& l : target.lines) all += l.toStdString() + "\n";
        return all;
    }();
    const auto parts = file.split(' ');
    ASSERT_EQ(parts.size(), 5) << file.toStdString();
    const std::string path = QByteArray::fromPercentEncoding(parts[1]).toStdString();
    EXPECT_EQ(std::filesystem::path(path).parent_path().parent_path(), dragRoot());
    // The file is named from the copied text plus ".txt".
    EXPECT_EQ(std::filesystem::path(path).filename(), "arrastado para fora.txt");
    EXPECT_EQ(parts[2], "600") << "the file is the user's alone";
    EXPECT_EQ(parts[3], "700") << "and so is its folder";
    EXPECT_EQ(QByteArray::fromPercentEncoding(parts[4]), "arrastado para fora");
    EXPECT_EQ(QByteArray::fromPercentEncoding(text.mid(5)), "arrastado para fora");
    EXPECT_EQ(holds, (std::vector<bool>{true, false})) << "held for the whole drag";
    EXPECT_TRUE(watched) << "the row was not freed";
    // The pasteboard still holds the original text, so the drag changed nothing there.
    EXPECT_EQ(Pasteboard::system().text(), "arrastado para fora") << "a drag is not a click";
}

// The peer shows a window filled with #FF8000, and the loupe must pick that colour from it.
TEST_F(ClipboardTabX11Test, TheLoupeTakesAPixelOfAnotherWindowAndTheCodeIsRecorded) {
    Peer swatch({"swatch", "#FF8000"});
    const QRect place = swatch.place(swatch.waitFor("ready", 10000));
    ASSERT_FALSE(place.isEmpty());
    xdotool({"mousemove", "10", "10"});
    model_->pickColor();
    // Two requests while the first loupe opens. The overlay count below must still equal the
    // screen count, one overlay per screen, not two.
    model_->pickColor();  // a second press opens no second loupe
    ASSERT_TRUE(testing::processEventsUntil([] { return shownLoupes() > 0; }, 5000));
    testing::processEventsFor(200);
    EXPECT_EQ(shownLoupes(), static_cast<int>(QGuiApplication::screens().size()));
    // Clicks the swatch's centre, which should copy its colour code to the system pasteboard.
    xdotool({"mousemove", QString::number(place.center().x()), QString::number(place.center().y()), "sleep", "0.2",
             "click", "1"});
    // value_or supplies a printable word for the failure message when the pasteboard holds no
    // text.
    ASSERT_TRUE(testing::processEventsUntil([] { return Pasteboard::system().text() == "#FF8000"; }, 5000))
        << Pasteboard::system().text().value_or("(nada)");
    // Not Kelo's own write: recorded as a copy, and its row shows the colour.
    ASSERT_TRUE(testing::processEventsUntil(
        [&] {
            return !model_->items().empty() && model_->items().front().content.asText() &&
                   *model_->items().front().content.asText() == "#FF8000";
        },
        5000));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !tab_->rows().empty(); }, 2000));
    // A colour-code text row leads with a swatch, not the usual text leading.
    EXPECT_EQ(tab_->rows().front()->leadingView()->leading().kind, ClipboardRowLeading::Kind::swatch);
    const auto lines = log_.lines();
    // Exactly one "cor copiada" line confirms that the doubled pickColor call produced a single
    // pick.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.ends_with("conta-gotas: cor copiada"); }),
              1);

    // Esc cancels.
    ASSERT_TRUE(testing::processEventsUntil([] { return shownLoupes() == 0; }, 5000));
    model_->pickColor();
    ASSERT_TRUE(testing::processEventsUntil([] { return shownLoupes() > 0; }, 5000));
    testing::processEventsFor(200);
    xdotool({"key", "Escape"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return !model_->isPickingColor(); }, 5000));
    const auto after = log_.lines();
    // The cancel is the last thing logged.
    EXPECT_TRUE(after.back().ends_with("conta-gotas: cancelado")) << after.back();
}

// Runs the whole application in a private session. The defaults writer is confined to a block, so
// it is gone before KeloApplication opens the same file.
TEST(KeloClipboardPasteBackTest, AClickedRowIsPastedIntoTheWindowThatHadTheKeyboard) {
    KELO_REQUIRE_X11();
    // The user's files and session bus stay out of reach: private folders, no bus.
    kelo::testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    const AppFolders folders = AppPaths::userFolders();
    {
        // A returning user with the history on and paste-on-click chosen.
        JSONFileDefaults returningUser(folders.defaultsFile(), nullptr);
        returningUser.set("kelo.shell.onboardingDone", true);
        returningUser.set(ClipboardSettings::recordingKey, true);
        returningUser.set(ClipboardSettings::pasteOnClickKey, true);
    }
    KeloApplication app({folders, nullptr, std::make_shared<ScriptedHTTPLoader>()});
    app.launchSoon();
    ASSERT_TRUE(testing::processEventsUntil([&] { return app.delegate().coordinator() != nullptr; }, 5000));

    // In "window" mode the peer prints "ready" once its window has the keyboard. It prints "text
    // <contents>" when something is typed into it.
    Peer window({"window"});
    ASSERT_FALSE(window.waitFor("ready", 15000).isEmpty()) << "the text window took the keyboard";
    // The copy comes from another program, so the running app records it.
    ASSERT_TRUE(testing::xclipCopy("abc"));
    ClipboardTabView* tab = nullptr;
    // Takes the last visible ClipboardTabView among all widgets, and returns whether one was
    // found.
    const auto findTab = [&] {
        tab = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* found = dynamic_cast<ClipboardTabView*>(widget); found && found->isVisible()) tab = found;
        }
        return tab != nullptr;
    };

    xdotool({"key", "ctrl+alt+super+v"});
    ASSERT_TRUE(testing::processEventsUntil(
        [&] { return app.delegate().coordinator()->phase() == PanelPhase::expanded; }, 5000));
    ASSERT_TRUE(testing::processEventsUntil(findTab, 5000)) << "the Clipboard tab is shown";
    ASSERT_TRUE(
        testing::processEventsUntil([&] { return !tab->rows().empty() && tab->rows().front()->isVisible(); }, 5000));
    QPointer<ClipboardRowView> row(tab->rows().front());
    ASSERT_TRUE(row->item().content.asText() && *row->item().content.asText() == "abc");
    // After 300 ms, the QPointer is checked again to confirm the row was not rebuilt while the
    // panel settled.
    testing::processEventsFor(300);  // the panel settles
    ASSERT_TRUE(row) << "the row stays while the panel is open";
    const QPoint at = row->mapToGlobal(QPoint(row->width() / 3, row->height() / 2));
    xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "sleep", "0.2", "click", "1"});

    // The click first collapses the panel. The paste then reaches the peer window, which had the
    // keyboard before the chord.
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return app.delegate().coordinator()->phase() == PanelPhase::collapsed; }, 5000));
    // waitFor returns the whole line, so comparing with "text abc" also rules out anything typed
    // after it.
    const QByteArray typed = window.waitFor("text abc", 15000);
    EXPECT_EQ(typed, "text abc") << [&] {
        std::string all;
        for (const auto& l : window.lines) all += l.toStdString() + "\n";
        return all;
    }();
}

// Same private-session start as the paste test, without paste-on-click. It checks that the panel's
// hold keeps it expanded while the pointer is outside it during a drag.
TEST(KeloClipboardPanelDragTest, ARowDraggedOutOfThePanelKeepsItOpenUntilTheDrop) {
    KELO_REQUIRE_X11();
    kelo::testing::PrivateSession session;
    ASSERT_TRUE(session.isValid());
    session.enter();
    const AppFolders folders = AppPaths::userFolders();
    {
        JSONFileDefaults returningUser(folders.defaultsFile(), nullptr);
        returningUser.set("kelo.shell.onboardingDone", true);
        returningUser.set(ClipboardSettings::recordingKey, true);
    }
    KeloApplication app({folders, nullptr, std::make_shared<ScriptedHTTPLoader>()});
    app.launchSoon();
    ASSERT_TRUE(testing::processEventsUntil([&] { return app.delegate().coordinator() != nullptr; }, 5000));
    ShellCoordinating& shell = *app.delegate().coordinator();

    Peer target({"drop"});
    const QRect drop = target.place(target.waitFor("ready", 10000));
    ASSERT_FALSE(drop.isEmpty()) << "the drop target showed";
    ASSERT_TRUE(testing::xclipCopy("arrastado do painel"));
    ASSERT_TRUE(testing::processEventsUntil([&] { return !app.clipboard().items().empty(); }, 5000));

    // Opened by hovering the island, so leaving the panel would close it after the exit delay.
    xdotool({"mousemove", "960", "700"});
    // Approaches the top edge from mid-screen and nudges 2 px, hovering the island so the panel
    // opens by hover.
    xdotool({"mousemove", "960", "4", "sleep", "0.2", "mousemove", "960", "6"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return shell.phase() == PanelPhase::expanded; }, 5000));
    testing::processEventsFor(500);
    app.delegate().ui().setSelectedTab(ModuleID("clipboard"));
    QPointer<ClipboardTabView> tab;
    // Looks the tab up again on every call, and the QPointer nulls a destroyed one, so a rebuilt
    // tab is never used.
    const auto rowShown = [&] {
        tab = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* found = dynamic_cast<ClipboardTabView*>(widget); found && found->isVisible()) tab = found;
        }
        return tab && !tab->rows().empty() && tab->rows().front()->isVisible();
    };
    ASSERT_TRUE(testing::processEventsUntil(rowShown, 5000));
    // After a full second of growth, rowShown runs again so the row's geometry is final before its
    // position is taken.
    testing::processEventsFor(1000);  // the panel has finished growing
    ASSERT_TRUE(rowShown()) << "phase " << static_cast<int>(shell.phase());
    QPointer<ClipboardRowView> row(tab->rows().front());
    const QPoint from = row->mapToGlobal(QPoint(row->width() / 3, row->height() / 2));

    // The delegate's hold goes on to the shell; the test listens beside it, and
    // while held looks at the panel every 50 ms as the pointer leaves it.
    const auto shellHold = app.clipboard().requestDragHold;
    ASSERT_TRUE(shellHold);
    std::vector<bool> holds;
    std::vector<PanelPhase> phasesWhileHeld;
    bool rowLivedThroughTheDrag = true;
    QTimer look;
    look.setInterval(50);
    // Samples the phase and the row's life every 50 ms, but only between hold on and hold off.
    QObject::connect(&look, &QTimer::timeout, [&] {
        phasesWhileHeld.push_back(shell.phase());
        if (!row) rowLivedThroughTheDrag = false;
    });
    QProcess carry;
    app.clipboard().requestDragHold = [&](bool held) {
        shellHold(held);
        holds.push_back(held);
        if (!held) {
            look.stop();
            return;
        }
        look.start();
        if (carry.state() != QProcess::NotRunning) return;
        // The 1.2 s pause outside the panel gives the sampler about 24 looks (1.2 s / 50 ms) while
        // the pointer is away from the panel.
        carry.start("xdotool",
                    {"mousemove", QString::number(drop.center().x() - 10), QString::number(drop.center().y()), "sleep",
                     "1.2", "mousemove", QString::number(drop.center().x()), QString::number(drop.center().y()),
                     "sleep", "0.5", "mouseup", "1"});
    };
    QProcess press;
    press.start("xdotool",
                {"mousemove", QString::number(from.x()), QString::number(from.y()), "sleep", "0.2", "mousedown", "1",
                 "sleep", "0.2", "mousemove", QString::number(from.x() + 15), QString::number(from.y() + 3), "sleep",
                 "0.2", "mousemove", QString::number(from.x() + 40), QString::number(from.y() + 6)});
    ASSERT_TRUE(press.waitForStarted(5000));
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] { QProcess::startDetached("xdotool", {"key", "Escape"}); });
    rescue.start(20000);
    // "file" comes before "dropped" in the peer's output, so both are awaited in that order.
    const QByteArray file = target.waitFor("file", 25000);
    target.waitFor("dropped", 5000);
    rescue.stop();
    testing::finishServing(press, 30000);
    testing::finishServing(carry, 30000);
    // As in the first drag test, releases the button if the hold never came, because `carry` never
    // ran.
    if (holds.empty()) xdotool({"mouseup", "1"});
    ASSERT_TRUE(testing::processEventsUntil([&] { return holds.size() >= 2; }, 5000))
        << "pressed at " << from.x() << "," << from.y() << "; phase " << static_cast<int>(shell.phase()) << "; row "
        << (row ? "alive" : "gone");
    app.clipboard().requestDragHold = shellHold;

    EXPECT_EQ(holds, (std::vector<bool>{true, false}));
    EXPECT_FALSE(file.isEmpty()) << "the target received the .txt";
    // Spaces in the file name arrive percent-encoded as %20.
    EXPECT_NE(file.indexOf("arrastado%20do%20painel.txt"), -1) << file.toStdString();
    // Without this, all_of over an empty list would pass even though the phase was never sampled.
    ASSERT_FALSE(phasesWhileHeld.empty());
    EXPECT_TRUE(std::all_of(phasesWhileHeld.begin(), phasesWhileHeld.end(), [](PanelPhase p) {
        return p == PanelPhase::expanded;
    })) << "the pointer left the panel, yet it stayed open while the drag lasted";
    EXPECT_TRUE(rowLivedThroughTheDrag) << "nothing was unmounted during the drag";
}

}  // namespace
}  // namespace kelo
