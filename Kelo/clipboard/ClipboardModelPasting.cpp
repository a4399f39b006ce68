// The clipboard model's ways out: copying an entry back and pasting it, the
// plain-text paste, the drag-out's offer, the colour picker, the banner, the
// screenshot watcher and the diagnostics line.
#include "core/clipboard/ClipboardBanner.hpp"
#include "core/clipboard/ClipboardDrag.hpp"
#include "core/clipboard/ClipboardRetention.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/PlainTextExtractor.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "core/text/Whitespace.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/platform/ColorPicking.hpp"
#include "Kelo/platform/Pasteboard.hpp"
#include "Kelo/platform/PlainTextPaster.hpp"

#include <algorithm>
#include <filesystem>
#include <QPointer>

namespace kelo {

namespace {

// How long an entry shows as just copied. flashCopied schedules the expiry after this many seconds
// and passes the token from begin, so an older timer cannot end a newer flash of the same entry.
constexpr double copyFlashSeconds = 1.0;
// A plain-text paste reads at most this much of the clipboard's files.
constexpr std::int64_t plainTextReadLimit = 1000000;

}  // namespace

// MARK: copy-back and paste

bool ClipboardModel::copyBack(const ClipboardItem& chosen) {
    // A copy: `chosen` may be an element of items(), which this call replaces.
    const ClipboardItem item = chosen;
    // Each case below either sets this from the pasteboard write or returns false first. A failed
    // copy therefore never marks the self-guard, touches the entry or saves.
    std::int64_t changeCount = 0;
    switch (item.content.kind()) {
        case ClipboardContent::Kind::text:
            changeCount = env_.pasteboard->writeText(*item.content.asText());
            break;
        case ClipboardContent::Kind::image: {
            const auto* image = item.content.asImage();
            // An image entry can only be copied back from its stored blob. With no blob name, or
            // no store yet because the key has not arrived, it fails without a banner.
            if (!image->storedFileName || !store_) return false;
            std::optional<Bytes> bytes;
            // The read runs on the file queue and this thread waits for it. The lambda holds its
            // own shared_ptr to the store.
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
            // Only an entry whose paths are all gone is refused. If some paths still exist, the
            // full list is written to the pasteboard.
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
    // Only after the write succeeds, touch moves the entry's last-copied time to now. The list is
    // then published and saved, and the entry flashes.
    history_.touch(item.id, now());
    publishItems();
    scheduleSave(false);
    flashCopied(item.id);
    return true;
}

void ClipboardModel::use(const ClipboardItem& chosen, bool forcePaste) {
    const ClipboardItem item = chosen;
    // A failed copy-back ends here, before any collapse or paste is planned.
    if (!copyBack(item)) return;
    // The plan weighs an explicit paste request, the paste-on-click setting and whether keys may
    // be posted. No action means the entry is only copied.
    const auto action = PastePlan::forUse(forcePaste, settings_.pasteOnClick, mayPostKeys());
    if (!action) return;
    if (requestCollapse) requestCollapse(std::string(PastePlan::collapseReasonPaste));
    perform(*action, PastePlan::simulatePasteDelay, false, item.content.kind());
}

void ClipboardModel::flashCopied(const UUID& id) {
    // begin returns a token for this flash. The scheduled expire(token) emits a change only when
    // it reports that the flash actually ended.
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
    // The pasteboard's files are read only when it holds no text, or only blank text. The read is
    // bounded by plainTextReadLimit.
    if (!copied || text::isBlank(*copied)) {
        const auto read = env_.pasteboard->read(plainTextReadLimit);
        if (read.content && read.content->kind == ClipboardIngest::Kind::files) paths = read.content->paths;
    }
    const auto plain = PlainTextExtractor::fromClipboard(copied, paths);
    const bool trusted = mayPostKeys();
    // A plan is made even when no plain text was found. perform then shows the plan's message
    // instead of pasting.
    PasteAction action = PastePlan::plan(plain.has_value(), trusted);
    if (plain) {
        // The normalized text replaces the pasteboard contents. Marking its change count keeps the
        // monitor from recording it as a new copy.
        const std::int64_t changeCount = env_.pasteboard->writeText(PlainTextExtractor::normalize(*plain));
        selfGuard_.mark(changeCount);
        lastChangeCount_ = changeCount;
    }
    if (requestCollapse) requestCollapse(std::string(PastePlan::collapseReasonPlainText));
    perform(action, PastePlan::simulatePasteDelay, true, ClipboardContent::Kind::text);
}

void ClipboardModel::perform(PasteAction action, double delay, bool waitForModifiers, ClipboardContent::Kind kind) {
    // Every action other than a write followed by a simulated paste opens the tab and shows that
    // action's message, if it has one.
    if (action != PasteAction::writeThenSimulatePaste) {
        if (requestOpenTab) requestOpenTab();
        if (const auto banner = PastePlan::message(action, kind)) showBanner(banner->text, banner->seconds);
        return;
    }
    // The model may be gone when the timer fires or when the modifiers are released, so both the
    // timer and the inner paste check the QPointer.
    env_.scheduler->after(delay, [self = QPointer<ClipboardModel>(this), waitForModifiers] {
        if (!self) return;
        auto paste = [self] {
            if (!self) return;
            if (!self->env_.paster || !self->env_.paster->postPasteKeys()) {
                const auto banner = ClipboardBanners::pasteKeysFailed();
                self->showBanner(banner.text, banner.seconds);
            }
        };
        // Only the plain-text paste asks to wait, bounded by modifierReleaseMaxWait. Without a
        // paster, paste() runs at once and shows the failure banner.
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
    // The key combines the entry id with its content fingerprint. A repeated drag of unchanged
    // content reuses the temp file already written.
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
        // The plan receives at most the first 16 bytes, enough to recognise the format, rather
        // than the whole blob.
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
    // A temp file is written only when none is cached for this key, the plan needs one and a
    // drag-file root is set.
    if (!file && ClipboardDrag::needsTempFile(*plan) && !dragFiles_.root().empty()) {
        std::optional<Bytes> bytes;
        if (plan->kind == ClipboardDragPlan::Kind::text) {
            bytes = Bytes(plan->text.begin(), plan->text.end());
        } else {
            // The plan's format decides whether the file holds the original bytes or the PNG
            // rendition.
            bytes = ClipboardDrag::tempFileTakesRawBytes(*plan, *prefix) ? raw : png;
        }
        // If the PNG rendition was chosen but deferred because the raw bytes are in a known
        // format, it is converted now so the file can be written.
        if (!bytes && raw && !png) {
            png = ImageTools::pngData(*raw);
            bytes = png;
        }
        if (bytes) {
            // The cleanup and the write run on the file queue, and this thread waits for them. The
            // path is cached only when the write returned one.
            io_->sync([&, root = dragFiles_.root(), now = now(), name = plan->fileName] {
                ClipboardDragFiles::cleanup(root, now);
                file = ClipboardDragFiles::writeTemp(root, *bytes, name);
            });
            if (file) dragFiles_.remember(key, *file);
        }
    }
    // The conversion is deferred only when raw bytes exist and no PNG is ready. The closure holds
    // its own copy of raw, so it can run after this call returns.
    std::function<std::optional<Bytes>()> pngLater;
    if (raw && !png) pngLater = [raw] { return ImageTools::pngData(*raw); };
    return ClipboardDragProvider::make(*plan, file, raw, png, std::move(pngLater)).data;
}

void ClipboardModel::removeDragFiles() {
    // The cache is emptied even when there is no root. Removing files on disk is synchronous on
    // the file queue.
    dragFiles_.forgetAll();
    if (dragFiles_.root().empty()) return;
    io_->sync([root = dragFiles_.root()] { ClipboardDragFiles::removeAll(root); });
}

// MARK: colour picker

void ClipboardModel::pickColor() {
    // pickScheduled_ covers the wait before the picker opens, and pickingColor_ covers the open
    // picker. A second call during either is ignored.
    if (pickingColor_ || pickScheduled_) return;
    if (requestCollapse) requestCollapse("conta-gotas");
    pickScheduled_ = true;
    // The panel closes first, so the picker sees what lies under it.
    env_.scheduler->after(0.357, [self = QPointer<ClipboardModel>(this)] {
        if (!self) return;
        self->pickScheduled_ = false;
        // This is checked again because a pick may have started while the timer was pending.
        if (self->pickingColor_) return;
        if (!self->env_.colorPicker) {
            // Without a picker the request ends as a cancel, so it is logged as cancelled.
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
    // The hex code is written to the pasteboard and then parsed back to give the sample its
    // components. The dereference relies on hex output always parsing.
    const std::string code = ColorHex::hex(color->red, color->green, color->blue);
    // Not marked as Kelo's own write: the code is recorded like any copy.
    env_.pasteboard->writeText(code);
    log("conta-gotas: cor copiada");
    if (env_.showColorSample) env_.showColorSample(code, *ColorHex::parse(code));
}

void ClipboardModel::showBanner(const std::string& text, double seconds) {
    banner_ = text;
    // Each banner takes a new token. Example: banner A gets token 1 for 3 s, and banner B arrives
    // one second later with token 2. A's timer then finds 1 ≠ 2 and leaves B showing until B's own
    // timer clears it.
    const unsigned long long token = ++bannerToken_;
    emit bannerChanged();
    env_.scheduler->after(seconds, [self = QPointer<ClipboardModel>(this), token] {
        if (!self || token != self->bannerToken_) return;
        self->banner_.reset();
        emit self->bannerChanged();
    });
}

ScreenshotWatcher& ClipboardModel::capture() {
    // The watcher is built once, on first use. Any field its own environment leaves empty falls
    // back to the model's scheduler, pasteboard, log, clock or time zone.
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
    // A last removal is reported only when a purge date is stored. Its count is read from the
    // companion key.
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
    // Calling capture() here builds the screenshot watcher if nothing has used it yet.
    input.captureSummary = capture().diagnosticSummary();
    input.lastStorageError = lastStorageError_;
    return ClipboardSummary::line(input, items_);
}

}  // namespace kelo
