#pragma once

#include "core/clipboard/ClipboardFilesState.hpp"
#include "core/clipboard/ClipboardFilter.hpp"
#include "core/clipboard/ClipboardHistory.hpp"
#include "core/clipboard/ClipboardRecorder.hpp"
#include "core/clipboard/ClipboardSettings.hpp"
#include "core/clipboard/ClipboardSummary.hpp"
#include "core/clipboard/ColorHex.hpp"
#include "core/clipboard/PastePlan.hpp"
#include "core/clipboard/SelfWriteGuard.hpp"
#include "core/support/CopyFlash.hpp"
#include "core/support/Date.hpp"
#include "Kelo/clipboard/ClipboardDragProvider.hpp"
#include "Kelo/clipboard/ScreenshotWatcher.hpp"

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <QImage>
#include <QMimeData>
#include <QObject>
#include <string>
#include <vector>

namespace kelo {

class ClipboardKeyStore;
class ColorPicking;
class KeyringUnlockWatching;
class ClipboardStore;
class Defaults;
class DiagnosticsLog;
class MainExecutor;
class Pasteboard;
class PlainTextPaster;
class Scheduler;
class SerialQueue;

// The application a copy came from, as the desktop names it.
struct ClipboardSource {
    std::optional<std::string> applicationID;
    std::optional<std::string> name;
    bool operator==(const ClipboardSource&) const = default;
};

// What reading one video gave: its first frame encoded (PNG, else JPEG), its
// duration, and the file's size and modification time.
struct VideoThumbnailOutput {
    std::optional<Bytes> thumbnail;
    std::optional<double> durationSeconds;
    std::optional<std::int64_t> byteCount;
    std::optional<Date> modified;
    bool operator==(const VideoThumbnailOutput&) const = default;
};

// The clipboard history while Kelo runs: watches the clipboard, records what
// the recording rules admit, keeps images and thumbnails as encrypted files,
// saves the history (debounced, at once after a deletion, synchronously at
// quit), copies entries back and pastes. One per process, made by the
// application; the Clipboard module switches it on and off. The rules are
// core's (ClipboardRecorder, ClipboardHistory, ClipboardSettings, PastePlan,
// ClipboardSummary…); this adds the clipboard, the timers, the file queue and
// the desktop. Main thread only; file work runs on the serial queue
// "app.kelo.clipboard.io", video reading on "app.kelo.clipboard.video".
class ClipboardModel final : public QObject {
    Q_OBJECT
public:
    struct Environment {
        // Required: delayed work (saves, banners, the flash, the purge, paste
        // delays), results of the queues back on the main thread, the clipboard.
        Scheduler* scheduler = nullptr;
        MainExecutor* main = nullptr;
        Pasteboard* pasteboard = nullptr;
        DateClock now = currentDate;
        // The clipboard folder ("Clipboard" in Kelo's data folder).
        std::filesystem::path directory;
        // Where the history key is kept. None: no keyring, the history stays in memory.
        // Asked only on the file queue, and only when there is a history to read or an entry to keep.
        std::shared_ptr<ClipboardKeyStore> keyStore;
        // Says when a keyring that refused (locked, no default keyring) may be asked again; may be null.
        std::shared_ptr<KeyringUnlockWatching> keyringWatch;
        // The application in front when a copy comes; empty: unknown.
        std::function<std::optional<ClipboardSource>()> frontmostApplication;
        // Whether Kelo may post keys into other applications (the Accessibility
        // grant's stand-in), asked without any prompt. Empty: no.
        std::function<bool()> mayPostKeys;
        // Posts the paste keys; none: pasting always fails with its banner.
        PlainTextPaster* paster = nullptr;
        // Reads one video (blocking; runs on the video queue). Empty: only the
        // file's size is taken.
        std::function<VideoThumbnailOutput(const std::string& path, std::int64_t limitBytes)> readVideo;
        // Whether a file exists (default: the file system).
        std::function<bool(const std::string&)> fileExists;
        // Whether the desktop's type database calls an extension a video.
        std::function<bool(const std::string& extension)> isMovieExtension;
        // The diagnostics log (categories "clipboard" and "capturas"); may be null.
        DiagnosticsLog* log = nullptr;
        // The zone of dates in the diagnostics (empty: the machine's).
        std::string timeZoneID;
        // The screenshot watcher's desktop; its scheduler, clipboard, log and
        // clock default to the model's.
        ScreenshotWatcher::Environment capture;
        // Where drag-out files go (ClipboardDrag::tempRoot); empty: drags carry their data in memory only.
        std::filesystem::path dragDirectory;
        // Takes a colour from the screen (the desktop portal or Kelo's loupe); empty: the eyedropper does nothing.
        std::shared_ptr<ColorPicking> colorPicker;
        // Shows the "#FF8000 Copiado" capsule; empty: none.
        std::function<void(const std::string& code, const ColorComponents& color)> showColorSample;
    };

