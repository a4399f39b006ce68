#pragma once

#include "core/settings/SettingsBackupCodec.hpp"
#include "core/settings/SettingsBackupDiff.hpp"
#include "core/support/Date.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

class ClipboardModel;
class Defaults;
class DiagnosticsLog;
class FilePicking;
class ModuleRegistry;
class NotesModel;
class ShellPreferencesModel;
class ToolsSettingsModel;

// Saves the settings to a JSON file and loads them back: a file is read and
// checked, its changes are shown, and nothing is written before the user
// confirms. Every change goes through the setting's owner. Main thread only;
// the dialogs run modally and the file is read and written here.
class SettingsBackupController final : public QObject {
    Q_OBJECT
public:
    // An import waiting for confirmation.
    struct Preview {
        SettingsImportPlan plan;  // its settings restricted to the registered modules
        std::vector<BackupChange> changes;
        std::vector<std::string> warnings;
        std::string fileName;
        bool operator==(const Preview&) const = default;
    };

    // What only the composition root has.
    struct Services {
        Defaults& defaults;  // where the global shortcuts are recorded
        FilePicking& files;
        DiagnosticsLog& log;
        // Releases the old grab of a shortcut and grabs its recording now.
        std::function<void(const std::string& name)> regrabShortcut;
        std::function<Date()> now = currentDate;
    };

    SettingsBackupController(ModuleRegistry& registry, ShellPreferencesModel& prefs, ClipboardModel& clipboard,
                             NotesModel& notes, ToolsSettingsModel& tools, Services services,
                             QObject* parent = nullptr);

    const std::string& message() const { return message_; }
    bool messageIsError() const { return messageIsError_; }
    const std::optional<Preview>& preview() const { return preview_; }

    void exportToFile();
    void chooseFileToImport();
    void confirmImport();
    void cancelImport();

    // The steps of those, for tests and the benchmark.
    BackupSettings currentSnapshot() const;
    void loadPreview(const std::filesystem::path& file);
    void buildPreview(SettingsImportPlan plan, const std::string& fileName);
    // The number of rows that really changed.
    std::int64_t apply(const BackupSettings& settings);
    void applyIgnoredApps(const std::vector<std::string>& list);
    // "Kelo-ajustes-2026-12-15.json": the local date in POSIX digits.
    static std::string defaultFileName(Date now);

    static constexpr const char* logCategory = "backup";

signals:
    void messageChanged();
    void messageIsErrorChanged();
    void previewChanged();

private:
    void setMessage(std::string text, bool isError);
    void setMessageText(std::string text);
    void setPreview(std::optional<Preview> preview);

    ModuleRegistry& registry_;
    ShellPreferencesModel& prefs_;
    ClipboardModel& clipboard_;
    NotesModel& notes_;
    ToolsSettingsModel& tools_;
    Services services_;
    std::string message_;
    bool messageIsError_ = false;
    std::optional<Preview> preview_;
};

}  // namespace kelo
