/*
 * Runs the clipboard history while the module is active. It watches the Pasteboard, lets
 * ClipboardRecorder decide what to keep, and adds entries to history_. Slow work goes to two
 * serial queues: io_ for image preparation, blobs and drag files, and video_ for reading video
 * files. Queue jobs hold the model through a QPointer and post their results back through
 * env_.main. There the finish methods recheck active_ and store_ before touching the history.
 * activate starts recording. deactivate flushes, drops the history and both store references, and
 * bumps purgeToken_. items_ is a copy of history_.items, republished with itemsChanged after each
 * change.
 */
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

using clipboard_model::category;

// This is the default for env_.fileExists. stat follows links, so a link counts as present when
// its target exists.
bool fileExistsOnDisk(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The file's size and modification time, from its attributes (a FIFO has size 0).
VideoThumbnailOutput sizeOnly(const std::string& path) {
    // Fields keep their defaults when stat fails; the seconds and nanoseconds of st_mtim are
    // summed into a Date.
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

// dragFiles_ receives env_.now before the fallback below, and ClipboardDragFiles applies its own
// currentDate fallback when that clock is empty.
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
    // The scheduler, the main executor and the pasteboard are required; the other Environment
    // fields are tested before use or given defaults here.
    assert(env_.scheduler && env_.main && env_.pasteboard);
    if (!env_.now) env_.now = currentDate;
    if (!env_.fileExists) env_.fileExists = fileExistsOnDisk;
    // The model starts inactive with the default policy; the settings reach history_ only through
    // activate.
    resetHistory();
    // The signal is connected even while inactive, because pasteboardChanged returns at once
    // unless monitoring_ is set.
    connect(env_.pasteboard, &Pasteboard::changed, this, &ClipboardModel::pasteboardChanged);
}

ClipboardModel::~ClipboardModel() {
    // Jobs still queued finish first; none touches the model (they hold it weakly).
    // A keyring call among them ends now rather than when the user answers.
    interruptKeyring();
    if (env_.keyringWatch) env_.keyringWatch->stop();
    // The queues stop after the keyring is interrupted, so a job waiting on it can finish.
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
    // Returns false when no predicate is provided.
    return env_.mayPostKeys && env_.mayPostKeys();
}

void ClipboardModel::publishItems() {
    // The whole list is copied and then announced with a single signal.
    items_ = history_.items;
    emit itemsChanged();
}

void ClipboardModel::setStorageStatus(ClipboardStorageStatus status) {
    // The signal fires only on a real change, but the banner is refreshed on every call.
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
    // Repeated activate calls do nothing until deactivate.
    if (active_) return;
    active_ = true;
    // The island shows first: the store opens on the file queue, and the
    // history it holds joins what is recorded meanwhile.
    openStore();
    // applyPolicy runs before purgeNow, so the purge sees the settings' limits rather than the
    // default policy left by resetHistory.
    applyPolicy();
    purgeNow();
    publishItems();
    startMonitorIfNeeded();
    schedulePurge();
    // Drag files of an earlier run that aged out go now.
    if (!dragFiles_.root().empty()) {
        // root and the activation time are captured by value for the sweep on the file queue.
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
    // flushSync runs before active_ goes false and before the history and store are dropped.
    flushSync();
    active_ = false;
    resetHistory();
    items_.clear();
    thumbCache_.clear();
    store_.reset();
    // The queue's own store reference is released on the queue, after the jobs already queued
    // there.
    io_->async([side = queueSide_] { side->store.reset(); });
    // The next activate starts by checking for the key again.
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
    // A delay of 0 defers the tick to a later turn; the QPointer drops the call if the model is
    // gone.
    env_.scheduler->after(0, [self = QPointer<ClipboardModel>(this)] {
        if (self) self->tick();
    });
}

void ClipboardModel::tick() {
    tickPending_ = false;
    if (!monitoring_) return;
    // poll compares the change counts and the self-write guard; anything but examine ends here.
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
    // The read is a lambda, so the pasteboard is read only when decide needs it, capped at
    // maxItemBytes.
    auto decision = ClipboardRecorder::decide(change, history_.policy, imagesMayBeKept(),
                                              [&] { return env_.pasteboard->read(maxItemBytes); });
    if (decision.skip) {
        countIgnored(*decision.skip);
        return;
    }
    if (decision.ingest) ingest(std::move(*decision.ingest), ClipboardOrigin::copy, source, std::move(change.types));
}

void ClipboardModel::countIgnored(ClipboardSkipReason reason) {
    // Counts are keyed by the reason's text; operator[] starts a new reason at zero.
    ++ignoredCounts_[std::string(countedText(reason))];
}

// MARK: recording

void ClipboardModel::recordCapture(ClipboardIngest payload, ClipboardOrigin origin) {
    // Unlike ingest, this entry point also respects the recording switch.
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
            // Every value the job needs is captured by value. side->store is the queue's store,
            // which may still be empty when no key has come.
            io_->async([side = queueSide_, main = env_.main, self = QPointer<ClipboardModel>(this),
                        image = std::move(payload.image), maxItemBytes = history_.policy.maxItemBytes, origin, source,
                        types = std::move(types)]() mutable {
                ImageResult result = prepareImage(side->store, std::move(image), maxItemBytes);
                result.origin = origin;
                result.source = source;
                result.types = std::move(types);
                // The result returns to the main thread; finishImage runs only if the model still
                // exists.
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
        // An ignored add may carry a reason, which is mapped to a skip reason for counting.
        if (result.reason) countIgnored(skipReason(*result.reason));
        // Only text that is too large gets a detailed log line, giving its grapheme count against
        // maxTextCharacters.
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
    // Only the newly added item, when add returns one, is checked for video.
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
    // A result that arrives after deactivate is dropped.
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
    // content was built as an image, so asImage is non-null here.
    if (image->thumbnailFileName && !result.thumbnail.isNull()) {
        cacheThumbnail(*image->thumbnailFileName, std::move(result.thumbnail));
    }
    log(ClipboardRecorder::recordedLogLine(content, result.origin));
    publishItems();
    scheduleSave(false);
}

void ClipboardModel::cacheThumbnail(const std::string& name, QImage image) {
    // Above the limit the whole cache is emptied rather than single entries evicted; with a limit
    // N, the (N+2)th insert clears first.
    if (thumbCache_.size() > ClipboardRecorder::thumbnailCacheLimit) thumbCache_.clear();
    thumbCache_[name] = std::move(image);
}

QImage ClipboardModel::thumbnail(const ClipboardItem& item) {
    const auto name = ClipboardRecorder::thumbnailName(item);
    if (!name) return {};
    if (const auto cached = thumbCache_.find(*name); cached != thumbCache_.end()) return cached->second;
    if (!store_) return {};
    std::optional<Bytes> bytes;
    // This blocking read waits behind every job already queued on io_; the captured shared store
    // stays alive during the read.
    io_->sync([&, store = store_] { bytes = store->readBlob(*name); });
    if (!bytes) return {};
    QImage image = ImageTools::decode(*bytes);
    // A failed decode is not cached, so it is tried again on the next call.
    if (image.isNull()) return {};
    cacheThumbnail(*name, image);
    return image;
}

// MARK: video entries

void ClipboardModel::enrichVideoIfNeeded(const ClipboardItem& item) {
    // Video details are added only while a store exists.
    if (!store_) return;
    const auto path = ClipboardVideoDetector::pathToEnrich(item, env_.isMovieExtension);
    if (!path || !env_.fileExists(*path)) return;
    // The GB setting becomes the byte limit handed to the reader.
    const std::int64_t limit = ClipboardVideoLimits::sourceLimitBytes(settings_.videoLimitGB);
    video_->async([read = env_.readVideo, main = env_.main, self = QPointer<ClipboardModel>(this), id = item.id,
                   path = *path, limit] {
        // Without a reader only the size and date are known, with no thumbnail or duration.
        VideoThumbnailOutput output = read ? read(path, limit) : sizeOnly(path);
        main->post([self, id, path, output = std::move(output)] {
            if (self) self->finishVideo(id, path, output);
        });
    });
}

void ClipboardModel::finishVideo(const UUID& id, const std::string& path, const VideoThumbnailOutput& output) {
    if (!active_ || !store_) return;
    std::optional<std::string> thumbnailName;
    // The thumbnail is kept only when its size fits. Its name comes from the path, size and date,
    // so a changed file gets a new name.
    if (output.thumbnail && ClipboardVideoLimits::thumbnailFits(static_cast<std::int64_t>(output.thumbnail->size()))) {
        const std::string name = ClipboardVideoThumbnail::blobName(path, output.byteCount, output.modified);
        if (QImage image = ImageTools::decode(*output.thumbnail); !image.isNull()) cacheThumbnail(name, image);
        // The cache is filled at once, while the blob is written later on io_.
        io_->async([store = store_, name, bytes = *output.thumbnail] { store->writeBlob(bytes, name); });
        thumbnailName = name;
    }
    const auto record =
        ClipboardVideoThumbnail::record(path, output.byteCount, output.durationSeconds, std::move(thumbnailName));
    // When setVideoInfo returns false, for instance when the entry has gone, nothing is published
    // or saved.
    if (history_.setVideoInfo(id, record)) {
        publishItems();
        scheduleSave(false);
    }
}

ClipboardFilesState ClipboardModel::filesState(const std::vector<std::string>& paths) {
    // Delegates to existenceCache_ with the current time and env_.fileExists.
    return existenceCache_.state(paths, now(), env_.fileExists);
}

}  // namespace kelo
