#pragma once

#include "core/clipboard/CaptureWatchState.hpp"
#include "core/clipboard/ScreenCaptureLocation.hpp"
#include "core/support/Date.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

class ClipboardModel;
class Defaults;
class DiagnosticsLog;
class FolderWatch;
class Pasteboard;
class Scheduler;

// Copies every new screenshot (as PNG) and screen recording (as the file) that
// the desktop saves into the capture folder to the clipboard, and hands it to
// the clipboard history. Off by default; switched on behind a one-time consent.
// The folder is watched with inotify and looked at only when it changes; a
// 0.5 s look runs only while a new capture waits to be complete. Main thread only.
class ScreenshotWatcher final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Required: the look timer, the clipboard and the folders.
        Scheduler* scheduler = nullptr;
        Pasteboard* pasteboard = nullptr;
        DiagnosticsLog* log = nullptr;
        DateClock now = currentDate;
        // The zone of the status clock (empty: the machine's).
        std::string timeZoneID;
        // The user's home, pictures and desktop folders (XDG user directories).
        std::string home;
        std::optional<std::string> picturesFolder;
        std::string desktopFolder;
        std::function<bool(const std::string&)> directoryExists;
        // The consent question with the folder's full path: true for "Ligar".
        // Empty: the answer is no.
        std::function<bool(const std::string& folderPath)> askConsent;
        // The folder chooser: a path, or nothing when cancelled.
        std::function<std::optional<std::string>()> chooseFolder;
    };

    ScreenshotWatcher(ClipboardModel& model, Defaults& defaults, Environment environment, QObject* parent = nullptr);
    ~ScreenshotWatcher() override;

    bool enabled() const { return enabled_; }
    const std::string& status() const { return status_; }
    const std::string& folderText() const { return folderText_; }
    bool isWatching() const;
    std::int64_t copiedScreenshots() const { return copiedScreenshots_; }
    std::int64_t copiedRecordings() const { return copiedRecordings_; }
    std::int64_t failures() const { return failures_; }
    // Captures waiting to be complete (the look timer runs while there are some).
    std::size_t pendingCount() const { return state_.pendingCount(); }
    const std::optional<CaptureFolder>& folder() const { return folder_; }

    // (Re)starts watching the current folder.
    void start();
    void stop();
    // The settings switch: on asks for consent the first time.
    void setEnabled(bool on);
    // The settings button: lets the user pick the folder, then restarts when on.
    void chooseFolder();
    // Describes the current folder again and restarts when on (after the folder setting changed).
    void restartIfRunning();
    // "capturas: ligada (consentimento: sim; observando: sim; pasta: …; …)".
    std::string diagnosticSummary() const;

    // The folder the settings and the system point at now.
    CaptureFolder currentFolder() const;
    // The PNG bytes of a screenshot file: a PNG as it is, another image
    // converted; nothing over 50,000,000 bytes or when it does not decode.
    static std::optional<Bytes> pngData(const std::string& path);

signals:
    void changed();

private:
    void folderChanged();
    void folderVanished();
    void pollOnce();
    void ensurePollTimer();
    void schedulePollTick(unsigned long long token);
    void deliver(const CaptureReady& ready, const std::string& folderPath);
    void setStatus(std::string status);
    // The regular files of the folder with their sizes; nothing when it cannot be listed.
    static std::optional<std::vector<CaptureEntry>> listing(const std::string& folderPath);

    ClipboardModel& model_;
    Defaults& defaults_;
    Environment env_;
    bool enabled_ = false;
    std::string status_;
    std::string folderText_;
    CaptureWatchState state_;
    std::optional<CaptureFolder> folder_;
    std::unique_ptr<FolderWatch> watch_;
    // The look timer runs while its token is the current one.
    bool pollTimerRunning_ = false;
    unsigned long long pollToken_ = 0;
    std::int64_t copiedScreenshots_ = 0;
    std::int64_t copiedRecordings_ = 0;
    std::int64_t failures_ = 0;
};

}  // namespace kelo