    ClipboardModel(Defaults& defaults, Environment environment, QObject* parent = nullptr);
    ~ClipboardModel() override;

    // Published state.
    const std::vector<ClipboardItem>& items() const { return items_; }
    bool isActive() const { return active_; }
    const ClipboardStorageStatus& storageStatus() const { return storageStatus_; }
    const std::optional<std::string>& banner() const { return banner_; }
    // The line that stays on the tab while the history is kept only in memory,
    // waits for the keyring, or started anew after the old file was set aside.
    const std::optional<std::string>& storageBanner() const { return storageBanner_; }
    // The keyring is being asked for the key (its prompt may be open).
    bool isWaitingForKeyring() const { return keyPhase_ == KeyPhase::asking; }
    const CopyFlash<UUID>& copyFlash() const { return copyFlash_; }
    const std::string& query() const { return query_; }
    ClipboardKindFilter kindFilter() const { return kindFilter_; }
    bool recordingEnabled() const { return settings_.recordingEnabled; }
    bool paused() const { return settings_.paused; }
    std::int64_t retentionDays() const { return settings_.retentionDays; }
    bool retentionIsDefault() const { return settings_.retentionIsDefault; }
    std::int64_t itemLimitMB() const { return settings_.itemLimitMB; }
    bool pasteOnClick() const { return settings_.pasteOnClick; }
    std::int64_t videoLimitGB() const { return settings_.videoLimitGB; }
    const std::vector<std::string>& ignoredApps() const { return settings_.ignoredApps; }

    // Whether the clipboard is being watched (active and recording on).
    bool isMonitoring() const { return monitoring_; }
    const ClipboardHistory& history() const { return history_; }
    SelfWriteGuard& selfGuard() { return selfGuard_; }
    std::int64_t capturedCount() const { return capturedCount_; }
    const std::map<std::string, std::int64_t>& ignoredCounts() const { return ignoredCounts_; }
    const std::optional<std::string>& lastStorageError() const { return lastStorageError_; }
    std::int64_t purgedThisSession() const { return purgedThisSession_; }
    // The store's queue and the store (none while off or without a key), for
    // file work of other parts (drag-out).
    SerialQueue& ioQueue() { return *io_; }
    std::shared_ptr<ClipboardStore> store() const { return store_; }
    // The clipboard folder the model was given (the settings page shows it).
    const std::filesystem::path& directory() const { return env_.directory; }
    // The user defaults the settings live in (the capture folder's key is read from the settings page).
    Defaults& defaults() const { return defaults_; }

    // Asks the shell to close the panel (reasons "colar", "colar texto simples")
    // and to open it on the Clipboard tab.
    std::function<void(const std::string& reason)> requestCollapse;
    std::function<void()> requestOpenTab;
    // Asks the shell to keep the panel open while a row is dragged out (true)
    // and lets it go when the drag ends (false).
    std::function<void(bool held)> requestDragHold;

    // Switching on starts watching (when recording is on) at once; the store
    // opens on the file queue (the keyring is asked there only when a history
    // file exists), and the history it loads joins what was recorded
    // meanwhile. Off writes the history and forgets it.
    void activate();
    void deactivate();
    // Ends a keyring call that waits (a prompt, a silent service): at quit.
    void interruptKeyring();

