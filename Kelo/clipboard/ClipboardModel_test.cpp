/*
 * Tests ClipboardModel through the fixture's fake pasteboard, scheduler, main-thread queue, key
 * store and log. The cases cover keyring lookups and delays, the skip rules in order, captures and
 * video files, and what reaches disk through onDisk(). Most tests follow the same order: start(),
 * feed a clipboard change, drive scheduler_.runDue() or advance(), then settle() or
 * main_.runPending(), and only then check items, ignored counts, log lines and the stored history.
 * GatedKeyStore wraps the in-memory key store and holds each lookup or store until the test opens
 * it or the model interrupts it, so the model can be observed while a keyring call is outstanding.
 */
#include "Kelo/clipboard/ClipboardModel.hpp"

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"
#include "core/clipboard/ClipboardVideo.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/clipboard/testing/ClipboardModelTestSupport.hpp"
#include "Kelo/clipboard/VideoThumbnailer.hpp"

#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <QImage>
#include <QProcess>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelo {
namespace {

using kelo::testing::at;
using kelo::testing::kMarch2025;

// A keyring whose every answer waits for the test to let it through, as one
// waits while its prompt is open, or until the call is interrupted.
class GatedKeyStore final : public ClipboardKeyStore {
public:
    // The inner store is shared with the fixture's keys_, so keys written before the model was
    // rebuilt are what the gate hands out once opened.
    explicit GatedKeyStore(std::shared_ptr<MemoryClipboardKeyStore> inner) : inner_(std::move(inner)) {}

    // Blocks in pass(). Once opened it defers to the inner store; when interrupted it answers
    // unavailable with the interrupted reason and never reaches the inner store.
    ClipboardKeyLookup lookupKey() override {
        if (!pass()) return ClipboardKeyLookup::unavailable(ClipboardKeyError::interruptedReason());
        return inner_->lookupKey();
    }
    ClipboardKeyStoring storeKey(const Bytes& key) override {
        if (!pass()) return ClipboardKeyStoring::unavailable(ClipboardKeyError::interruptedReason());
        return inner_->storeKey(key);
    }
    // Deletion skips the gate, so it never blocks.
    void deleteKey() override { inner_->deleteKey(); }
    // Wakes every waiter; a pass() waiting then returns false unless open_ is also set, because
    // open_ is checked first.
    void interrupt() override {
        const std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }
    // Only clears the flag without notifying: later calls wait at the gate again, while calls
    // already turned away stay turned away.
    void resume() override {
        const std::lock_guard lock(mutex_);
        interrupted_ = false;
    }

    // Opening is permanent, since open_ is never cleared, so every later call passes at once.
    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until a call waits at the gate.
    void awaitCaller() {
        // The predicate is checked before sleeping, so a caller that reached the gate before this
        // call is still seen.
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ > 0; });
    }
    int interruptedCalls() const {
        const std::lock_guard lock(mutex_);
        return interruptedCalls_;
    }

private:
    // Counts itself in waiting_ and notifies before sleeping so awaitCaller() can return. If both
    // flags are set, open wins. Each refused call adds one to interruptedCalls_, which the quit
    // test expects to end at exactly 1.
    bool pass() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_ || interrupted_; });
        --waiting_;
        if (open_) return true;
        ++interruptedCalls_;
        return false;
    }

    std::shared_ptr<MemoryClipboardKeyStore> inner_;
    // mutable so the const interruptedCalls() can lock it.
    mutable std::mutex mutex_;
    // One condition variable serves both sides: callers waiting for open or interrupt, and the
    // test waiting for a caller. That is why every change uses notify_all.
    std::condition_variable changed_;
    bool open_ = false;
    bool interrupted_ = false;
    int waiting_ = 0;
    int interruptedCalls_ = 0;
};

