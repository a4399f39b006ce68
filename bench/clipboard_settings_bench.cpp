// Building the "Clipboard e Notas" page as the settings window does at each
// visit, with 200 ignored applications in the list, over the real models
// (fake clipboard, no keyring, temporary folders). Main thread.
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardSettingsView.hpp"
#include "Kelo/kit/KeloSettingsPage.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesSettingsCards.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QEvent>
#include <QTemporaryDir>

namespace {

using namespace kelo;

// Each iteration builds the page from scratch, as a visit does. The models and the 200-entry
// ignore list are built once outside the loop, so only the page work is timed.
void BM_ClipboardPageWith200IgnoredApps(benchmark::State& state) {
    QTemporaryDir home;
    const std::string root = home.path().toStdString();
    MemoryDefaults defaults;
    ManualScheduler scheduler;
    ManualMainExecutor main;
    FakePasteboard pasteboard;
    FakeDesktopFiles files;
    ClipboardModel::Environment env;
    env.scheduler = &scheduler;
    env.main = &main;
    env.pasteboard = &pasteboard;
    env.directory = root + "/Clipboard";
    env.capture.home = root;
    env.capture.desktopFolder = root + "/Desktop";
    ClipboardModel clipboard(defaults, env);
    std::vector<std::string> apps;
    // The ids run from "com.exemplo.app1000" to "com.exemplo.app1199", all distinct.
    for (int i = 0; i < 200; ++i) apps.push_back("com.exemplo.app" + QString::number(1000 + i).toStdString());
    clipboard.setIgnoredApps(apps);
    NotesModel::Environment notesEnv;
    notesEnv.scheduler = &scheduler;
    notesEnv.dataDirectory = root + "/data";
    notesEnv.home = root;
    notesEnv.files = &files;
    NotesModel notes(defaults, notesEnv);
    for (auto _ : state) {
        ClipboardSettingsServices services;
        services.files = &files;
        KeloSettingsPage* page = ClipboardSettingsView::makePage(clipboard, services, new NotesSettingsCards(notes));
        page->resize(560, 600);
        page->show();
        // Delivers the events that show() posted, so handling them counts in the iteration's time.
        QCoreApplication::processEvents();
        delete page;
        // Objects queued with deleteLater are only destroyed when DeferredDelete events are sent.
        // Sending them here keeps each iteration's leftovers from piling into later ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
BENCHMARK(BM_ClipboardPageWith200IgnoredApps)->Unit(benchmark::kMillisecond);

}  // namespace