    // The screenshot watcher, made on first use.
    ScreenshotWatcher& capture();
    // A capture the watcher copied; recorded while active and recording is on.
    void recordCapture(ClipboardIngest payload, ClipboardOrigin origin);
    // The thumbnail of an image entry or of a video among a file entry's files; null when none.
    QImage thumbnail(const ClipboardItem& item);
    // Which files of a file entry still exist (answers reused for 5 s).
    ClipboardFilesState filesState(const std::vector<std::string>& paths);

    // Saving.
    void flushSync();
    // Retention.
    void purgeNow();

    // Settings, each written to the user defaults.
    void setPaused(bool paused);
    void setRecordingEnabled(bool on);
    void setRetentionDays(std::int64_t days);
    void setItemLimitMB(std::int64_t megabytes);
    void setPasteOnClick(bool on);
    void setVideoLimitGB(std::int64_t gigabytes);
    // Nothing when added; else the sentence for the settings view.
    std::optional<std::string> addIgnoredApp(const std::string& raw);
    void removeIgnoredApp(const std::string& bundleID);
    // Replaces the whole list (an import, "Restaurar a lista padrão"): each
    // identifier goes in as addIgnoredApp takes it, the invalid and repeated
    // ones are skipped silently, and the result is sorted without case.
    void setIgnoredApps(const std::vector<std::string>& list);

    // The tab's search and kind filter.
    void setQuery(const std::string& query);
    void setKindFilter(ClipboardKindFilter filter);
    // The entries the search and the kind filter let through, in order.
    std::vector<ClipboardItem> visibleItems();

    // Editing.
    void remove(const UUID& id);
    void clearAll(bool includePinned);
    void togglePin(const UUID& id);
    std::int64_t pinnedCount() const;
    // Deletes the history, every image and the key; a module that was on is on again, empty.
    void eraseEverythingAndKey();

    // Copy-back and paste.
    // A row was chosen: copy it back, and paste when asked (`forcePaste`) or when paste-on-click is on.
    void use(const ClipboardItem& chosen, bool forcePaste);
    // Puts an entry back on the clipboard; false (with a banner when it is gone) when it could not.
    bool copyBack(const ClipboardItem& chosen);
    void flashCopied(const UUID& id);
    bool isFlashingCopied(const UUID& id) const;
    // The "pastePlainText" shortcut: the clipboard's text (or copied files' paths)
    // as plain text with LF line ends, pasted into the application in front.
    void pastePlainTextFromCurrentPasteboard();

    // Drag-out: what dragging an entry out of the tab carries (a file and the
    // content in memory); empty when there is nothing to offer. Decrypting,
    // converting and writing the file run on the file queue, waited for.
    std::unique_ptr<QMimeData> dragData(const ClipboardItem& item);
    // Every drag file removed (at quit; erasing everything does it too).
    void removeDragFiles();
    ClipboardDragFiles& dragFiles() { return dragFiles_; }

    // The eyedropper: closes the panel, then lets the user take a colour from
    // the screen; its code goes on the clipboard as an ordinary copy. A second
    // press while a pick is under way does nothing.
    void pickColor();
    bool isPickingColor() const { return pickingColor_ || pickScheduled_; }

    // A message on the tab that goes away after `seconds`.
    void showBanner(const std::string& text, double seconds);
    // The diagnostics report's line.
    std::string diagnosticSummary();
    // The model's clock (the rows' ages are measured from it).
    Date now() const;

signals:
    void itemsChanged();
    void activeChanged();
    void storageStatusChanged();
    void bannerChanged();
    void storageBannerChanged();
    void copyFlashChanged();
    void queryChanged();
    void kindFilterChanged();
    // Any of the settings above changed.
    void settingsChanged();

private:
    // The key's road: not known yet (the queue checks for a history file), not
    // needed yet (no file, nothing to keep), asked on the queue, kept (store
    // open), refused until the keyring announces an unlock, or refused for good.
    enum class KeyPhase { checking, idle, asking, ready, waitingForUnlock, refused };
    struct OpenResult;
    struct ImageResult;
    // What only the file queue touches: the store the image jobs write to.
    struct QueueSide;