// The keyring may show a prompt: it is asked only when there is a history to
// read or an entry to keep, never on the way to the island.
TEST_F(ClipboardModelTest, TheKeyringIsAskedOnlyForAHistoryToReadOrAnEntryToKeep) {
    start();
    // start() alone makes no lookup, yet the status already reads encrypted and no banner shows.
    EXPECT_EQ(keys_->lookups, 0);
    EXPECT_FALSE(keys_->secret);
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::encrypted());
    EXPECT_FALSE(model_->storageBanner());

    copy("o primeiro");
    // The first copy costs exactly one lookup and leaves a secret in the store.
    EXPECT_EQ(keys_->lookups, 1);
    ASSERT_TRUE(keys_->secret);
    // The write is scheduled: advancing one second lets it run, and settle() lets it finish before
    // the disk is read.
    scheduler_.advance(1.0);
    settle();
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->items.size(), 1u);

    // A history on disk is read at the next switch-on, off the main thread.
    model_->deactivate();
    // Reading the saved history back on the next activate is the second lookup, for 2 in total.
    model_->activate();
    settle();
    EXPECT_EQ(keys_->lookups, 2);
    EXPECT_EQ(texts(), std::vector<std::string>{"o primeiro"});
}

TEST_F(ClipboardModelTest, SwitchingOnNeverWaitsForTheKeyringAndKeepsWhatWasCopiedMeanwhile) {
    start();
    copy("de ontem");
    model_->flushSync();
    // Leaves one saved entry and destroys the model, so the next model starts with a history on
    // disk.
    model_.reset();

    auto gate = std::make_shared<GatedKeyStore>(keys_);
    // keyStore_ is replaced before environment() is called for the new model.
    keyStore_ = gate;
    model_ = std::make_unique<ClipboardModel>(defaults_, environment());
    model_->activate();  // returns while the keyring's prompt is open
    // Blocks until the model's keyring call sits at the gate, so the checks below see the waiting
    // state deterministically.
    gate->awaitCaller();
    // The waiting state reaches the model through the main-thread queue, so pending work is run
    // first.
    main_.runPending();
    EXPECT_TRUE(model_->isWaitingForKeyring());
    ASSERT_TRUE(model_->storageBanner());
    EXPECT_EQ(*model_->storageBanner(),
              "Aguardando o chaveiro (Secret Service): o histórico fica só na memória até ele responder.");
    EXPECT_TRUE(model_->isMonitoring());
    // A copy made while waiting is kept in memory and shown alone.
    pasteboard_.copyFromOtherProgram("de hoje", {"text/plain"});
    scheduler_.runDue();
    main_.runPending();
    EXPECT_EQ(texts(), std::vector<std::string>{"de hoje"});

    // After the gate opens, the saved entry joins behind the new one, newest first, and the
    // waiting banner goes away.
    gate->open();
    settle();
    EXPECT_FALSE(model_->isWaitingForKeyring());
    EXPECT_FALSE(model_->storageBanner());
    EXPECT_EQ(texts(), (std::vector<std::string>{"de hoje", "de ontem"}));
    // Only now is anything written, and the write holds both entries.
    scheduler_.advance(1.0);
    settle();
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->items.size(), 2u);
}

TEST_F(ClipboardModelTest, QuittingEndsAKeyringCallThatNeverAnswers) {
    start();
    copy("guardado");
    model_->flushSync();
    model_.reset();

    auto gate = std::make_shared<GatedKeyStore>(keys_);
    keyStore_ = gate;
    model_ = std::make_unique<ClipboardModel>(defaults_, environment());
    model_->activate();
    gate->awaitCaller();
    // The quit steps: the flush does not wait on the keyring, nor does the end of the queue.
    model_->interruptKeyring();
    model_->flushSync();
    model_->removeDragFiles();
    model_.reset();
    // Exactly one call was turned away: the lookup started by activate().
    EXPECT_EQ(gate->interruptedCalls(), 1);
}

