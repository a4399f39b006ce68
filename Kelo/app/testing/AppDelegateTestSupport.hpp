/*
 * Test fixture that launches a real AppDelegate over an AppEnvironment whose every hook is a fake
 * that appends a word to `events_`, so tests can assert the order of startup and shutdown steps.
 * Real music, and optionally real clipboard and notes models, run on manual schedulers and fake
 * platform services. The split controller is made once, at the first launch, and outlives the
 * delegates. useRealClipboard and useRealNotes must run before launch: environment() reads the
 * clipboard pointer when it runs, and makeModule reads the models when modules are made.
 */
#pragma once

// The app delegate's test fixture: a delegate over fake services that record
// the order they are called in, with the modules' models on fakes.

#include "core/app/HotKeyCatalog.hpp"
#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/app/AppDelegate.hpp"
#include "Kelo/app/testing/AppFakes.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/home/HomeModule.hpp"
#include "Kelo/home/KeloShortcutStore.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/modules/PlannedModule.hpp"
#include "Kelo/music/HomePlayerTint.hpp"
#include "Kelo/music/MusicAppOpener.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicModule.hpp"
#include "Kelo/music/testing/MusicTestEnvironment.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/notes/NotesModule.hpp"
#include "Kelo/notes/NotesTabView.hpp"
#include "Kelo/platform/DesktopEvents.hpp"
#include "Kelo/platform/testing/FakeApplicationLauncher.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"
#include "Kelo/platform/testing/FakeFrontmostApplication.hpp"
#include "Kelo/platform/testing/FakeGlobalPointerMonitor.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/FakePlainTextPaster.hpp"
#include "Kelo/platform/testing/FakePlayerRaiser.hpp"
#include "Kelo/split/SplitScreenController.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <QAction>
#include <QDBusConnection>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <string>
#include <vector>

