// The clipboard model's store and key: opened on the file queue, the keyring
// asked only when there is a history to read or an entry to keep, and asked
// again when the keyring announces an unlock. Nothing here blocks the main
// thread on the keyring.

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardBanner.hpp"
#include "core/clipboard/ClipboardRecorder.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/clipboard/ClipboardModelJobs.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/platform/KeyringUnlockWatch.hpp"

#include <filesystem>
#include <QPointer>

namespace kelo {

namespace {

using clipboard_model::category;

// A TIFF ("II*\0" or "MM\0*"), which the clipboard keeps as PNG.
bool isTIFF(const Bytes& bytes) {
    if (bytes.size() < 4) return false;
    return (bytes[0] == 'I' && bytes[1] == 'I' && bytes[2] == 42 && bytes[3] == 0) ||
           (bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0 && bytes[3] == 42);
}

}  // namespace

void ClipboardModel::interruptKeyring() {
    // Answers still on their way belong to an opening that is over.
    ++keyGeneration_;
    currentKeyGeneration_->store(keyGeneration_);
    if (env_.keyStore) env_.keyStore->interrupt();
}

void ClipboardModel::openStore() {
    store_.reset();
    setAsidePath_.clear();
    if (!env_.keyStore) {
        const std::string summary =
            ClipboardKeyError{ClipboardKeyError::Kind::unavailable, ClipboardKeyError::noServiceReason(), 0}.summary();
        keyPhase_ = KeyPhase::refused;
        setStorageStatus(ClipboardStorageStatus::memoryOnly(summary));
        log("sem chave: " + summary);
        return;
    }
    keyPhase_ = KeyPhase::checking;
    setStorageStatus(ClipboardStorageStatus::encrypted());
    const unsigned long long generation = ++keyGeneration_;
    currentKeyGeneration_->store(generation);
    env_.keyStore->resume();
    requestKeyOnQueue(false);
}

void ClipboardModel::requestKey() {
    if (!active_ || store_ || !env_.keyStore) return;
    requestKeyOnQueue(true);
}

// `always`: ask the keyring even when no history file exists (an entry is to be kept).
void ClipboardModel::requestKeyOnQueue(bool always) {
    const unsigned long long generation = keyGeneration_;
    if (always) {
        keyPhase_ = KeyPhase::asking;
        refreshStorageBanner();
    }
    io_->async([keyStore = env_.keyStore, directory = env_.directory, log = env_.log, now = env_.now, side = queueSide_,
                current = currentKeyGeneration_, main = env_.main, self = QPointer<ClipboardModel>(this), generation,
                always] {
        const auto answer = [&](OpenResult result) {
            main->post([self, generation, result = std::move(result)]() mutable {
                if (self) self->finishOpen(generation, std::move(result));
            });
        };
        // A later switch-off or quit made this job pointless: no prompt for it.
        if (current->load() != generation) return;
        OpenResult result;
        std::error_code ignored;
        if (!always && !std::filesystem::exists(directory / ClipboardStore::historyFileName, ignored)) {
            answer(std::move(result));
            return;
        }
        if (!always) {
            main->post([self, generation] {
                if (self && generation == self->keyGeneration_ && self->keyPhase_ == KeyPhase::checking) {
                    self->keyPhase_ = KeyPhase::asking;
                    self->refreshStorageBanner();
                }
            });
        }
        auto key = keyStore->loadOrCreate();
        if (!key) {
            result.kind = OpenResult::Kind::keyRefused;
            result.keyError = key.error();
            answer(std::move(result));
            return;
        }
        auto store =
            std::make_shared<ClipboardStore>(directory, std::make_shared<AESGCMCipher>(key.value().bytes), log, now);
        result.load = store->loadHistory();
        if (result.load.kind == ClipboardStoreLoad::Kind::readFailed) {
            // Not read, so nothing may replace it: this run keeps its history in memory.
            result.kind = OpenResult::Kind::memoryOnly;
            result.reason = result.load.reason;
            answer(std::move(result));
            return;
        }
        if (result.load.kind == ClipboardStoreLoad::Kind::unreadable) {
            const auto setAside = store->quarantineUnreadableHistory();
            if (!setAside) {
                // The unreadable file may still be in place: nothing may be written over it.
                result.kind = OpenResult::Kind::memoryOnly;
                result.reason = "arquivo ilegível não pôde ser guardado à parte";
                result.setAsideError = setAside.error();
                answer(std::move(result));
                return;
            }
            result.setAsidePath = store->lastSetAside().string();
        }
        side->store = store;
        result.kind = OpenResult::Kind::opened;
        result.store = std::move(store);
        // The entries share their texts with the history handed over; they are
        // folded after it is on its way, so the first search finds them ready.
        std::vector<ClipboardItem> toFold;
        if (result.load.snapshot) toFold = result.load.snapshot->items;
        answer(std::move(result));
        if (toFold.empty() || current->load() != generation) return;
        ClipboardFoldCache folds;
        folds.warm(toFold);
        main->post([self, generation, folds = std::move(folds)]() mutable {
            if (self && generation == self->keyGeneration_ && self->active_) self->foldCache_.adopt(std::move(folds));
        });
    });
}

void ClipboardModel::finishOpen(unsigned long long generation, OpenResult result) {
    if (!active_ || generation != keyGeneration_) return;
    switch (result.kind) {
        case OpenResult::Kind::noHistory:
            // Nothing to read: the keyring waits for the first entry to keep.
            keyPhase_ = KeyPhase::idle;
            setStorageStatus(ClipboardStorageStatus::encrypted());
            if (!history_.items.empty()) requestKey();
            return;
        case OpenResult::Kind::keyRefused: {
            const ClipboardKeyError& error = *result.keyError;
            if (error.kind == ClipboardKeyError::Kind::unavailable &&
                error.reason == ClipboardKeyError::interruptedReason()) {
                return;
            }
            const std::string summary = error.summary();
            const bool mayUnlockLater = error.kind == ClipboardKeyError::Kind::locked ||
                                        (error.kind == ClipboardKeyError::Kind::unavailable &&
                                         error.reason == ClipboardKeyError::noDefaultCollectionReason());
            keyPhase_ = mayUnlockLater && env_.keyringWatch ? KeyPhase::waitingForUnlock : KeyPhase::refused;
            setStorageStatus(ClipboardStorageStatus::memoryOnly(summary));
            log("sem chave: " + summary);
            if (keyPhase_ == KeyPhase::waitingForUnlock) {
                env_.keyringWatch->watch([self = QPointer<ClipboardModel>(this)] {
                    if (self) self->keyringUnlocked();
                });
            }
            return;
        }
        case OpenResult::Kind::memoryOnly:
            keyPhase_ = KeyPhase::refused;
            setStorageStatus(ClipboardStorageStatus::memoryOnly(result.reason));
            if (result.load.kind == ClipboardStoreLoad::Kind::unreadable) {
                log("arquivo do histórico ilegível: " + result.load.reason);
                if (env_.log)
                    env_.log->error(category, "não consegui guardar o histórico ilegível: " + result.setAsideError);
            } else if (env_.log) {
                env_.log->error(category, "histórico não lido: " + result.reason);
            }
            return;
        case OpenResult::Kind::opened:
            break;
    }
    if (env_.keyringWatch) env_.keyringWatch->stop();
    // What was recorded while the key was on its way joins the stored history,
    // oldest first. With no stored history the entries stay as they are (the
    // same ids: rows on screen and a drag under way are left alone).
    const std::vector<ClipboardItem> meanwhile = history_.items;
    const bool joined = result.load.kind == ClipboardStoreLoad::Kind::loaded;
    std::vector<ClipboardItem> rejoined;
    if (joined) {
        history_ = result.load.snapshot->makeHistory();
        applyPolicy();
        for (auto item = meanwhile.rbegin(); item != meanwhile.rend(); ++item) {
            const auto added = history_.add(ClipboardCandidate{
                item->content, item->lastCopiedAt, item->sourceBundleID, item->sourceAppName, {}, item->origin});
            if (added.item) rejoined.push_back(*added.item);
        }
    } else {
        applyPolicy();
        rejoined = meanwhile;
    }
    store_ = std::move(result.store);
    keyPhase_ = KeyPhase::ready;
    // A video among them is read now that its thumbnail can be kept.
    for (const ClipboardItem& item : rejoined) enrichVideoIfNeeded(item);
    if (result.load.kind == ClipboardStoreLoad::Kind::unreadable) {
        setAsidePath_ = result.setAsidePath;
        log("arquivo do histórico ilegível: " + result.load.reason);
        setStorageStatus(ClipboardStorageStatus::recoveredFromUnreadable(result.load.reason));
    } else {
        setStorageStatus(ClipboardStorageStatus::encrypted());
    }
    purgeNow();
    if (joined) publishItems();
    if (!meanwhile.empty()) scheduleSave(false);
}

void ClipboardModel::keyringUnlocked() {
    if (!active_ || keyPhase_ != KeyPhase::waitingForUnlock) return;
    if (env_.keyringWatch) env_.keyringWatch->stop();
    log("chaveiro desbloqueado: pedindo a chave de novo");
    requestKeyOnQueue(true);
}

void ClipboardModel::refreshStorageBanner() {
    auto banner = ClipboardBanners::storage(storageStatus_, keyPhase_ == KeyPhase::asking, setAsidePath_);
    if (banner == storageBanner_) return;
    storageBanner_ = std::move(banner);
    emit storageBannerChanged();
}

ClipboardModel::ImageResult ClipboardModel::prepareImage(const std::shared_ptr<ClipboardStore>& store, Bytes image,
                                                         std::int64_t maxItemBytes) {
    ImageResult result;
    if (!store) {
        result.skip = ClipboardSkipReason::imageWithoutSecureStorage;
        return result;
    }
    // The header first: past the bound nothing is decoded.
    if (const auto size = ImageTools::pixelSize(image);
        size && !ImageTools::fitsPixelBound(size->first, size->second)) {
        result.skip = ClipboardSkipReason::tooLarge;
        result.skipLog = "imagem grande demais: " + ImageTools::describeRefusedSize(size->first, size->second);
        return result;
    }
    if (isTIFF(image)) {
        // A TIFF is kept as PNG, held to the item limit as converted.
        auto png = ImageTools::pngData(image);
        if (!png) {
            result.skip = ClipboardSkipReason::noSupportedContent;
            return result;
        }
        image = std::move(*png);
    }
    if (static_cast<std::int64_t>(image.size()) > maxItemBytes) {
        result.skip = ClipboardSkipReason::tooLarge;
        return result;
    }
    result.pixelSize = ImageTools::pixelSize(image);
    std::optional<Bytes> thumbnail = ImageTools::thumbnailPNG(image, ClipboardRecorder::thumbnailMaxPixel);
    if (thumbnail) result.thumbnail = ImageTools::decode(*thumbnail);
    result.hasThumbnail = thumbnail.has_value() && !result.thumbnail.isNull();
    const ImageDescriptor descriptor = ClipboardRecorder::imageDescriptor(image, result.pixelSize, result.hasThumbnail);
    // Blobs are named by their content and written once; every error is left without a trace.
    store->writeBlob(image, *descriptor.storedFileName);
    if (descriptor.thumbnailFileName && thumbnail) store->writeBlob(*thumbnail, *descriptor.thumbnailFileName);
    result.png = std::move(image);
    return result;
}

}  // namespace kelo