TEST_F(ClipboardModelTest, ALockedKeyringKeepsTheHistoryInMemoryUntilItUnlocks) {
    start();
    copy("de ontem");
    model_->flushSync();
    model_->deactivate();

    // A locked answer makes activate() fall back to memory-only storage and start watching for an
    // unlock.
    keys_->state = MemoryClipboardKeyStore::State::locked;
    model_->activate();
    settle();
    EXPECT_EQ(model_->storageStatus(),
              ClipboardStorageStatus::memoryOnly("chaveiro (Secret Service) recusou: bloqueado"));
    ASSERT_TRUE(model_->storageBanner());
    EXPECT_EQ(*model_->storageBanner(), "Histórico SÓ na memória (chaveiro (Secret Service) recusou: bloqueado): nada "
                                        "vai para o disco e ele some quando o Kelo fechar.");
    EXPECT_TRUE(watch_->isWatching());
    copy("enquanto bloqueado");
    scheduler_.advance(1.0);
    settle();
    // The disk still holds only the entry from before the lock; the copy made while locked is not
    // written.
    EXPECT_EQ(onDisk()->items.size(), 1u);

    // The user typed the password: the keyring says so, and what was recorded meanwhile is written.
    keys_->state = MemoryClipboardKeyStore::State::open;
    // Unlocking is simulated by opening the store first and then announcing. The model then
    // rereads, merges and stops watching.
    watch_->announceUnlocked();
    settle();
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::encrypted());
    EXPECT_FALSE(model_->storageBanner());
    EXPECT_FALSE(watch_->isWatching());
    EXPECT_EQ(texts(), (std::vector<std::string>{"enquanto bloqueado", "de ontem"}));
    scheduler_.advance(1.0);
    settle();
    // The write after unlocking carries both entries.
    EXPECT_EQ(onDisk()->items.size(), 2u);

    // A keyring that is not there at all is not watched: the history stays in memory.
    model_->deactivate();
    // Unavailable differs from locked: the status is still memory-only, but nothing is watched.
    keys_->state = MemoryClipboardKeyStore::State::unavailable;
    model_->activate();
    settle();
    EXPECT_EQ(model_->storageStatus(),
              ClipboardStorageStatus::memoryOnly("chaveiro (Secret Service) recusou: sem serviço"));
    EXPECT_FALSE(watch_->isWatching());
}

TEST_F(ClipboardModelTest, WhatIsTooLargeIsRefusedWithALineThatSaysHowLarge) {
    start();
    // 200001 characters, one past the 200000 limit that the log line reports.
    copy(std::string(200001, 'a'));
    EXPECT_EQ(ignored("grande demais"), 1);
    EXPECT_TRUE(contains(log_.lines(), "texto grande demais: 200001 caracteres (limite 200000)"));

    // An image whose header declares past the pixel bound is never decoded.
    const Bytes claiming = [] {
        // A small PNG whose header claims 16000 × 16000 = 256,000,000 pixels, far past the
        // 40,000,000 limit in the log line. The assertion below confirms the header is read
        // without decoding the image.
        const QByteArray data = QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAPoAAAD6ACAIAAADOHEiJAAAADElEQVR4nGNgYGAAAAAEAAH2FzhVAAAAAElFTkSuQmCC");
        return Bytes(data.begin(), data.end());
    }();
    ASSERT_EQ(ImageTools::pixelSize(claiming), std::make_pair(std::int64_t{16000}, std::int64_t{16000}));
    offer({{"image/png", claiming}});
    // This is the second "grande demais" count, and nothing was recorded.
    EXPECT_EQ(ignored("grande demais"), 2);
    EXPECT_TRUE(contains(log_.lines(), "imagem grande demais: 16000 × 16000 pixels (limite 40000000)"));
    EXPECT_TRUE(model_->items().empty());
}

