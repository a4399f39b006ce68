#include "Kelo/clipboard/ClipboardModel.hpp"

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardBanner.hpp"
#include "core/clipboard/ClipboardDrag.hpp"
#include "core/clipboard/ClipboardKeyStore.hpp"
#include "core/clipboard/ClipboardRetention.hpp"
#include "core/clipboard/ClipboardSnapshot.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardVideo.hpp"
#include "core/clipboard/PlainTextExtractor.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "core/text/Graphemes.hpp"
#include "core/text/NumberText.hpp"
#include "core/text/Whitespace.hpp"
#include "Kelo/clipboard/ClipboardModelJobs.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/platform/ColorPicking.hpp"
#include "Kelo/platform/KeyringUnlockWatch.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/platform/PlainTextPaster.hpp"

#include <algorithm>
#include <cassert>
#include <filesystem>
#include <QPointer>
#include <sys/stat.h>

namespace kelo {

namespace {

constexpr const char* category = "clipboard";
// Every this many seconds while the module is on.
constexpr double purgeInterval = 3600;
// A burst of changes is written once, this long after the last.
constexpr double saveDelay = 1.0;
constexpr double copyFlashSeconds = 1.0;
// A plain-text paste reads at most this much of the clipboard's files.
constexpr std::int64_t plainTextReadLimit = 1000000;

bool fileExistsOnDisk(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

DefaultsValue stringArray(const std::vector<std::string>& values) {
    DefaultsValue::Array array;
    array.reserve(values.size());
    for (const auto& v : values) array.emplace_back(v);
    return DefaultsValue(std::move(array));
}

// The file's size and modification time, from its attributes (a FIFO has size 0).
VideoThumbnailOutput sizeOnly(const std::string& path) {
    VideoThumbnailOutput output;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        output.byteCount = static_cast<std::int64_t>(info.st_size);
        output.modified = Date(std::chrono::duration_cast<Date::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    }
    return output;
}

}  // namespace

ClipboardModel::ClipboardModel(Defaults& defaults, Environment environment, QObject* parent)
    : QObject(parent),
      defaults_(defaults),
      env_(std::move(environment)),
      io_(std::make_unique<SerialQueue>("app.kelo.clipboard.io")),
      video_(std::make_unique<SerialQueue>("app.kelo.clipboard.video")),
      settings_(ClipboardSettings::load(defaults)),
      currentKeyGeneration_(std::make_shared<std::atomic<unsigned long long>>(0)),
      queueSide_(std::make_shared<QueueSide>()),
      dragFiles_(env_.dragDirectory, env_.now) {
    assert(env_.scheduler && env_.main && env_.pasteboard);
    if (!env_.now) env_.now = currentDate;
    if (!env_.fileExists) env_.fileExists = fileExistsOnDisk;
    resetHistory();
    connect(env_.pasteboard, &Pasteboard::changed, this, &ClipboardModel::pasteboardChanged);
}

ClipboardModel::~ClipboardModel() {
    // Jobs still queued finish first; none touches the model (they hold it weakly).
    // A keyring call among them ends now rather than when the user answers.
    interruptKeyring();
    if (env_.keyringWatch) env_.keyringWatch->stop();
    video_->stop();
    io_->stop();
}

Date ClipboardModel::now() const {
    return env_.now();
}

void ClipboardModel::log(const std::string& message) {
    if (env_.log) env_.log->log(category, message);
}

bool ClipboardModel::mayPostKeys() const {
    return env_.mayPostKeys && env_.mayPostKeys();
}

void ClipboardModel::publishItems() {
    items_ = history_.items;
    emit itemsChanged();
}

void ClipboardModel::setStorageStatus(ClipboardStorageStatus status) {
    if (status != storageStatus_) {
        storageStatus_ = std::move(status);
        emit storageStatusChanged();
    }
    refreshStorageBanner();
}

void ClipboardModel::resetHistory() {
    // The default policy, no entries, not paused; applyPolicy brings the settings in.
    history_ = ClipboardHistory();
}

void ClipboardModel::applyPolicy() {
    settings_.applyTo(history_.policy);
    history_.isPaused = settings_.paused;
}

// MARK: switching on and off

void ClipboardModel::activate() {
    if (active_) return;
    active_ = true;
    // The island shows first: the store opens on the file queue, and the
    // history it holds joins what is recorded meanwhile.
    openStore();
    applyPolicy();
    purgeNow();
    publishItems();
    startMonitorIfNeeded();
    schedulePurge();
    // Drag files of an earlier run that aged out go now.
    if (!dragFiles_.root().empty()) {
        io_->async([root = dragFiles_.root(), now = now()] { ClipboardDragFiles::cleanup(root, now); });
    }
    emit activeChanged();
    log(ClipboardSummary::activatedLogLine(settings_.recordingEnabled));
}

void ClipboardModel::deactivate() {
    if (!active_) return;
    stopMonitor();
    ++purgeToken_;
    interruptKeyring();
    if (env_.keyringWatch) env_.keyringWatch->stop();
    flushSync();
    active_ = false;
    resetHistory();
    items_.clear();
    thumbCache_.clear();
    store_.reset();
    io_->async([side = queueSide_] { side->store.reset(); });
    keyPhase_ = KeyPhase::checking;
    setAsidePath_.clear();
    setStorageStatus(ClipboardStorageStatus::inactive());
    emit itemsChanged();
    emit activeChanged();
    log("módulo desligado");
}

// MARK: watching the clipboard

void ClipboardModel::startMonitorIfNeeded() {
    if (!active_ || !settings_.recordingEnabled || monitoring_) return;
    monitoring_ = true;
    // What is on the clipboard when recording starts is not recorded.
    lastChangeCount_ = env_.pasteboard->changeCount();
    changeSource_.reset();
}

void ClipboardModel::stopMonitor() {
    monitoring_ = false;
    changeSource_.reset();
}

void ClipboardModel::pasteboardChanged() {
    if (!monitoring_) return;
    // Who copied is asked now: by the look, another application may be in front.
    changeSource_ = env_.frontmostApplication ? env_.frontmostApplication() : std::nullopt;
    // One look in a later turn, after a write of our own has been marked.
    if (tickPending_) return;
    tickPending_ = true;
    env_.scheduler->after(0, [self = QPointer<ClipboardModel>(this)] {
        if (self) self->tick();
    });
}

void ClipboardModel::tick() {
    tickPending_ = false;
    if (!monitoring_) return;
    const auto step = ClipboardRecorder::poll(env_.pasteboard->changeCount(), lastChangeCount_, selfGuard_);
    if (step != ClipboardRecorder::PollStep::examine) return;
    handleChange(changeSource_);
}

void ClipboardModel::handleChange(const std::optional<ClipboardSource>& source) {
    ClipboardChange change;
    change.paused = settings_.paused;
    change.types = env_.pasteboard->types();
    if (source) change.sourceBundleID = source->applicationID;
    const std::int64_t maxItemBytes = history_.policy.maxItemBytes;
    auto decision = ClipboardRecorder::decide(change, history_.policy, imagesMayBeKept(),
                                              [&] { return env_.pasteboard->read(maxItemBytes); });
    if (decision.skip) {
        countIgnored(*decision.skip);
        return;
    }
    if (decision.ingest) ingest(std::move(*decision.ingest), ClipboardOrigin::copy, source, std::move(change.types));
}

void ClipboardModel::countIgnored(ClipboardSkipReason reason) {
    ++ignoredCounts_[std::string(countedText(reason))];
}

// MARK: recording

void ClipboardModel::recordCapture(ClipboardIngest payload, ClipboardOrigin origin) {
    if (!active_ || !settings_.recordingEnabled) return;
    ingest(std::move(payload), origin, std::nullopt, {});
}

void ClipboardModel::ingest(ClipboardIngest payload, ClipboardOrigin origin,
                            const std::optional<ClipboardSource>& source, std::vector<std::string> types) {
    if (!active_) return;
    if (const auto reason = ClipboardRecorder::admit(payload, history_.policy, imagesMayBeKept())) {
        countIgnored(*reason);
        return;
    }
    std::optional<ClipboardContent> content;
    switch (payload.kind) {
        case ClipboardIngest::Kind::text:
            content = ClipboardContent::text(std::move(payload.text));
            break;
        case ClipboardIngest::Kind::files: {
            // The stored history is JSON: only absolute UTF-8 paths.
            auto paths = PasteboardReadRules::usableFilePaths(payload.paths);
            if (paths.empty()) {
                countIgnored(ClipboardSkipReason::noSupportedContent);
                return;
            }
            content = ClipboardContent::files(std::move(paths));
            break;
        }
        case ClipboardIngest::Kind::image:
            // Decoding, the thumbnail and the files happen on the queue; the entry comes back here.
            if (!store_ && keyPhase_ == KeyPhase::idle) requestKey();
            io_->async([side = queueSide_, main = env_.main, self = QPointer<ClipboardModel>(this),
                        image = std::move(payload.image), maxItemBytes = history_.policy.maxItemBytes, origin, source,
                        types = std::move(types)]() mutable {
                ImageResult result = prepareImage(side->store, std::move(image), maxItemBytes);
                result.origin = origin;
                result.source = source;
                result.types = std::move(types);
                main->post([self, result = std::move(result)]() mutable {
                    if (self) self->finishImage(std::move(result));
                });
            });
            return;
    }
    ClipboardCandidate candidate{
        *content,         now(), source ? source->applicationID : std::nullopt, source ? source->name : std::nullopt,
        std::move(types), origin};
    const ClipboardAddResult result = history_.add(candidate);
    if (result.kind == ClipboardAddResult::Kind::ignored) {
        if (result.reason) countIgnored(skipReason(*result.reason));
        if (result.reason && skipReason(*result.reason) == ClipboardSkipReason::tooLarge) {
            if (const auto* text = content->asText()) {
                log("texto grande demais: " +
                    text::formatInteger(static_cast<std::int64_t>(text::graphemeCount(*text))) +
                    " caracteres (limite " + text::formatInteger(history_.policy.maxTextCharacters) + ")");
            }
        }
        return;
    }
    ++capturedCount_;
    log(ClipboardRecorder::recordedLogLine(*content, origin));
    if (result.item) enrichVideoIfNeeded(*result.item);
    publishItems();
    // The first entry to keep is what asks the keyring, when no history file did.
    if (!store_ && keyPhase_ == KeyPhase::idle) requestKey();
    scheduleSave(false);
}

bool ClipboardModel::imagesMayBeKept() const {
    // An image is kept only encrypted: while the key is still to come, its job
    // waits behind the key's on the queue and finds the store there (or not).
    return store_ || keyPhase_ == KeyPhase::checking || keyPhase_ == KeyPhase::idle || keyPhase_ == KeyPhase::asking;
}

void ClipboardModel::finishImage(ImageResult result) {
    if (!active_) return;
    if (result.skip) {
        countIgnored(*result.skip);
        if (!result.skipLog.empty()) log(result.skipLog);
        return;
    }
    ClipboardContent content =
        ClipboardContent::image(ClipboardRecorder::imageDescriptor(result.png, result.pixelSize, result.hasThumbnail));
    ClipboardCandidate candidate{content,
                                 now(),
                                 result.source ? result.source->applicationID : std::nullopt,
                                 result.source ? result.source->name : std::nullopt,
                                 std::move(result.types),
                                 result.origin};
    const ClipboardAddResult added = history_.add(candidate);
    if (added.kind == ClipboardAddResult::Kind::ignored) {
        if (added.reason) countIgnored(skipReason(*added.reason));
        return;
    }
    ++capturedCount_;
    const auto* image = content.asImage();
    if (image->thumbnailFileName && !result.thumbnail.isNull()) {
        cacheThumbnail(*image->thumbnailFileName, std::move(result.thumbnail));
    }
    log(ClipboardRecorder::recordedLogLine(content, result.origin));
    publishItems();
    scheduleSave(false);
}

void ClipboardModel::cacheThumbnail(const std::string& name, QImage image) {
    if (thumbCache_.size() > ClipboardRecorder::thumbnailCacheLimit) thumbCache_.clear();
    thumbCache_[name] = std::move(image);
}

QImage ClipboardModel::thumbnail(const ClipboardItem& item) {
    const auto name = ClipboardRecorder::thumbnailName(item);
    if (!name) return {};
    if (const auto cached = thumbCache_.find(*name); cached != thumbCache_.end()) return cached->second;
    if (!store_) return {};
    std::optional<Bytes> bytes;
    io_->sync([&, store = store_] { bytes = store->readBlob(*name); });
    if (!bytes) return {};
    QImage image = ImageTools::decode(*bytes);
    if (image.isNull()) return {};
    cacheThumbnail(*name, image);
    return image;
}

// MARK: video entries

void ClipboardModel::enrichVideoIfNeeded(const ClipboardItem& item) {
    if (!store_) return;
    const auto path = ClipboardVideoDetector::pathToEnrich(item, env_.isMovieExtension);
    if (!path || !env_.fileExists(*path)) return;
    const std::int64_t limit = ClipboardVideoLimits::sourceLimitBytes(settings_.videoLimitGB);
    video_->async([read = env_.readVideo, main = env_.main, self = QPointer<ClipboardModel>(this), id = item.id,
                   path = *path, limit] {
        VideoThumbnailOutput output = read ? read(path, limit) : sizeOnly(path);
        main->post([self, id, path, output = std::move(output)] {
            if (self) self->finishVideo(id, path, output);
        });
    });
}

void ClipboardModel::finishVideo(const UUID& id, const std::string& path, const VideoThumbnailOutput& output) {
    if (!active_ || !store_) return;
    std::optional<std::string> thumbnailName;
    if (output.thumbnail && ClipboardVideoLimits::thumbnailFits(static_cast<std::int64_t>(output.thumbnail->size()))) {
        const std::string name = ClipboardVideoThumbnail::blobName(path, output.byteCount, output.modified);
        if (QImage image = ImageTools::decode(*output.thumbnail); !image.isNull()) cacheThumbnail(name, image);
        io_->async([store = store_, name, bytes = *output.thumbnail] { store->writeBlob(bytes, name); });
        thumbnailName = name;
    }
    const auto record =
        ClipboardVideoThumbnail::record(path, output.byteCount, output.durationSeconds, std::move(thumbnailName));
    if (history_.setVideoInfo(id, record)) {
        publishItems();
        scheduleSave(false);
    }
}

ClipboardFilesState ClipboardModel::filesState(const std::vector<std::string>& paths) {
    return existenceCache_.state(paths, now(), env_.fileExists);
}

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

// MARK: copy-back and paste

bool ClipboardModel::copyBack(const ClipboardItem& chosen) {
    // A copy: `chosen` may be an element of items(), which this call replaces.
    const ClipboardItem item = chosen;
    std::int64_t changeCount = 0;
    switch (item.content.kind()) {
        case ClipboardContent::Kind::text:
            changeCount = env_.pasteboard->writeText(*item.content.asText());
            break;
        case ClipboardContent::Kind::image: {
            const auto* image = item.content.asImage();
            if (!image->storedFileName || !store_) return false;
            std::optional<Bytes> bytes;
            io_->sync([&, store = store_] { bytes = store->readBlob(*image->storedFileName); });
            if (!bytes) {
                const auto banner = ClipboardBanners::imageNotOnDisk();
                showBanner(banner.text, banner.seconds);
                return false;
            }
            changeCount = env_.pasteboard->writePNG(*bytes).changeCount;
            break;
        }
        case ClipboardContent::Kind::files: {
            const auto& paths = *item.content.asFiles();
            if (filesState(paths).allMissing()) {
                const auto banner = ClipboardBanners::fileNotFound();
                showBanner(banner.text, banner.seconds);
                return false;
            }
            changeCount = env_.pasteboard->writeFiles(paths).changeCount;
            break;
        }
    }
    // Our own write: the next look sees no change at all.
    selfGuard_.mark(changeCount);
    lastChangeCount_ = changeCount;
    history_.touch(item.id, now());
    publishItems();
    scheduleSave(false);
    flashCopied(item.id);
    return true;
}

void ClipboardModel::use(const ClipboardItem& chosen, bool forcePaste) {
    const ClipboardItem item = chosen;
    if (!copyBack(item)) return;
    const auto action = PastePlan::forUse(forcePaste, settings_.pasteOnClick, mayPostKeys());
    if (!action) return;
    if (requestCollapse) requestCollapse(std::string(PastePlan::collapseReasonPaste));
    perform(*action, PastePlan::simulatePasteDelay, false, item.content.kind());
}

void ClipboardModel::flashCopied(const UUID& id) {
    const std::int64_t token = copyFlash_.begin(id, now());
    emit copyFlashChanged();
    env_.scheduler->after(copyFlashSeconds, [self = QPointer<ClipboardModel>(this), token] {
        if (self && self->copyFlash_.expire(token)) emit self->copyFlashChanged();
    });
}

bool ClipboardModel::isFlashingCopied(const UUID& id) const {
    return copyFlash_.isActive(id, now());
}

void ClipboardModel::pastePlainTextFromCurrentPasteboard() {
    if (!active_) return;
    std::optional<std::string> copied = env_.pasteboard->text();
    std::vector<std::string> paths;
    if (!copied || text::isBlank(*copied)) {
        const auto read = env_.pasteboard->read(plainTextReadLimit);
        if (read.content && read.content->kind == ClipboardIngest::Kind::files) paths = read.content->paths;
    }
    const auto plain = PlainTextExtractor::fromClipboard(copied, paths);
    const bool trusted = mayPostKeys();
    PasteAction action = PastePlan::plan(plain.has_value(), trusted);
    if (plain) {
        const std::int64_t changeCount = env_.pasteboard->writeText(PlainTextExtractor::normalize(*plain));
        selfGuard_.mark(changeCount);
        lastChangeCount_ = changeCount;
    }
    if (requestCollapse) requestCollapse(std::string(PastePlan::collapseReasonPlainText));
    perform(action, PastePlan::simulatePasteDelay, true, ClipboardContent::Kind::text);
}

void ClipboardModel::perform(PasteAction action, double delay, bool waitForModifiers, ClipboardContent::Kind kind) {
    if (action != PasteAction::writeThenSimulatePaste) {
        if (requestOpenTab) requestOpenTab();
        if (const auto banner = PastePlan::message(action, kind)) showBanner(banner->text, banner->seconds);
        return;
    }
    env_.scheduler->after(delay, [self = QPointer<ClipboardModel>(this), waitForModifiers] {
        if (!self) return;
        auto paste = [self] {
            if (!self) return;
            if (!self->env_.paster || !self->env_.paster->postPasteKeys()) {
                const auto banner = ClipboardBanners::pasteKeysFailed();
                self->showBanner(banner.text, banner.seconds);
            }
        };
        if (waitForModifiers && self->env_.paster) {
            PlainTextPaster::whenModifiersReleased(*self->env_.paster, *self->env_.scheduler,
                                                   PastePlan::modifierReleaseMaxWait, std::move(paste));
        } else {
            paste();
        }
    });
}

// MARK: banner and diagnostics

// MARK: drag-out

std::unique_ptr<QMimeData> ClipboardModel::dragData(const ClipboardItem& item) {
    const std::string key = ClipboardDrag::cacheKey(item.id, item.content.fingerprint());
    std::optional<std::filesystem::path> file = dragFiles_.cachedPath(key);
    std::optional<Bytes> raw;
    std::optional<Bytes> png;
    std::optional<Bytes> prefix;
    std::vector<std::string> existing;
    if (const auto* image = item.content.asImage()) {
        if (!image->storedFileName || !store_) return std::make_unique<QMimeData>();
        io_->sync([&, store = store_, name = *image->storedFileName] {
            raw = store->readBlob(name);
            if (!raw || raw->empty()) {
                raw.reset();
                return;
            }
            // A known format's PNG rendition waits until a drop target asks for it;
            // bytes in no known format must decode now, or there is nothing to offer.
            const auto format = ClipboardDrag::sniff(*raw);
            if (format == ClipboardDragImageFormat::png) {
                png = raw;
            } else if (!format) {
                png = ImageTools::pngData(*raw);
            }
        });
        if (raw)
            prefix =
                Bytes(raw->begin(), raw->begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(16, raw->size())));
    } else if (const auto* paths = item.content.asFiles()) {
        existing = filesState(*paths).existing;
    }
    const auto plan = ClipboardDrag::plan(item.content, existing, prefix, item.lastCopiedAt, env_.timeZoneID);
    if (!plan) return std::make_unique<QMimeData>();
    // Bytes in no known format that do not decode either: nothing to offer.
    if (plan->kind == ClipboardDragPlan::Kind::image && !png && !ClipboardDrag::sniff(*prefix)) {
        return std::make_unique<QMimeData>();
    }
    if (!file && ClipboardDrag::needsTempFile(*plan) && !dragFiles_.root().empty()) {
        std::optional<Bytes> bytes;
        if (plan->kind == ClipboardDragPlan::Kind::text) {
            bytes = Bytes(plan->text.begin(), plan->text.end());
        } else {
            bytes = ClipboardDrag::tempFileTakesRawBytes(*plan, *prefix) ? raw : png;
        }
        if (!bytes && raw && !png) {
            png = ImageTools::pngData(*raw);
            bytes = png;
        }
        if (bytes) {
            io_->sync([&, root = dragFiles_.root(), now = now(), name = plan->fileName] {
                ClipboardDragFiles::cleanup(root, now);
                file = ClipboardDragFiles::writeTemp(root, *bytes, name);
            });
            if (file) dragFiles_.remember(key, *file);
        }
    }
    std::function<std::optional<Bytes>()> pngLater;
    if (raw && !png) pngLater = [raw] { return ImageTools::pngData(*raw); };
    return ClipboardDragProvider::make(*plan, file, raw, png, std::move(pngLater)).data;
}

void ClipboardModel::removeDragFiles() {
    dragFiles_.forgetAll();
    if (dragFiles_.root().empty()) return;
    io_->sync([root = dragFiles_.root()] { ClipboardDragFiles::removeAll(root); });
}

// MARK: colour picker

void ClipboardModel::pickColor() {
    if (pickingColor_ || pickScheduled_) return;
    if (requestCollapse) requestCollapse("conta-gotas");
    pickScheduled_ = true;
    // The panel closes first, so the picker sees what lies under it.
    env_.scheduler->after(0.357, [self = QPointer<ClipboardModel>(this)] {
        if (!self) return;
        self->pickScheduled_ = false;
        if (self->pickingColor_) return;
        if (!self->env_.colorPicker) {
            self->finishColorSample(std::nullopt);
            return;
        }
        self->pickingColor_ = true;
        self->env_.colorPicker->pick([self](std::optional<ColorComponents> color) {
            if (self) self->finishColorSample(color);
        });
    });
}

void ClipboardModel::finishColorSample(const std::optional<ColorComponents>& color) {
    pickingColor_ = false;
    if (!color) {
        log("conta-gotas: cancelado");
        return;
    }
    const std::string code = ColorHex::hex(color->red, color->green, color->blue);
    // Not marked as Kelo's own write: the code is recorded like any copy.
    env_.pasteboard->writeText(code);
    log("conta-gotas: cor copiada");
    if (env_.showColorSample) env_.showColorSample(code, *ColorHex::parse(code));
}

void ClipboardModel::showBanner(const std::string& text, double seconds) {
    banner_ = text;
    const unsigned long long token = ++bannerToken_;
    emit bannerChanged();
    env_.scheduler->after(seconds, [self = QPointer<ClipboardModel>(this), token] {
        if (!self || token != self->bannerToken_) return;
        self->banner_.reset();
        emit self->bannerChanged();
    });
}

ScreenshotWatcher& ClipboardModel::capture() {
    if (!capture_) {
        ScreenshotWatcher::Environment environment = env_.capture;
        if (!environment.scheduler) environment.scheduler = env_.scheduler;
        if (!environment.pasteboard) environment.pasteboard = env_.pasteboard;
        if (!environment.log) environment.log = env_.log;
        if (!environment.now) environment.now = env_.now;
        if (environment.timeZoneID.empty()) environment.timeZoneID = env_.timeZoneID;
        capture_ = std::make_unique<ScreenshotWatcher>(*this, defaults_, std::move(environment));
    }
    return *capture_;
}

std::string ClipboardModel::diagnosticSummary() {
    std::optional<std::pair<Date, std::int64_t>> lastRemoval;
    if (const auto at = defaults_.date(ClipboardSettings::lastPurgeAtKey)) {
        lastRemoval = std::make_pair(*at, defaults_.integer(ClipboardSettings::lastPurgeCountKey));
    }
    ClipboardSummaryInput input;
    input.isActive = active_;
    input.recordingEnabled = settings_.recordingEnabled;
    input.paused = settings_.paused;
    input.monitorRunning = monitoring_;
    input.retentionLine = ClipboardRetentionDiagnostics::line(
        ClipboardRetentionChoice{settings_.retentionDays, settings_.retentionIsDefault}, purgedThisSession_,
        lastRemoval, purgeSkippedReason_, env_.timeZoneID);
    input.itemLimitMB = settings_.itemLimitMB;
    input.ignoredAppCount = settings_.ignoredApps.size();
    input.storage = storageStatus_;
    input.capturedCount = capturedCount_;
    input.ignoredCounts = ignoredCounts_;
    input.pasteOnClick = settings_.pasteOnClick;
    input.accessibilityGranted = mayPostKeys();
    input.captureSummary = capture().diagnosticSummary();
    input.lastStorageError = lastStorageError_;
    return ClipboardSummary::line(input, items_);
}

}  // namespace kelo
