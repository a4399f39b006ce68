// The clipboard model's history on disk and its settings: the debounced save
// and the flush, the hourly retention purge, the setters, editing the entries
// and erasing everything with the key.
#include "core/clipboard/ClipboardRetention.hpp"
#include "core/clipboard/ClipboardSnapshot.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardVideo.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ClipboardModelJobs.hpp"
#include "Kelo/platform/KeyringUnlockWatch.hpp"

#include <algorithm>
#include <filesystem>
#include <QPointer>

namespace kelo {

namespace {

using clipboard_model::category;

// Every this many seconds while the module is on.
constexpr double purgeInterval = 3600;
// A burst of changes is written once, this long after the last.
constexpr double saveDelay = 1.0;

DefaultsValue stringArray(const std::vector<std::string>& values) {
    DefaultsValue::Array array;
    array.reserve(values.size());
    for (const auto& v : values) array.emplace_back(v);
    return DefaultsValue(std::move(array));
}

}  // namespace

// MARK: saving

void ClipboardModel::cancelSave() {
    ++saveToken_;
}

void ClipboardModel::scheduleSave(bool immediate) {
    cancelSave();
    if (immediate) {
        performSave();
        return;
    }
    env_.scheduler->after(saveDelay, [self = QPointer<ClipboardModel>(this), token = saveToken_] {
        if (self && token == self->saveToken_) self->performSave();
    });
}

void ClipboardModel::performSave() {
    // A memory-only history is never written.
    if (!store_) return;
    io_->async([store = store_, snapshot = ClipboardSnapshot(history_, now()),
                referenced = history_.referencedBlobNames(), main = env_.main, self = QPointer<ClipboardModel>(this)] {
        const auto saved = store->saveHistory(snapshot);
        // A failed save keeps the older file, which may name blobs the sweep would take.
        if (saved) store->sweepOrphans(referenced);
        main->post([self, ok = saved.hasValue(), error = saved ? std::string() : saved.error()] {
            if (self) self->saveFinished(ok, error, false);
        });
    });
}

void ClipboardModel::flushSync() {
    cancelSave();
    if (!store_) return;
    const ClipboardSnapshot snapshot(history_, now());
    const auto referenced = history_.referencedBlobNames();
    Expected<Unit, std::string> saved = Unit{};
    // The queue is serial: every earlier save and blob write is done when this returns.
    io_->sync([&, store = store_] {
        saved = store->saveHistory(snapshot);
        if (saved) store->sweepOrphans(referenced);
    });
    saveFinished(saved.hasValue(), saved ? std::string() : saved.error(), true);
}

void ClipboardModel::saveFinished(bool succeeded, const std::string& error, bool synchronous) {
    if (succeeded) {
        lastStorageError_.reset();
        return;
    }
    const bool first = !lastStorageError_;
    lastStorageError_ = std::string(ClipboardSummary::saveFailedError);
    // Repeated failures of the debounced save say it once; a flush at quit or switch-off always says it.
    if ((first || synchronous) && env_.log) {
        env_.log->error(category, std::string(ClipboardSummary::saveFailedError) + ": " + error);
    }
}

// MARK: retention

void ClipboardModel::schedulePurge() {
    const unsigned long long token = ++purgeToken_;
    env_.scheduler->after(purgeInterval, [self = QPointer<ClipboardModel>(this), token] {
        if (!self || token != self->purgeToken_ || !self->active_) return;
        self->purgeNow();
        if (token == self->purgeToken_) self->schedulePurge();
    });
}

void ClipboardModel::purgeNow() {
    const auto outcome = history_.purgeExpiredSafely(now());
    purgeSkippedReason_ = outcome.skippedReason;
    if (outcome.skippedReason) {
        log(ClipboardSummary::purgeLogLine(settings_.retentionDays, 0, outcome.skippedReason));
        return;
    }
    if (outcome.removed.empty()) return;
    const auto removed = static_cast<std::int64_t>(outcome.removed.size());
    purgedThisSession_ += removed;
    defaults_.set(ClipboardSettings::lastPurgeAtKey, now());
    defaults_.set(ClipboardSettings::lastPurgeCountKey, removed);
    publishItems();
    scheduleSave(false);
    log(ClipboardSummary::purgeLogLine(settings_.retentionDays, outcome.removed.size()));
}

// MARK: settings

void ClipboardModel::setPaused(bool paused) {
    settings_.paused = paused;
    defaults_.set(ClipboardSettings::pausedKey, paused);
    history_.isPaused = paused;
    log(paused ? "histórico pausado" : "histórico retomado");
    emit settingsChanged();
}

void ClipboardModel::setRecordingEnabled(bool on) {
    settings_.recordingEnabled = on;
    defaults_.set(ClipboardSettings::recordingKey, on);
    if (on) {
        startMonitorIfNeeded();
    } else {
        stopMonitor();
    }
    log(on ? "gravação do histórico ligada" : "gravação do histórico desligada");
    emit settingsChanged();
}

void ClipboardModel::setRetentionDays(std::int64_t days) {
    const std::int64_t value = ClipboardRetention::clamp(days);
    settings_.retentionDays = value;
    settings_.retentionIsDefault = false;
    defaults_.set(ClipboardSettings::retentionDaysKey, value);
    history_.policy.retentionDays = value;
    purgeNow();
    emit settingsChanged();
}

void ClipboardModel::setItemLimitMB(std::int64_t megabytes) {
    const std::int64_t value = ClipboardSettings::validItemLimitMB(megabytes);
    settings_.itemLimitMB = value;
    defaults_.set(ClipboardSettings::itemLimitMBKey, value);
    history_.policy.setItemLimitMB(value);
    emit settingsChanged();
}

void ClipboardModel::setPasteOnClick(bool on) {
    settings_.pasteOnClick = on;
    defaults_.set(ClipboardSettings::pasteOnClickKey, on);
    emit settingsChanged();
}

void ClipboardModel::setVideoLimitGB(std::int64_t gigabytes) {
    const std::int64_t value = ClipboardVideoLimits::clampSourceLimitGB(gigabytes);
    settings_.videoLimitGB = value;
    defaults_.set(ClipboardSettings::videoLimitGBKey, value);
    emit settingsChanged();
}

std::optional<std::string> ClipboardModel::addIgnoredApp(const std::string& raw) {
    ClipboardPolicy policy = settings_.makePolicy();
    const auto edit = policy.addIgnoredApp(raw);
    if (edit.kind != ClipboardPolicy::IgnoredAppEdit::Kind::added) return ClipboardSettings::ignoredAppMessage(edit);
    settings_.ignoredApps = policy.sortedIgnoredApps();
    defaults_.set(ClipboardSettings::ignoredAppsKey, stringArray(settings_.ignoredApps));
    history_.policy.ignoredBundleIDs = policy.ignoredBundleIDs;
    emit settingsChanged();
    return std::nullopt;
}

void ClipboardModel::removeIgnoredApp(const std::string& bundleID) {
    auto& apps = settings_.ignoredApps;
    apps.erase(std::remove(apps.begin(), apps.end(), bundleID), apps.end());
    defaults_.set(ClipboardSettings::ignoredAppsKey, stringArray(apps));
    history_.policy.ignoredBundleIDs = std::set<std::string>(apps.begin(), apps.end());
    emit settingsChanged();
}

void ClipboardModel::setIgnoredApps(const std::vector<std::string>& list) {
    ClipboardPolicy policy = settings_.makePolicy();
    policy.ignoredBundleIDs.clear();
    for (const std::string& raw : list) (void)policy.addIgnoredApp(raw);
    settings_.ignoredApps = policy.sortedIgnoredApps();
    defaults_.set(ClipboardSettings::ignoredAppsKey, stringArray(settings_.ignoredApps));
    history_.policy.ignoredBundleIDs = policy.ignoredBundleIDs;
    emit settingsChanged();
}

void ClipboardModel::setQuery(const std::string& query) {
    if (query == query_) return;
    query_ = query;
    emit queryChanged();
}

void ClipboardModel::setKindFilter(ClipboardKindFilter filter) {
    if (filter == kindFilter_) return;
    kindFilter_ = filter;
    emit kindFilterChanged();
}

std::vector<ClipboardItem> ClipboardModel::visibleItems() {
    return foldCache_.apply(items_, query_, kindFilter_);
}

// MARK: editing

void ClipboardModel::remove(const UUID& id) {
    history_.remove(id);
    publishItems();
    // Removed content leaves the disk at once.
    scheduleSave(true);
}

void ClipboardModel::clearAll(bool includePinned) {
    const auto removed = history_.clear(includePinned);
    publishItems();
    thumbCache_.clear();
    scheduleSave(true);
    log(ClipboardSummary::clearLogLine(removed.size(), includePinned));
}

void ClipboardModel::togglePin(const UUID& id) {
    history_.togglePin(id);
    publishItems();
    scheduleSave(false);
}

std::int64_t ClipboardModel::pinnedCount() const {
    return std::count_if(items_.begin(), items_.end(), [](const ClipboardItem& item) { return item.isPinned; });
}

void ClipboardModel::eraseEverythingAndKey() {
    stopMonitor();
    ++purgeToken_;
    cancelSave();
    // A keyring call waiting on the queue would hold the wipe below.
    interruptKeyring();
    if (env_.keyringWatch) env_.keyringWatch->stop();
    // Also while off: files left behind would outlive their key and come back as an unreadable history.
    io_->sync([store = store_, directory = env_.directory] {
        if (store) {
            store->wipeEverything();
        } else if (!directory.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(directory, ignored);
        }
    });
    // The keyring may be slow or silent: the delete runs on the queue, before the key a new activation asks for.
    if (env_.keyStore) {
        env_.keyStore->resume();
        io_->async([keyStore = env_.keyStore] { keyStore->deleteKey(); });
    }
    io_->async([side = queueSide_] { side->store.reset(); });
    removeDragFiles();
    resetHistory();
    applyPolicy();
    thumbCache_.clear();
    store_.reset();
    keyPhase_ = KeyPhase::checking;
    setAsidePath_.clear();
    setStorageStatus(ClipboardStorageStatus::inactive());
    publishItems();
    if (active_) {
        // A new key and an empty store, with both timers again.
        active_ = false;
        activate();
    }
    log("tudo apagado (histórico, imagens e chave)");
}

}  // namespace kelo