// Each rule in the order the model applies them: the first that holds is
// counted, and the content is read only once no rule before the read holds.
TEST_F(ClipboardModelTest, TheSkipOrderAsOneTable) {
    const Bytes png = picture(40, 30);
    // Each oversized case is one unit past its bound under setItemLimitMB(1): 1,000,001 for the
    // PNG and the text, and 4,000,001 for the TIFF, which by its name is allowed four times the
    // limit.
    const Bytes bigPNG(1000001, 0x89);
    // counted is the ignored-count key that must rise by one; nullptr means recorded, except for
    // the Matroska case, where nothing is counted. read says whether the pasteboard content must
    // have been read.
    const struct Case {
        const char* name;
        bool paused;
        std::optional<ClipboardSource> front;
        std::vector<std::pair<std::string, Bytes>> formats;
        std::optional<std::string> text;
        const char* counted;  // nullptr: recorded
        bool read;
    } cases[] = {
        {"pausado antes de tudo", true, std::nullopt, {{"org.nspasteboard.ConcealedType", {}}}, "x", "pausado", false},
        {"marcador",
         false,
         ClipboardSource{"org.keepassxc.KeePassXC", "KeePassXC"},
         {{"text/plain", {}}, {"org.nspasteboard.ConcealedType", {}}},
         "x",
         "tipo sensível/temporário",
         false},
        {"dica de senha do KDE",
         false,
         std::nullopt,
         {{"text/plain", {}}, {"x-kde-passwordManagerHint", bytesFromString("secret")}},
         "x",
         "tipo sensível/temporário",
         false},
        {"tipo ignorado",
         false,
         std::nullopt,
         {{"com.agilebits.onepassword", {}}},
         "x",
         "tipo sensível/temporário",
         false},
        {"app ignorado",
         false,
         ClipboardSource{"org.keepassxc.KeePassXC", "KeePassXC"},
         {{"text/plain", {}}},
         "x",
         "app ignorado",
         false},
        {"nada suportado",
         false,
         std::nullopt,
         {{"application/x-desconhecido", {}}},
         "  \n",
         "sem conteúdo suportado",
         true},
        {"texto grande demais",
         false,
         std::nullopt,
         {{"text/plain", {}}},
         std::string(1000001, 'a'),
         "grande demais",
         true},
        {"PNG grande demais", false, std::nullopt, {{"image/png", bigPNG}}, std::nullopt, "grande demais", true},
        {"TIFF acima de 4×",
         false,
         std::nullopt,
         {{"image/tiff", Bytes(4000001, 0)}},
         std::nullopt,
         "grande demais",
         true},
        {"vídeo",
         false,
         std::nullopt,
         {{"video/mp4", Bytes(10, 0)}},
         std::nullopt,
         "vídeo (dados no clipboard, não salvo)",
         true},
        {"vídeo pelo tipo pai",
         false,
         std::nullopt,
         {{"application/x-matroska", Bytes(10, 0)}},
         std::nullopt,
         nullptr,
         true},
        {"dica que não é segredo",
         false,
         std::nullopt,
         {{"text/plain", {}}, {"x-kde-passwordManagerHint", bytesFromString("public")}},
         "gravado",
         nullptr,
         true},
        {"imagem", false, std::nullopt, {{"image/png", png}}, std::nullopt, nullptr, true},
    };
    start();
    // The limit is set once for the whole table, while paused and the front application are set
    // again for every case.
    model_->setItemLimitMB(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_->setPaused(c.paused);
        front_ = c.front;
        const auto before = model_->ignoredCounts();
        const auto recorded = model_->capturedCount();
        // The read counters are reset so that anyRead reflects only this offer.
        pasteboard_.textReads = 0;
        pasteboard_.dataReads.clear();
        offer(c.formats, c.text);
        if (c.counted) {
            EXPECT_EQ(model_->capturedCount(), recorded);
            // The key may be absent before the first skip of its kind, which counts as 0.
            EXPECT_EQ(ignored(c.counted), (before.count(c.counted) ? before.at(c.counted) : 0) + 1);
        } else if (std::string(c.name) == "vídeo pelo tipo pai") {
            // Matroska is "video/x-matroska" in the type database; an unknown alias counts as nothing.
            EXPECT_EQ(model_->capturedCount(), recorded);
        } else {
            EXPECT_EQ(model_->capturedCount(), recorded + 1);
        }
        // Either a text read or any data read counts as reading. The first five cases must skip
        // before either happens.
        const bool anyRead = pasteboard_.textReads > 0 || !pasteboard_.dataReads.empty();
        EXPECT_EQ(anyRead, c.read);
    }
    // Without a key an image is never kept, while text still is.
    keys_->state = MemoryClipboardKeyStore::State::locked;
    // Switching off and on with a locked store moves the model to memory-only storage.
    model_->deactivate();
    model_->activate();
    settle();
    EXPECT_EQ(model_->storageStatus(),
              ClipboardStorageStatus::memoryOnly("chaveiro (Secret Service) recusou: bloqueado"));
    model_->setPaused(false);
    offer({{"image/png", png}});
    // An image is refused with its own reason when no key is available, while text is still
    // recorded.
    EXPECT_EQ(ignored("imagem sem armazenamento seguro"), 1);
    copy("só na memória");
    EXPECT_EQ(texts().front(), "só na memória");
}