namespace kelo {
namespace {

// True when any line contains `part` as a substring, e.g. "log ligada" matches part "ligada".
inline bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

class AppDelegateTest : public ::testing::Test {
protected:
    // Builds a fresh environment per launch; the lambdas capture the fixture by pointer, so every
    // hook records into the same `events_` and fields for as long as the fixture lives.
    AppEnvironment environment(bool withShell) {
        AppEnvironment env{defaults_, log_, main_, hotKeys_, loginService_, {"/usr/bin/kelo", 7, "3"}};
        // Each call makes a new fake and repoints `statusItem_` at it; the pointer dangles once
        // the delegate that owns the item is gone.
        env.makeStatusItem = [this]() -> std::unique_ptr<StatusItem> {
            events_.push_back("makeStatusItem");
            auto item = std::make_unique<FakeStatusItem>(trayAvailable_);
            statusItem_ = item.get();
            return item;
        };
        env.installSystemLog = [this] { events_.push_back("installSystemLog"); };
        env.operatingSystemVersion = "Debian 12";
        if (withShell) {
            // Without `withShell` the coordinator factory stays empty, so a launch runs with no
            // shell and `coordinator_` stays null.
            env.makeCoordinator = [this](ShellPreferencesModel&, ModuleRegistry&, ShellUIState&) {
                events_.push_back("makeCoordinator");
                auto c = std::make_unique<FakeCoordinator>();
                c->onStart = [this] { events_.push_back("coordinator.start"); };
                coordinator_ = c.get();
                return c;
            };
        }
        // Real modules only where their model exists: clipboard and notes need their use* call
        // first, home also needs a clipboard and a delegate under way. Any other known id gets a
        // PlannedModule; an unknown id gets nullptr.
        env.makeModule = [this](const ModuleID& id) -> std::shared_ptr<KeloModule> {
            events_.push_back("makeModule " + id.rawValue);
            if (clipboard_ && id == ModuleDescriptors::clipboard().id)
                return std::make_shared<ClipboardModule>(*clipboard_);
            if (notesModel_ && id == ModuleDescriptors::notes().id) return std::make_shared<NotesModule>(*notesModel_);
            if (id == ModuleDescriptors::music().id) return std::make_shared<MusicModule>(musicModel_, musicOpener_);
            if (clipboard_ && launching_ && id == ModuleDescriptors::home().id) {
                return std::make_shared<HomeModule>(*musicModel_, *clipboard_, launching_->registry(),
                                                    HomeServices{shortcuts_, homeTint_, nullptr, nullptr});
            }
            for (const auto& d : {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
                                  ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
                if (d.id == id) return std::make_shared<PlannedModule>(d, "depois");
            }
            return nullptr;
        };
        env.makeSettingsContent = [] { return new QLabel("ajustes"); };
        // Only counts and keeps the callback: a test answers the welcome by calling `welcomeDone_`
        // itself.
        env.showWelcomeAlert = [this](std::function<void(bool)> done) {
            ++welcomes_;
            welcomeDone_ = std::move(done);
        };
        env.installMainMenu = [this](std::function<void()> quit) {
            events_.push_back("installMainMenu");
            menuQuit_ = std::move(quit);
        };
        // Keeps just the latest job and delay, replacing any earlier one; nothing runs until a
        // test calls `scheduled_`.
        env.scheduleOnMain = [this](double seconds, std::function<void()> job) {
            // The first three characters of std::to_string, e.g. 1.5 → "1.500000" → "1.5".
            events_.push_back("scheduleOnMain " + std::to_string(seconds).substr(0, 3));
            scheduledDelay_ = seconds;
            scheduled_ = std::move(job);
        };
        env.applyIcon = [this](KeloAppIconChoice choice) {
            events_.push_back("applyIcon");
            appliedIcon_ = choice;
        };
        env.stopSystemNowPlaying = [this] { events_.push_back("stopSystemNowPlaying"); };
        env.commitCurrentNote = [this] { events_.push_back("commitCurrentNote"); };
        env.stopScreenCapture = [this] { events_.push_back("stopScreenCapture"); };
        env.flushClipboardHistory = [this] { events_.push_back("flushClipboardHistory"); };
        env.removeDragFiles = [this] { events_.push_back("removeDragFiles"); };
        env.activateApp = [this] { ++activations_; };
        env.diagnostics.appVersion = [] { return "0.1.0 (42)"; };
        env.copyDiagnostics = [this](const std::string& report) { copied_.push_back(report); };
        env.prefetchSigning = [this] { events_.push_back("prefetchSigning"); };
        env.startAccessibilityCard = [this] { events_.push_back("accessibilityCard"); };
        env.accessibilityCardPanelOpened = [this] { events_.push_back("cardPanelOpened"); };
        // Read now, so a clipboard made after launch is never seen by this delegate.
        env.clipboard = clipboard_.get();
        // launch() makes the split controller before calling here, so this is never null during a
        // launch.
        env.split = split_.get();
        return env;
    }

    // A real clipboard history on fakes, for the tests that wire one.
    void useRealClipboard() {
        ClipboardModel::Environment env;
        env.scheduler = &clipboardScheduler_;
        env.main = &main_;
        env.pasteboard = &pasteboard_;
        env.directory = clipboardHome_.filePath("Clipboard").toStdString();
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        // Key posting is always allowed here, so paste paths run without a permission gate.
        env.mayPostKeys = [] { return true; };
        env.paster = &paster_;
        env.log = &log_;
        env.capture.home = clipboardHome_.path().toStdString();
        env.capture.desktopFolder = clipboardHome_.path().toStdString();
        clipboard_ = std::make_unique<ClipboardModel>(defaults_, std::move(env));
    }

    // The real split controller over fakes: a watch that starts, a trusted session.
    void makeSplit() {
        SplitScreenEnvironment env(splitScheduler_, main_, defaults_, splitEvents_);
        // A trusted session, so enabling split is not held back by the permission check.
        env.isProcessTrusted = [] { return true; };
        auto watch = std::make_unique<FakeGlobalPointerMonitor>();
        splitWatch_ = watch.get();
        env.pointerMonitor = std::move(watch);
        split_ = std::make_unique<SplitScreenController>(std::move(env));
        // No context object: the lambda lives as long as `split_` and records each change as
        // "split ligado" or "split desligado".
        QObject::connect(split_.get(), &SplitScreenController::isEnabledChanged,
                         [this] { events_.push_back(split_->isEnabled() ? "split ligado" : "split desligado"); });
    }

    // Wires the recorders that depend on a delegate, runs applicationDidFinishLaunching, and hands
    // the delegate to the test, which owns it.
    std::unique_ptr<AppDelegate> launch(bool withShell = true) {
        if (!split_) makeSplit();
        auto delegate = std::make_unique<AppDelegate>(environment(withShell));
        // Read at call time by makeModule, where the home module takes its registry.
        launching_ = delegate.get();
        // Set only around applicationDidFinishLaunching and cleared after it, so only status reads
        // made during launch appear in `events_`.
        loginService_.onStatusRead = [this] { events_.push_back("loginItem.status"); };
        hotKeys_.onGrab = [this](const std::string& name) { events_.push_back("grab " + name); };
        // Only the "app", "clipboard" and "capturas" categories reach `events_`; other log lines
        // are dropped.
        log_.setSink([this](const std::string& category, const std::string& message, bool) {
            if (category == "app") events_.push_back("log " + message);
            if (category == "clipboard" || category == "capturas") events_.push_back(category + ": " + message);
        });
        // The music model's own lines (its switches, starting and stopping).
        music_.log.setSink([this](const std::string& category, const std::string& message, bool) {
            // Keeps the music model's own category plus any line about the system Now Playing,
            // whatever its category.
            if (category == "musica" || message.find("Now Playing do sistema") != std::string::npos) {
                events_.push_back(category + " " + message);
            }
        });
        delegate->applicationDidFinishLaunching();
        loginService_.onStatusRead = nullptr;
        return delegate;
    }

    MemoryDefaults defaults_;
    DiagnosticsLog log_{200, 30};
    AppDelegate* launching_ = nullptr;
    KeloShortcutStore shortcuts_{defaults_};
    ManualMainExecutor main_;
    FakeHotKeys hotKeys_;
    FakeLoginItemService loginService_;
    FakeStatusItem* statusItem_ = nullptr;
    FakeCoordinator* coordinator_ = nullptr;
    std::vector<std::string> events_;
    bool trayAvailable_ = true;
    int welcomes_ = 0;
    std::function<void(bool)> welcomeDone_;
    std::function<void()> menuQuit_;
    int activations_ = 0;
    std::vector<std::string> copied_;
    // -1 means nothing has been scheduled.
    double scheduledDelay_ = -1;
    std::function<void()> scheduled_;
    std::optional<KeloAppIconChoice> appliedIcon_;
    QTemporaryDir clipboardHome_;
    ManualScheduler clipboardScheduler_;
    FakePasteboard pasteboard_;
    FakePlainTextPaster paster_;
    std::unique_ptr<ClipboardModel> clipboard_;
    // The real Music module over a model of fakes.
    testing::MusicTestEnvironment music_;
    std::shared_ptr<MusicModel> musicModel_ = std::make_shared<MusicModel>(music_.environment());
    // Its executor runs each job inline, so tint updates land at once without pumping a queue.
    HomePlayerTint homeTint_{[](std::function<void()> job) { job(); }, music_.main};
    FakePlayerRaiser raiser_;
    FakeApplicationLauncher launcher_;
    MusicAppOpener musicOpener_{MusicAppOpenerEnvironment{raiser_,
                                                          std::make_shared<FakeFrontmostApplication>(),
                                                          launcher_,
                                                          music_.appleEvents,
                                                          music_.log,
                                                          PlayerDirectory(),
                                                          {},
                                                          {},
                                                          nullptr,
                                                          nullptr}};
    // A real notes model for the tests that ask for one.
    // The split controller, made at the first launch; it outlives the delegates.
    ManualScheduler splitScheduler_;
    // A connection name that nothing here opens, so no desktop signal arrives unless a test emits
    // one.
    DesktopEvents splitEvents_{QDBusConnection("kelo-no-bus")};
    FakeGlobalPointerMonitor* splitWatch_ = nullptr;
    // Declared after the objects its environment references, so it is destroyed before them.
    std::unique_ptr<SplitScreenController> split_;
    QTemporaryDir notesHome_;
    ManualScheduler notesScheduler_;
    FakeDesktopFiles notesFiles_;
    std::unique_ptr<NotesModel> notesModel_;
    // Real notes in a temporary home, on a manual scheduler and fake desktop files; needed before
    // launch for the notes module to be real.
    void useRealNotes() {
        NotesModel::Environment env;
        env.scheduler = &notesScheduler_;
        env.dataDirectory = notesHome_.filePath("Kelo").toStdString();
        env.home = notesHome_.path().toStdString();
        env.files = &notesFiles_;
        notesModel_ = std::make_unique<NotesModel>(defaults_, env);
    }
};

}  // namespace
}  // namespace kelo
