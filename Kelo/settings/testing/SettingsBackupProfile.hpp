/*
 * Builds one complete user profile for testing SettingsBackupController. A single JSONFileDefaults
 * file in the given folder backs the module registry, shell preferences, clipboard, notes and
 * tools models, each wired to fake platform services and manual executors. The clock is read
 * through a pointer, so a test moves time by changing the Date it points at. Members are built in
 * declaration order, so the log, executors, fakes and defaults exist before the models that take
 * references to them, and the controller comes last. Call settle() after clipboard work so queued
 * file work and the main-thread tasks it posts have run.
 */
#pragma once

#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/modules/ModuleDescriptor.hpp"
#include "core/settings/DataStoring.hpp"
#include "core/settings/JSONFileDefaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/modules/ModuleRegistry.hpp"
#include "Kelo/modules/testing/FakeModule.hpp"
#include "Kelo/notes/NotesModel.hpp"
#include "Kelo/platform/testing/FakeDesktopFiles.hpp"
#include "Kelo/platform/testing/FakeFilePicking.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/settings/SettingsBackupController.hpp"
#include "Kelo/shell/ShellPreferencesModel.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kelo::testing {

namespace fs = std::filesystem;

// One user's Kelo: the models the controller reads and writes, over one
// settings document in its own folder, as the program makes them.
struct Profile {
    // The clock pointer must outlive the profile: the clipboard environment and the controller
    // both keep it and dereference it on every read of the time.
    explicit Profile(const fs::path& folder, const Date* clock)
        : folder(folder),
          defaults(folder / "defaults.json", &log),
          registry(ModuleSettingsStore(defaults)),
          prefs(ShellPreferencesStore(defaults)),
          clipboard(defaults, clipboardEnvironment(clock)),
          notes(defaults, notesEnvironment()),
          store(defaults),
          tools(store),
          controller(registry, prefs, clipboard, notes, tools,
                     SettingsBackupController::Services{defaults, files, log,
                                                        [this](const std::string& name) {
                                                            // Every module name the controller asks to regrab is
                                                            // recorded in call order, duplicates included, then
                                                            // forwarded to onRegrab when a test has set one.
                                                            regrabbed.push_back(name);
                                                            if (onRegrab) onRegrab(name);
                                                        },
                                                        [clock] { return *clock; }}) {
        // Registers five fake modules, so an imported backup has a known set of modules to apply
        // its settings to.
        for (const auto& descriptor :
             {ModuleDescriptors::home(), ModuleDescriptors::music(), ModuleDescriptors::clipboard(),
              ModuleDescriptors::notes(), ModuleDescriptors::calculator()}) {
            registry.registerModule(std::make_shared<FakeModule>(descriptor));
        }
    }

    // Called while members are still being initialised; it reads folder, scheduler, main,
    // pasteboard and log, which are declared above clipboard and so already exist.
    ClipboardModel::Environment clipboardEnvironment(const Date* clock) {
        ClipboardModel::Environment env;
        env.scheduler = &scheduler;
        env.main = &main;
        env.pasteboard = &pasteboard;
        env.now = [clock] { return *clock; };
        env.directory = folder / "Clipboard";
        // Each profile gets its own in-memory key store instance.
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.log = &log;
        // A fixed zone keeps time-dependent clipboard output independent of the host's zone.
        env.timeZoneID = "UTC";
        env.capture.home = folder.string();
        env.capture.desktopFolder = (folder / "Desktop").string();
        return env;
    }
    NotesModel::Environment notesEnvironment() {
        NotesModel::Environment env;
        env.scheduler = &scheduler;
        env.dataDirectory = folder;
        env.home = folder.string();
        env.files = &desktopFiles;
        env.log = &log;
        return env;
    }
    // The clipboard's file queue, and what it hands back to the main thread.
    void settle() {
        // The io queue is drained, then the tasks it posted to main are run, then the queue is
        // drained again, because those main-thread tasks may queue more file work.
        clipboard.ioQueue().sync([] {});
        main.runPending();
        clipboard.ioQueue().sync([] {});
    }

    fs::path folder;
    DiagnosticsLog log{200, 50};
    ManualScheduler scheduler;
    ManualMainExecutor main;
    FakePasteboard pasteboard;
    FakeDesktopFiles desktopFiles;
    FakeFilePicking files;
    JSONFileDefaults defaults;
    ModuleRegistry registry;
    ShellPreferencesModel prefs;
    ClipboardModel clipboard;
    NotesModel notes;
    DefaultsDataStore store;
    ToolsSettingsModel tools;
    std::vector<std::string> regrabbed;
    // Where a real program regrabs: set before importing.
    std::function<void(const std::string&)> onRegrab;
    // Declared last, so every model and service it holds references to is constructed before it
    // and destroyed after it.
    SettingsBackupController controller;
};

}  // namespace kelo::testing