TEST_F(ClipboardModelTest, AVideoTypeTheDatabaseDerivesFromVideoIsVideo) {
    // Types that the MIME database derives from video count as video; image and text types do not.
    EXPECT_TRUE(Pasteboard::isVideoType("video/x-matroska"));
    EXPECT_TRUE(Pasteboard::isVideoType("public.movie"));
    EXPECT_TRUE(Pasteboard::isVideoType("video/vnd.avi"));
    EXPECT_FALSE(Pasteboard::isVideoType("image/png"));
    EXPECT_FALSE(Pasteboard::isVideoType("text/plain"));
}

// The source is asked when the change comes: a quick switch to another
// application before the look cannot put a password manager's copy in.
TEST_F(ClipboardModelTest, TheSourceIsReadWhenTheChangeComes) {
    start();
    // The front application changes between the copy and the scheduled look. The source captured
    // at the change, KeePassXC, decides, so the copy is ignored.
    front_ = ClipboardSource{"org.keepassxc.KeePassXC", "KeePassXC"};
    pasteboard_.copyFromOtherProgram("s3nh4");
    front_ = ClipboardSource{"org.gnome.TextEditor", "Editor de Texto"};
    scheduler_.runDue();
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(ignored("app ignorado"), 1);

    copy("nota");
    ASSERT_EQ(model_->items().size(), 1u);
    // The later copy takes the editor as its source, both bundle id and name.
    EXPECT_EQ(model_->items()[0].sourceBundleID, "org.gnome.TextEditor");
    EXPECT_EQ(model_->items()[0].sourceAppName, "Editor de Texto");
    EXPECT_TRUE(contains(log_.lines(), "[clipboard] item gravado (texto, origem copy)"));
}

TEST_F(ClipboardModelTest, OwnWritesAreNotRecordedAndWhatWasThereAtStartIsNot) {
    pasteboard_.copyFromOtherProgram("já estava lá");
    // Recording starts off, and the content already on the pasteboard at start is never taken in.
    start(false);
    EXPECT_FALSE(model_->isMonitoring());
    copy("com a gravação desligada");
    // Switching recording on does not pick up what was copied while it was off.
    model_->setRecordingEnabled(true);
    scheduler_.runDue();
    EXPECT_TRUE(model_->items().empty());

    // A write of Kelo's own, marked as the diagnostics copy marks it, is skipped and its mark used up.
    model_->selfGuard().mark(pasteboard_.writeText("relatório"));
    scheduler_.runDue();
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(model_->selfGuard().pendingCount(), 0u);
    EXPECT_TRUE(model_->ignoredCounts().empty());

    model_->setRecordingEnabled(false);
    copy("desligado de novo");
    EXPECT_TRUE(model_->items().empty());
    EXPECT_TRUE(contains(log_.lines(), "gravação do histórico desligada"));
}