    void openStore();
    void requestKey();
    void requestKeyOnQueue(bool always);
    void finishOpen(unsigned long long generation, OpenResult result);
    void keyringUnlocked();
    void refreshStorageBanner();
    void finishImage(ImageResult result);
    bool imagesMayBeKept() const;
    // On the file queue: the PNG (a TIFF or other format converted), its bounds,
    // thumbnail and encrypted files; a refusal when there is no store.
    static ImageResult prepareImage(const std::shared_ptr<ClipboardStore>& store, Bytes image,
                                    std::int64_t maxItemBytes);
    void resetHistory();
    void applyPolicy();
    void startMonitorIfNeeded();
    void stopMonitor();
    void pasteboardChanged();
    void tick();
    void handleChange(const std::optional<ClipboardSource>& source);
    void ingest(ClipboardIngest payload, ClipboardOrigin origin, const std::optional<ClipboardSource>& source,
                std::vector<std::string> types);
    void countIgnored(ClipboardSkipReason reason);
    void enrichVideoIfNeeded(const ClipboardItem& item);
    void finishVideo(const UUID& id, const std::string& path, const VideoThumbnailOutput& output);
    void cacheThumbnail(const std::string& name, QImage image);
    void scheduleSave(bool immediate);
    void cancelSave();
    void performSave();
    void saveFinished(bool succeeded, const std::string& error, bool synchronous);
    void schedulePurge();
    void finishColorSample(const std::optional<ColorComponents>& color);
    void perform(PasteAction action, double delay, bool waitForModifiers, ClipboardContent::Kind kind);
    void publishItems();
    bool mayPostKeys() const;
    void log(const std::string& message);
    void setStorageStatus(ClipboardStorageStatus status);

    Defaults& defaults_;
    Environment env_;
    std::unique_ptr<SerialQueue> io_;
    std::unique_ptr<SerialQueue> video_;
    ClipboardSettings settings_;
    std::vector<ClipboardItem> items_;
    bool active_ = false;
    ClipboardStorageStatus storageStatus_ = ClipboardStorageStatus::inactive();
    std::optional<std::string> banner_;
    std::optional<std::string> storageBanner_;
    KeyPhase keyPhase_ = KeyPhase::checking;
    // Answers of an earlier opening (before a switch-off) are dropped.
    unsigned long long keyGeneration_ = 0;
    std::shared_ptr<std::atomic<unsigned long long>> currentKeyGeneration_;
    std::shared_ptr<QueueSide> queueSide_;
    std::string setAsidePath_;
    CopyFlash<UUID> copyFlash_;
    std::string query_;
    ClipboardKindFilter kindFilter_ = ClipboardKindFilter::all;
    ClipboardFoldCache foldCache_;
    ClipboardHistory history_;
    std::shared_ptr<ClipboardStore> store_;
    bool monitoring_ = false;
    bool tickPending_ = false;
    // The application in front at the latest clipboard change, read when it came.
    std::optional<ClipboardSource> changeSource_;
    std::int64_t lastChangeCount_ = 0;
    SelfWriteGuard selfGuard_{8};
    std::map<std::string, QImage> thumbCache_;
    ClipboardExistenceCache existenceCache_;
    std::int64_t capturedCount_ = 0;
    std::map<std::string, std::int64_t> ignoredCounts_;
    std::optional<std::string> lastStorageError_;
    std::int64_t purgedThisSession_ = 0;
    std::optional<std::string> purgeSkippedReason_;
    std::unique_ptr<ScreenshotWatcher> capture_;
    ClipboardDragFiles dragFiles_;
    bool pickingColor_ = false;
    bool pickScheduled_ = false;
    // Delayed jobs run only while their token is the current one.
    unsigned long long saveToken_ = 0;
    unsigned long long purgeToken_ = 0;
    unsigned long long bannerToken_ = 0;
};

}  // namespace kelo