TEST_F(ClipboardModelTest, CapturesAreRecordedOnlyWhileRecording) {
    start();
    // A capture with the screenshot origin carries no source bundle.
    model_->recordCapture(ClipboardIngest::makeImage(picture(50, 40)), ClipboardOrigin::screenshot);
    settle();
    ASSERT_EQ(model_->items().size(), 1u);
    EXPECT_EQ(model_->items()[0].origin, ClipboardOrigin::screenshot);
    EXPECT_EQ(model_->items()[0].sourceBundleID, std::nullopt);
    EXPECT_TRUE(contains(log_.lines(), "item gravado (imagem, origem screenshot)"));
    model_->setPaused(true);
    // While paused, a capture is counted as "pausado" rather than recorded.
    model_->recordCapture(ClipboardIngest::makeFiles({"/tmp/Gravação de Tela.mp4"}), ClipboardOrigin::recording);
    EXPECT_EQ(ignored("pausado"), 1);
    model_->setPaused(false);
    model_->setRecordingEnabled(false);
    // With recording off, a capture is dropped and the item count stays at 1.
    model_->recordCapture(ClipboardIngest::makeFiles({"/tmp/Gravação de Tela.mp4"}), ClipboardOrigin::recording);
    EXPECT_EQ(model_->items().size(), 1u);
    // A path that is not UTF-8 never reaches the stored history.
    model_->setRecordingEnabled(true);
    // A path that is not UTF-8 adds no item, and the later flush reports no storage error.
    model_->recordCapture(ClipboardIngest::makeFiles({"/tmp/\xff.mov"}), ClipboardOrigin::recording);
    EXPECT_EQ(model_->items().size(), 1u);
    model_->flushSync();
    EXPECT_EQ(model_->lastStorageError(), std::nullopt);
}

TEST_F(ClipboardModelTest, VideoFilesGetTheirFactsAndAThumbnailNamedByPathSizeAndTime) {
    const std::string video = home_.filePath("Vídeo.mp4").toStdString();
    std::ofstream(video) << "não é um vídeo de verdade";
    const Bytes frame = picture(320, 180);
    std::vector<std::string> read;
    // The stub records each path with its limit and returns a 320×180 frame, 5 s long, 5 MiB in
    // size, modified 60 s before the fixed time.
    readVideo_ = [&](const std::string& path, std::int64_t limit) {
        read.push_back(path + " " + std::to_string(limit));
        return VideoThumbnailOutput{frame, 5.0, 5 * 1048576, at(kMarch2025 - 60)};
    };
    start();
    // Of the two files only the mp4 exists on disk, and only it is expected to be read.
    pasteboard_.copyFiles({"file:///tmp/leia-me.txt", "file://" + video});
    scheduler_.runDue();
    settle();  // the key comes with the first entry, and then the video is read
    // An empty task on the I/O queue returns once the work queued before it has run.
    model_->ioQueue().sync([] {});
    // The video queue's answer comes back through the main thread.
    for (int i = 0; i < 200 && main_.pendingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    main_.runPending();
    // The limit passed is 2147483648, that is 2^31.
    ASSERT_EQ(read, std::vector<std::string>{video + " 2147483648"});
    const auto& info = model_->items()[0].videoInfo;
    ASSERT_TRUE(info);
    EXPECT_EQ(info->fileName, "Vídeo.mp4");
    // 5 × 1048576 bytes shows as "5,0 MB" and 5.0 s as "0:05".
    EXPECT_EQ(ClipboardVideoFormat::metaText(*info), "5,0 MB · 0:05");
    // The blob name comes from path, size and modification time, so a changed file gets a new
    // name.
    const std::string name = ClipboardVideoThumbnail::blobName(video, 5 * 1048576, at(kMarch2025 - 60));
    EXPECT_EQ(info->thumbnailFileName, name);
    EXPECT_EQ(model_->thumbnail(model_->items()[0]).size(), QSize(320, 180));
    settle();
    EXPECT_TRUE(std::filesystem::exists(folder() / "blobs" / name));
    scheduler_.advance(1.0);
    settle();
    // After the scheduled write, the stored item carries the same video info.
    EXPECT_EQ(onDisk()->items[0].videoInfo, info);

    // Once known, a copy again reads nothing; switched off meanwhile, a reading is dropped.
    pasteboard_.copyFiles({"file:///tmp/leia-me.txt", "file://" + video});
    scheduler_.runDue();
    // The path is already known, so the reader was not called a second time.
    EXPECT_EQ(read.size(), 1u);
    const std::string other = home_.filePath("outro.mkv").toStdString();
    std::ofstream(other) << "x";
    pasteboard_.copyFiles({"file://" + other});
    scheduler_.runDue();
    const UUID otherID = model_->items()[0].id;
    // Switching off before the reply arrives makes the model drop that reading. The loop below
    // waits for the reply and runs it anyway.
    model_->deactivate();
    for (int i = 0; i < 200 && main_.pendingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    main_.runPending();
    model_->activate();
    settle();
    const auto again = std::find_if(model_->items().begin(), model_->items().end(),
                                    [&](const ClipboardItem& i) { return i.id == otherID; });
    ASSERT_NE(again, model_->items().end());
    // The item comes back after activation without video info.
    EXPECT_FALSE(again->videoInfo);
}

// A copied mp4 made by ffmpeg, read by ffprobe and ffmpeg: its size and
// duration, and a thumbnail kept encrypted in the blobs folder.
TEST_F(ClipboardModelTest, ACopiedVideoThroughFFmpeg) {
    const auto programs = VideoThumbnailer::find();
    // Skipped rather than failed when either program is missing.
    if (programs.ffmpeg.empty() || programs.ffprobe.empty()) GTEST_SKIP() << "ffmpeg não instalado";
    const QString video = home_.filePath("Gravação.mp4");
    QProcess ffmpeg;
    // Generates a 5 s, 640×480 test-pattern video at 25 fps.
    ffmpeg.start(
        QString::fromStdString(programs.ffmpeg),
        {"-v", "error", "-f", "lavfi", "-i", "testsrc=duration=5:size=640x480:rate=25", "-c:v", "mpeg4", "-y", video});
    ASSERT_TRUE(ffmpeg.waitForFinished(60000));
    // Generous for a loaded machine: the case checks what is read, not the deadline.
    auto thumbnailer = std::make_shared<VideoThumbnailer>(programs, &log_, 60.0);
    readVideo_ = [thumbnailer](const std::string& path, std::int64_t limit) {
        return thumbnailer->generate(path, limit);
    };
    start();
    pasteboard_.copyFiles({"file://" + video.toStdString()});
    scheduler_.runDue();
    settle();  // the key comes with the first entry, and then the video is read
    // Waits up to 6000 × 10 ms = 60 s, to match the thumbnailer's 60.0 deadline.
    for (int i = 0; i < 6000 && main_.pendingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    main_.runPending();
    ASSERT_EQ(model_->items().size(), 1u);
    const auto& info = model_->items()[0].videoInfo;
    ASSERT_TRUE(info);
    const std::string meta = ClipboardVideoFormat::metaText(*info);
    EXPECT_NE(meta.find(" MB · 0:05"), std::string::npos) << meta;
    ASSERT_TRUE(info->thumbnailFileName);
    // A 640×480 frame reduced to 320 wide keeps 4:3, which gives 320×240.
    EXPECT_EQ(model_->thumbnail(model_->items()[0]).size(), QSize(320, 240));
    settle();
    const auto blob = folder() / "blobs" / *info->thumbnailFileName;
    ASSERT_TRUE(std::filesystem::exists(blob));
    // The blob may hold up to 204800 bytes plus 5 + 12 + 16 = 33 bytes more.
    EXPECT_LE(std::filesystem::file_size(blob), 204800u + 5 + 12 + 16);
}

}  // namespace
}  // namespace kelo
