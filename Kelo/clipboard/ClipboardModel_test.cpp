#include "Kelo/clipboard/ClipboardModel.hpp"

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/BlobVault.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"
#include "core/clipboard/ClipboardVideo.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/clipboard/VideoThumbnailer.hpp"
#include "Kelo/platform/testing/FakeKeyringUnlockWatch.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/FakePlainTextPaster.hpp"

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kelo {
namespace {

using kelo::testing::at;
using kelo::testing::kMarch2025;

Bytes encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(out.begin(), out.end());
}

// A picture with some detail, so its PNG is not trivially small.
Bytes picture(int width, int height, const char* format = "PNG", int seed = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 3) % 256, (x ^ y) % 256));
    }
    return encoded(image, format);
}

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

// A keyring whose every answer waits for the test to let it through, as one
// waits while its prompt is open, or until the call is interrupted.
class GatedKeyStore final : public ClipboardKeyStore {
public:
    explicit GatedKeyStore(std::shared_ptr<MemoryClipboardKeyStore> inner) : inner_(std::move(inner)) {}

    ClipboardKeyLookup lookupKey() override {
        if (!pass()) return ClipboardKeyLookup::unavailable(ClipboardKeyError::interruptedReason());
        return inner_->lookupKey();
    }
    ClipboardKeyStoring storeKey(const Bytes& key) override {
        if (!pass()) return ClipboardKeyStoring::unavailable(ClipboardKeyError::interruptedReason());
        return inner_->storeKey(key);
    }
    void deleteKey() override { inner_->deleteKey(); }
    void interrupt() override {
        const std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }
    void resume() override {
        const std::lock_guard lock(mutex_);
        interrupted_ = false;
    }

    void open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Waits until a call waits at the gate.
    void awaitCaller() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return waiting_ > 0; });
    }
    int interruptedCalls() const {
        const std::lock_guard lock(mutex_);
        return interruptedCalls_;
    }

private:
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
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    bool interrupted_ = false;
    int waiting_ = 0;
    int interruptedCalls_ = 0;
};

class ClipboardModelTest : public ::testing::Test {
protected:
    std::filesystem::path folder() const { return std::filesystem::path(home_.path().toStdString()) / "Clipboard"; }
    std::filesystem::path dragRoot() const {
        return std::filesystem::path(home_.path().toStdString()) / "runtime" / "app.kelo.drag";
    }

    ClipboardModel::Environment environment() {
        ClipboardModel::Environment env;
        env.scheduler = &scheduler_;
        env.main = &main_;
        env.pasteboard = &pasteboard_;
        env.now = [this] { return now_; };
        env.directory = folder();
        env.keyStore = keyStore_ ? keyStore_ : keys_;
        env.keyringWatch = watch_;
        env.frontmostApplication = [this] { return front_; };
        env.mayPostKeys = [this] { return trusted_; };
        env.paster = &paster_;
        env.readVideo = readVideo_;
        env.log = &log_;
        env.timeZoneID = "UTC";
        env.capture.home = home_.path().toStdString();
        env.capture.desktopFolder = home_.path().toStdString() + "/Desktop";
        env.dragDirectory = dragRoot();
        return env;
    }

    // The model, switched on, with recording on unless asked otherwise.
    ClipboardModel& start(bool recording = true) {
        defaults_.set(ClipboardSettings::recordingKey, recording);
        model_ = std::make_unique<ClipboardModel>(defaults_, environment());
        model_->activate();
        settle();
        return *model_;
    }

    // Another program copies; the model looks at the change.
    void copy(std::optional<std::string> text, std::vector<std::string> types = {"text/plain"}) {
        pasteboard_.copyFromOtherProgram(std::move(text), std::move(types));
        scheduler_.runDue();
        settle();
    }
    void offer(std::vector<std::pair<std::string, Bytes>> formats, std::optional<std::string> text = std::nullopt) {
        pasteboard_.offer(std::move(formats), std::move(text));
        scheduler_.runDue();
        settle();
    }

    // Waits for the file queues and hands their answers to the main thread.
    void settle() {
        model_->ioQueue().sync([] {});
        main_.runPending();
        model_->ioQueue().sync([] {});
    }

    // The history as it is on disk now, read with the model's key.
    std::optional<ClipboardSnapshot> onDisk() {
        if (!keys_->secret) return std::nullopt;
        ClipboardStore store(folder(), std::make_shared<AESGCMCipher>(*keys_->secret));
        auto load = store.loadHistory();
        return load.kind == ClipboardStoreLoad::Kind::loaded ? load.snapshot : std::nullopt;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& item : model_->items()) {
            if (const auto* text = item.content.asText()) out.push_back(*text);
        }
        return out;
    }

    std::int64_t ignored(const std::string& reason) const {
        const auto& counts = model_->ignoredCounts();
        const auto found = counts.find(reason);
        return found == counts.end() ? 0 : found->second;
    }

    QTemporaryDir home_;
    MemoryDefaults defaults_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    FakePasteboard pasteboard_;
    FakePlainTextPaster paster_;
    std::shared_ptr<MemoryClipboardKeyStore> keys_ = std::make_shared<MemoryClipboardKeyStore>();
    std::shared_ptr<ClipboardKeyStore> keyStore_;  // another keyring in front of keys_, when set
    std::shared_ptr<FakeKeyringUnlockWatch> watch_ = std::make_shared<FakeKeyringUnlockWatch>();
    Date now_ = at(kMarch2025);
    DiagnosticsLog log_{200, 30, [this] { return now_; }};
    std::optional<ClipboardSource> front_ = ClipboardSource{"org.gnome.TextEditor", "Editor de Texto"};
    bool trusted_ = true;
    std::function<VideoThumbnailOutput(const std::string&, std::int64_t)> readVideo_;
    std::unique_ptr<ClipboardModel> model_;
};

// The keyring may show a prompt: it is asked only when there is a history to
// read or an entry to keep, never on the way to the island.
TEST_F(ClipboardModelTest, TheKeyringIsAskedOnlyForAHistoryToReadOrAnEntryToKeep) {
    start();
    EXPECT_EQ(keys_->lookups, 0);
    EXPECT_FALSE(keys_->secret);
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::encrypted());
    EXPECT_FALSE(model_->storageBanner());

    copy("o primeiro");
    EXPECT_EQ(keys_->lookups, 1);
    ASSERT_TRUE(keys_->secret);
    scheduler_.advance(1.0);
    settle();
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->items.size(), 1u);

    // A history on disk is read at the next switch-on, off the main thread.
    model_->deactivate();
    model_->activate();
    settle();
    EXPECT_EQ(keys_->lookups, 2);
    EXPECT_EQ(texts(), std::vector<std::string>{"o primeiro"});
}

TEST_F(ClipboardModelTest, SwitchingOnNeverWaitsForTheKeyringAndKeepsWhatWasCopiedMeanwhile) {
    start();
    copy("de ontem");
    model_->flushSync();
    model_.reset();

    auto gate = std::make_shared<GatedKeyStore>(keys_);
    keyStore_ = gate;
    model_ = std::make_unique<ClipboardModel>(defaults_, environment());
    model_->activate();  // returns while the keyring's prompt is open
    gate->awaitCaller();
    main_.runPending();
    EXPECT_TRUE(model_->isWaitingForKeyring());
    ASSERT_TRUE(model_->storageBanner());
    EXPECT_EQ(*model_->storageBanner(),
              "Aguardando o chaveiro (Secret Service): o histórico fica só na memória até ele responder.");
    EXPECT_TRUE(model_->isMonitoring());
    pasteboard_.copyFromOtherProgram("de hoje", {"text/plain"});
    scheduler_.runDue();
    main_.runPending();
    EXPECT_EQ(texts(), std::vector<std::string>{"de hoje"});

    gate->open();
    settle();
    EXPECT_FALSE(model_->isWaitingForKeyring());
    EXPECT_FALSE(model_->storageBanner());
    EXPECT_EQ(texts(), (std::vector<std::string>{"de hoje", "de ontem"}));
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
    EXPECT_EQ(gate->interruptedCalls(), 1);
}

TEST_F(ClipboardModelTest, ALockedKeyringKeepsTheHistoryInMemoryUntilItUnlocks) {
    start();
    copy("de ontem");
    model_->flushSync();
    model_->deactivate();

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
    EXPECT_EQ(onDisk()->items.size(), 1u);

    // The user typed the password: the keyring says so, and what was recorded meanwhile is written.
    keys_->state = MemoryClipboardKeyStore::State::open;
    watch_->announceUnlocked();
    settle();
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::encrypted());
    EXPECT_FALSE(model_->storageBanner());
    EXPECT_FALSE(watch_->isWatching());
    EXPECT_EQ(texts(), (std::vector<std::string>{"enquanto bloqueado", "de ontem"}));
    scheduler_.advance(1.0);
    settle();
    EXPECT_EQ(onDisk()->items.size(), 2u);

    // A keyring that is not there at all is not watched: the history stays in memory.
    model_->deactivate();
    keys_->state = MemoryClipboardKeyStore::State::unavailable;
    model_->activate();
    settle();
    EXPECT_EQ(model_->storageStatus(),
              ClipboardStorageStatus::memoryOnly("chaveiro (Secret Service) recusou: sem serviço"));
    EXPECT_FALSE(watch_->isWatching());
}

TEST_F(ClipboardModelTest, WhatIsTooLargeIsRefusedWithALineThatSaysHowLarge) {
    start();
    copy(std::string(200001, 'a'));
    EXPECT_EQ(ignored("grande demais"), 1);
    EXPECT_TRUE(contains(log_.lines(), "texto grande demais: 200001 caracteres (limite 200000)"));

    // An image whose header declares past the pixel bound is never decoded.
    const Bytes claiming = [] {
        const QByteArray data = QByteArray::fromBase64(
            "iVBORw0KGgoAAAANSUhEUgAAPoAAAD6ACAIAAADOHEiJAAAADElEQVR4nGNgYGAAAAAEAAH2FzhVAAAAAElFTkSuQmCC");
        return Bytes(data.begin(), data.end());
    }();
    ASSERT_EQ(ImageTools::pixelSize(claiming), std::make_pair(std::int64_t{16000}, std::int64_t{16000}));
    offer({{"image/png", claiming}});
    EXPECT_EQ(ignored("grande demais"), 2);
    EXPECT_TRUE(contains(log_.lines(), "imagem grande demais: 16000 × 16000 pixels (limite 40000000)"));
    EXPECT_TRUE(model_->items().empty());
}

// Each rule in the order the model applies them: the first that holds is
// counted, and the content is read only once no rule before the read holds.
TEST_F(ClipboardModelTest, TheSkipOrderAsOneTable) {
    const Bytes png = picture(40, 30);
    const Bytes bigPNG(1000001, 0x89);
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
    model_->setItemLimitMB(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_->setPaused(c.paused);
        front_ = c.front;
        const auto before = model_->ignoredCounts();
        const auto recorded = model_->capturedCount();
        pasteboard_.textReads = 0;
        pasteboard_.dataReads.clear();
        offer(c.formats, c.text);
        if (c.counted) {
            EXPECT_EQ(model_->capturedCount(), recorded);
            EXPECT_EQ(ignored(c.counted), (before.count(c.counted) ? before.at(c.counted) : 0) + 1);
        } else if (std::string(c.name) == "vídeo pelo tipo pai") {
            // Matroska is "video/x-matroska" in the type database; an unknown alias counts as nothing.
            EXPECT_EQ(model_->capturedCount(), recorded);
        } else {
            EXPECT_EQ(model_->capturedCount(), recorded + 1);
        }
        const bool anyRead = pasteboard_.textReads > 0 || !pasteboard_.dataReads.empty();
        EXPECT_EQ(anyRead, c.read);
    }
    // Without a key an image is never kept, while text still is.
    keys_->state = MemoryClipboardKeyStore::State::locked;
    model_->deactivate();
    model_->activate();
    settle();
    EXPECT_EQ(model_->storageStatus(),
              ClipboardStorageStatus::memoryOnly("chaveiro (Secret Service) recusou: bloqueado"));
    model_->setPaused(false);
    offer({{"image/png", png}});
    EXPECT_EQ(ignored("imagem sem armazenamento seguro"), 1);
    copy("só na memória");
    EXPECT_EQ(texts().front(), "só na memória");
}

TEST_F(ClipboardModelTest, AVideoTypeTheDatabaseDerivesFromVideoIsVideo) {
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
    front_ = ClipboardSource{"org.keepassxc.KeePassXC", "KeePassXC"};
    pasteboard_.copyFromOtherProgram("s3nh4");
    front_ = ClipboardSource{"org.gnome.TextEditor", "Editor de Texto"};
    scheduler_.runDue();
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(ignored("app ignorado"), 1);

    copy("nota");
    ASSERT_EQ(model_->items().size(), 1u);
    EXPECT_EQ(model_->items()[0].sourceBundleID, "org.gnome.TextEditor");
    EXPECT_EQ(model_->items()[0].sourceAppName, "Editor de Texto");
    EXPECT_TRUE(contains(log_.lines(), "[clipboard] item gravado (texto, origem copy)"));
}

TEST_F(ClipboardModelTest, OwnWritesAreNotRecordedAndWhatWasThereAtStartIsNot) {
    pasteboard_.copyFromOtherProgram("já estava lá");
    start(false);
    EXPECT_FALSE(model_->isMonitoring());
    copy("com a gravação desligada");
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

TEST_F(ClipboardModelTest, ImagesGoToEncryptedBlobsOnceWithAThumbnail) {
    start();
    const Bytes png = picture(800, 600);
    offer({{"image/png", png}});
    settle();
    ASSERT_EQ(model_->items().size(), 1u);
    const ImageDescriptor image = *model_->items()[0].content.asImage();
    EXPECT_EQ(image.pixelWidth, 800);
    EXPECT_EQ(image.pixelHeight, 600);
    EXPECT_EQ(image.byteCount, static_cast<std::int64_t>(png.size()));
    ASSERT_TRUE(image.storedFileName && image.thumbnailFileName);
    const auto blob = folder() / "blobs" / *image.storedFileName;
    ASSERT_TRUE(std::filesystem::exists(blob));
    std::ifstream raw(blob, std::ios::binary);
    std::string header(5, '\0');
    raw.read(header.data(), 5);
    EXPECT_EQ(header, std::string("KLO1\x01"));
    // The thumbnail fits 240 pixels; it comes from memory first, then from its file.
    EXPECT_EQ(model_->thumbnail(model_->items()[0]).size(), QSize(240, 180));
    const auto written = std::filesystem::last_write_time(blob);

    // The same image again: the entry moves to the top, nothing is rewritten.
    copy("entre as duas");
    offer({{"image/png", png}});
    settle();
    EXPECT_EQ(model_->items().size(), 2u);
    EXPECT_EQ(model_->items()[0].copyCount, 2);
    EXPECT_EQ(std::filesystem::last_write_time(blob), written);

    // A TIFF is recorded as PNG.
    offer({{"image/tiff", picture(64, 48, "TIFF")}});
    ASSERT_EQ(model_->items().size(), 3u);
    const auto* tiff = model_->items()[0].content.asImage();
    ASSERT_NE(tiff, nullptr);
    EXPECT_EQ(tiff->pixelWidth, 64);

    // After a restart the thumbnail is read back from its encrypted file.
    model_->deactivate();
    model_->activate();
    settle();
    const auto item = std::find_if(model_->items().begin(), model_->items().end(), [&](const ClipboardItem& i) {
        return i.content.asImage() && *i.content.asImage() == image;
    });
    ASSERT_NE(item, model_->items().end());
    EXPECT_EQ(model_->thumbnail(*item).size(), QSize(240, 180));
}

TEST_F(ClipboardModelTest, TenCopiesMakeOneSaveAndADeletionSavesAtOnce) {
    start();
    std::vector<std::filesystem::file_time_type> writes;
    for (int i = 0; i < 10; ++i) {
        copy("cópia " + std::to_string(i));
        scheduler_.advance(0.1);
        settle();
        EXPECT_FALSE(std::filesystem::exists(folder() / "history.enc")) << i;
    }
    scheduler_.advance(0.95);
    settle();
    auto saved = onDisk();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->items.size(), 10u);
    EXPECT_EQ(scheduler_.pendingCount(), 1u);  // only the hourly purge waits

    // A deletion cancels a pending save and writes at once.
    copy("a apagar");
    const UUID id = model_->items()[0].id;
    model_->remove(id);
    settle();
    saved = onDisk();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->items.size(), 10u);
    EXPECT_TRUE(std::none_of(saved->items.begin(), saved->items.end(), [&](const auto& i) { return i.id == id; }));
    scheduler_.advance(2);
    EXPECT_EQ(scheduler_.pendingCount(), 1u);

    // Clearing keeps the pinned entries unless asked.
    model_->togglePin(model_->items()[3].id);
    model_->clearAll(false);
    EXPECT_EQ(model_->items().size(), 1u);
    EXPECT_EQ(model_->pinnedCount(), 1);
    EXPECT_TRUE(contains(log_.lines(), "limpar tudo: 9 itens removidos (fixados incluídos: não)"));
    model_->clearAll(true);
    settle();
    EXPECT_TRUE(onDisk()->items.empty());
}

TEST_F(ClipboardModelTest, SwitchingOffFlushesAndOnReloads) {
    start();
    copy("guardado");
    model_->deactivate();
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::inactive());
    ASSERT_TRUE(onDisk());
    EXPECT_EQ(onDisk()->items.size(), 1u);
    model_->activate();
    settle();
    EXPECT_EQ(texts(), std::vector<std::string>{"guardado"});
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::encrypted());
    EXPECT_TRUE(contains(log_.lines(), "módulo desligado"));
    EXPECT_TRUE(contains(log_.lines(), "módulo ligado (gravação: sim)"));

    // A copy and the quit right after it: the flush at quit holds it.
    copy("antes de sair");
    model_->flushSync();
    EXPECT_EQ(onDisk()->items.size(), 2u);
}

// A failed save is logged and named in the summary until a save succeeds.
TEST_F(ClipboardModelTest, AFailedSaveIsReportedUntilASaveSucceeds) {
    start();
    copy("um");
    model_->flushSync();
    // A folder where history.enc goes makes every save fail.
    std::filesystem::remove(folder() / "history.enc");
    std::filesystem::create_directories(folder() / "history.enc" / "bloqueio");
    copy("dois");
    model_->flushSync();
    EXPECT_EQ(model_->lastStorageError(), "falha ao gravar o histórico");
    EXPECT_TRUE(contains(log_.errors(), "falha ao gravar o histórico"));
    EXPECT_NE(model_->diagnosticSummary().find("; último erro: falha ao gravar o histórico"), std::string::npos);
    // The debounced save fails too, and says it no more than once.
    const auto errors = log_.errors().size();
    copy("três");
    scheduler_.advance(1.0);
    settle();
    EXPECT_EQ(log_.errors().size(), errors);
    EXPECT_EQ(model_->lastStorageError(), "falha ao gravar o histórico");

    std::filesystem::remove_all(folder() / "history.enc");
    copy("quatro");
    scheduler_.advance(1.0);
    settle();
    EXPECT_EQ(model_->lastStorageError(), std::nullopt);
    EXPECT_EQ(model_->diagnosticSummary().find("último erro"), std::string::npos);
    EXPECT_EQ(onDisk()->items.size(), 4u);
}

TEST_F(ClipboardModelTest, AHistoryThatDoesNotOpenIsSetAsideAndOneNotReadIsLeftAlone) {
    std::filesystem::create_directories(folder());
    std::ofstream(folder() / "history.enc") << "KLO1 lixo";
    start();
    EXPECT_EQ(model_->storageStatus().kind, ClipboardStorageStatus::Kind::recoveredFromUnreadable);
    EXPECT_TRUE(model_->items().empty());
    EXPECT_FALSE(std::filesystem::exists(folder() / "history.enc"));
    EXPECT_TRUE(contains(log_.lines(), "arquivo do histórico ilegível: "));
    // The tab says so, and where the old file went, for as long as this run lasts.
    std::string aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        if (entry.path().filename().string().starts_with("history.enc.unreadable-")) aside = entry.path().string();
    }
    ASSERT_FALSE(aside.empty());
    ASSERT_TRUE(model_->storageBanner());
    EXPECT_EQ(*model_->storageBanner(), "Histórico anterior ilegível (" + model_->storageStatus().reason +
                                            "), guardado à parte em " + aside + ". Este começou vazio.");
    model_->deactivate();
    EXPECT_FALSE(model_->storageBanner());

    // A history that cannot be read at all is not set aside, and nothing is written over it.
    std::filesystem::remove_all(folder());
    std::filesystem::create_directories(folder() / "history.enc");
    model_->activate();
    settle();
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::memoryOnly("leitura do arquivo falhou"));
    copy("só na memória");
    model_->flushSync();
    EXPECT_TRUE(std::filesystem::is_directory(folder() / "history.enc"));
}

TEST_F(ClipboardModelTest, PurgeAtActivationAndOnTheHour) {
    start();
    copy("velho");
    model_->flushSync();
    model_->deactivate();
    now_ = now_ + std::chrono::hours(24 * 8);
    model_->activate();
    settle();
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(model_->purgedThisSession(), 1);
    EXPECT_EQ(defaults_.integer(ClipboardSettings::lastPurgeCountKey), 1);
    EXPECT_EQ(defaults_.date(ClipboardSettings::lastPurgeAtKey), now_);
    EXPECT_TRUE(contains(log_.lines(), "retenção=7 dias, purgados=1"));

    copy("novo");
    now_ = now_ + std::chrono::hours(24 * 8);
    scheduler_.advance(3600);
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(model_->purgedThisSession(), 2);

    // A clock before 2025 postpones the purge and says why.
    now_ = at(1700000000);
    model_->purgeNow();
    EXPECT_TRUE(
        contains(log_.lines(), "retenção=7 dias, purgados=0 (relógio do computador antes de 2025; purga adiada)"));
}

TEST_F(ClipboardModelTest, SettersStoreSnappedValues) {
    start();
    model_->setRetentionDays(10);
    EXPECT_EQ(model_->retentionDays(), 7);
    EXPECT_FALSE(model_->retentionIsDefault());
    EXPECT_EQ(defaults_.integer(ClipboardSettings::retentionDaysKey), 7);
    model_->setRetentionDays(45);
    EXPECT_EQ(model_->history().policy.retentionDays, 30);
    model_->setItemLimitMB(3);
    EXPECT_EQ(model_->itemLimitMB(), 10);
    model_->setItemLimitMB(25);
    EXPECT_EQ(model_->history().policy.maxItemBytes, 25000000);
    model_->setVideoLimitGB(3);
    EXPECT_EQ(model_->videoLimitGB(), 2);
    model_->setPasteOnClick(true);
    EXPECT_TRUE(defaults_.boolValue(ClipboardSettings::pasteOnClickKey));

    EXPECT_EQ(model_->addIgnoredApp(" com.exemplo.MeuCofre "), std::nullopt);
    EXPECT_TRUE(model_->history().policy.isIgnored(std::string("com.exemplo.meucofre")));
    EXPECT_EQ(model_->addIgnoredApp("COM.EXEMPLO.MEUCOFRE"), "COM.EXEMPLO.MEUCOFRE já está na lista.");
    EXPECT_EQ(model_->addIgnoredApp("sem ponto"),
              "Bundle id inválido. Exemplo: com.exemplo.MeuCofre (letras, números, ponto e hífen, com pelo menos um "
              "ponto).");
    const auto apps = model_->ignoredApps();
    model_->removeIgnoredApp("com.exemplo.meucofre");  // another letter case removes nothing
    EXPECT_EQ(model_->ignoredApps(), apps);
    model_->removeIgnoredApp("com.exemplo.MeuCofre");
    EXPECT_EQ(model_->ignoredApps().size(), apps.size() - 1);
    EXPECT_EQ(defaults_.stringArray(ClipboardSettings::ignoredAppsKey), model_->ignoredApps());

    // A whole list replaces the old one in the model, the defaults and the
    // recording policy: invalid and repeated ids dropped, sorted without case.
    model_->setIgnoredApps({"org.Zeta.app", " com.beta.App ", "sem ponto", "ORG.ZETA.APP", "com.Alfa.x"});
    const std::vector<std::string> replaced = {"com.Alfa.x", "com.beta.App", "org.Zeta.app"};
    EXPECT_EQ(model_->ignoredApps(), replaced);
    EXPECT_EQ(defaults_.stringArray(ClipboardSettings::ignoredAppsKey), replaced);
    EXPECT_EQ(model_->history().policy.ignoredBundleIDs, std::set<std::string>(replaced.begin(), replaced.end()));
    model_->setIgnoredApps({});
    EXPECT_TRUE(model_->ignoredApps().empty());
    EXPECT_TRUE(model_->history().policy.ignoredBundleIDs.empty());
    model_->setIgnoredApps(apps);

    model_->setPaused(true);
    copy("em pausa");
    EXPECT_EQ(ignored("pausado"), 1);
    EXPECT_TRUE(contains(log_.lines(), "histórico pausado"));

    // The next process reads what was stored.
    ClipboardModel again(defaults_, environment());
    EXPECT_EQ(again.retentionDays(), 30);
    EXPECT_EQ(again.itemLimitMB(), 25);
    EXPECT_TRUE(again.paused());
    EXPECT_TRUE(again.pasteOnClick());
}

TEST_F(ClipboardModelTest, EraseWithTheModuleOnAndOff) {
    start();
    copy("segredo");
    offer({{"image/png", picture(30, 30)}});
    model_->flushSync();
    const Bytes oldKey = *keys_->secret;
    model_->eraseEverythingAndKey();
    settle();
    EXPECT_TRUE(model_->isActive());
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::encrypted());
    // The key is gone; a new one comes with the first entry to keep.
    EXPECT_FALSE(keys_->secret);
    EXPECT_FALSE(std::filesystem::exists(folder() / "blobs"));
    copy("depois");
    ASSERT_TRUE(keys_->secret);
    EXPECT_NE(*keys_->secret, oldKey);
    model_->remove(model_->items()[0].id);
    settle();
    EXPECT_TRUE(model_->isMonitoring());
    const auto lines = log_.lines();
    const auto on = std::find_if(lines.rbegin(), lines.rend(),
                                 [](const auto& l) { return l.find("módulo ligado") != std::string::npos; });
    const auto erased = std::find_if(lines.rbegin(), lines.rend(), [](const auto& l) {
        return l.find("tudo apagado (histórico, imagens e chave)") != std::string::npos;
    });
    EXPECT_TRUE(erased < on) << "the activation's line comes first";

    model_->deactivate();
    model_->eraseEverythingAndKey();
    settle();
    EXPECT_FALSE(model_->isActive());
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::inactive());
    EXPECT_FALSE(keys_->secret);
    EXPECT_FALSE(std::filesystem::exists(folder()));
}

TEST_F(ClipboardModelTest, BannersReplaceEachOtherAndGoAway) {
    start();
    model_->showBanner("primeiro", 4);
    scheduler_.advance(3);
    model_->showBanner("segundo", 4);
    scheduler_.advance(3);
    EXPECT_EQ(model_->banner(), "segundo");
    scheduler_.advance(1);
    EXPECT_EQ(model_->banner(), std::nullopt);
}

TEST_F(ClipboardModelTest, TheSummaryLine) {
    start();
    copy("https://exemplo.com");
    copy("texto");
    model_->togglePin(model_->items()[1].id);
    model_->setPaused(true);
    copy("pausado");
    trusted_ = false;
    const std::string line = model_->diagnosticSummary();
    EXPECT_EQ(line.substr(0, line.find("; retenção")), "PAUSADO; monitor: ativo; itens: 2 (fixados 1; link 1, texto 1)")
        << line;
    for (const char* part :
         {"; limite por item: 10 MB; apps ignorados: 8; armazenamento: cifrado (AES-GCM) no disco; gravados nesta "
          "sessão: 2; ignorados nesta sessão: pausado 1; colar ao clicar: não; Acessibilidade (colar): não liberada; "
          "capturas: desligada (consentimento: não; observando: não; pasta: ",
          "estado: desligado)"}) {
        EXPECT_NE(line.find(part), std::string::npos) << line;
    }
    model_->deactivate();
    EXPECT_EQ(model_->diagnosticSummary().rfind("módulo desligado; monitor: parado; itens: 0 (fixados 0); ", 0), 0u)
        << model_->diagnosticSummary();
    ClipboardModule module(*model_);
    EXPECT_EQ(module.diagnosticSummary(), model_->diagnosticSummary());
    module.setActive(true);
    EXPECT_TRUE(model_->isActive());
    module.setActive(false);
    EXPECT_FALSE(model_->isActive());
    EXPECT_EQ(module.descriptor().id.rawValue, "clipboard");
}

TEST_F(ClipboardModelTest, CopyBackMarksItsWriteMovesTheEntryUpAndFlashes) {
    start();
    copy("primeiro");
    copy("segundo");
    const ClipboardItem first = model_->items()[1];
    ASSERT_TRUE(model_->copyBack(first));
    EXPECT_EQ(pasteboard_.text(), "primeiro");
    scheduler_.runDue();
    EXPECT_EQ(model_->items().size(), 2u) << "the write is not a new copy";
    EXPECT_EQ(model_->items()[0].id, first.id);
    EXPECT_EQ(model_->items()[0].copyCount, 2);
    EXPECT_TRUE(model_->isFlashingCopied(first.id));
    scheduler_.advance(0.5);
    ASSERT_TRUE(model_->copyBack(model_->items()[1]));  // a second flash replaces the first
    scheduler_.advance(0.6);
    EXPECT_TRUE(model_->isFlashingCopied(model_->items()[0].id)) << "the older timer does not end the newer flash";
    EXPECT_TRUE(model_->ignoredCounts().empty());

    // Files: written when some are left; all gone, a banner and nothing written.
    const std::string existing = home_.filePath("a.txt").toStdString();
    std::ofstream(existing) << "a";
    pasteboard_.copyFiles({"file://" + existing, "file:///nao/existe.txt"});
    scheduler_.runDue();
    ASSERT_NE(model_->items()[0].content.asFiles(), nullptr);
    ASSERT_TRUE(model_->copyBack(model_->items()[0]));
    EXPECT_EQ(pasteboard_.fileWrites.back(), (std::vector<std::string>{existing, "/nao/existe.txt"}));
    std::filesystem::remove(existing);
    now_ = now_ + std::chrono::seconds(6);  // past the existence answers' 5 s
    EXPECT_FALSE(model_->copyBack(model_->items()[0]));
    EXPECT_EQ(model_->banner(), "Arquivo não encontrado. Foi movido ou apagado.");

    // An image whose file is gone.
    offer({{"image/png", picture(20, 20)}});
    settle();
    std::filesystem::remove_all(folder() / "blobs");
    EXPECT_FALSE(model_->copyBack(model_->items()[0]));
    EXPECT_EQ(model_->banner(), "A imagem não está mais no disco.");
}

TEST_F(ClipboardModelTest, UsingARowPastesWhenTrustedAndAsksOtherwise) {
    start();
    copy("colar isto");
    std::vector<std::string> calls;
    model_->requestCollapse = [&](const std::string& reason) { calls.push_back("collapse " + reason); };
    model_->requestOpenTab = [&] { calls.push_back("openTab"); };

    model_->use(model_->items()[0], false);  // paste-on-click off: only copied
    EXPECT_TRUE(calls.empty());

    model_->use(model_->items()[0], true);
    EXPECT_EQ(calls, std::vector<std::string>{"collapse colar"});
    scheduler_.advance(0.2);
    EXPECT_EQ(paster_.pastes, 0);
    scheduler_.advance(0.05);
    EXPECT_EQ(paster_.pastes, 1);

    // No keys can be made.
    paster_.canPost = false;
    model_->use(model_->items()[0], true);
    scheduler_.advance(0.25);
    EXPECT_EQ(model_->banner(), "Não consegui simular o Ctrl+V. Aperte Ctrl+V.");

    // Not allowed to post keys: the panel opens on the tab with the banner, worded by kind.
    trusted_ = false;
    calls.clear();
    model_->use(model_->items()[0], true);
    EXPECT_EQ(calls, (std::vector<std::string>{"collapse colar", "openTab"}));
    EXPECT_EQ(model_->banner(),
              "Copiei como texto simples. Aperte Ctrl+V para colar (para o Kelo colar sozinho, libere a "
              "Acessibilidade em Ajustes > Permissões).");
    scheduler_.advance(9.9);
    EXPECT_TRUE(model_->banner());
    scheduler_.advance(0.1);
    EXPECT_FALSE(model_->banner());
    offer({{"image/png", picture(20, 20)}});
    settle();
    model_->use(model_->items()[0], true);
    EXPECT_EQ(model_->banner(),
              "Copiei. Aperte Ctrl+V para colar (para o Kelo colar sozinho, libere a Acessibilidade em Ajustes > "
              "Permissões).");
}

TEST_F(ClipboardModelTest, PlainTextPasteNormalisesWaitsForTheKeysAndSaysWhenThereIsNothing) {
    std::vector<std::string> calls;
    start();
    model_->requestCollapse = [&](const std::string& reason) { calls.push_back("collapse " + reason); };
    model_->requestOpenTab = [&] { calls.push_back("openTab"); };

    pasteboard_.offer({{"text/html", bytesFromString("<b>a</b>")}}, std::string("a\r\nb\rc "));
    scheduler_.runDue();
    const auto recorded = model_->items().size();
    paster_.held = true;
    model_->pastePlainTextFromCurrentPasteboard();
    EXPECT_EQ(pasteboard_.text(), "a\nb\nc ");
    EXPECT_EQ(pasteboard_.types(), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(calls, std::vector<std::string>{"collapse colar texto simples"});
    scheduler_.advance(0.25 + 1.0);
    EXPECT_EQ(paster_.pastes, 0) << "the user's keys are still held";
    paster_.held = false;
    scheduler_.advance(0.05);
    EXPECT_EQ(paster_.pastes, 1);
    EXPECT_EQ(paster_.releases, 0);
    EXPECT_EQ(model_->items().size(), recorded) << "its own write is not recorded";

    // Keys held past 1.5 s are let go, then the paste goes.
    paster_.held = true;
    model_->pastePlainTextFromCurrentPasteboard();
    scheduler_.advance(0.25 + 1.5 + 0.1);
    EXPECT_EQ(paster_.releases, 1);
    EXPECT_EQ(paster_.pastes, 2);

    // Copied files paste as their paths, one a line.
    pasteboard_.copyFiles({"file:///tmp/a", "file:///tmp/b%20c"});
    model_->pastePlainTextFromCurrentPasteboard();
    EXPECT_EQ(pasteboard_.text(), "/tmp/a\n/tmp/b c");

    // Nothing with a text form: the clipboard is left alone and the tab says so.
    calls.clear();
    const Bytes png = picture(10, 10);
    pasteboard_.offer({{"image/png", png}});
    model_->pastePlainTextFromCurrentPasteboard();
    EXPECT_EQ(pasteboard_.data("image/png"), png);
    EXPECT_EQ(calls, (std::vector<std::string>{"collapse colar texto simples", "openTab"}));
    EXPECT_EQ(model_->banner(), "Este item não tem versão em texto simples.");

    // Switched off, nothing at all.
    model_->deactivate();
    calls.clear();
    model_->pastePlainTextFromCurrentPasteboard();
    EXPECT_TRUE(calls.empty());
}

TEST_F(ClipboardModelTest, CapturesAreRecordedOnlyWhileRecording) {
    start();
    model_->recordCapture(ClipboardIngest::makeImage(picture(50, 40)), ClipboardOrigin::screenshot);
    settle();
    ASSERT_EQ(model_->items().size(), 1u);
    EXPECT_EQ(model_->items()[0].origin, ClipboardOrigin::screenshot);
    EXPECT_EQ(model_->items()[0].sourceBundleID, std::nullopt);
    EXPECT_TRUE(contains(log_.lines(), "item gravado (imagem, origem screenshot)"));
    model_->setPaused(true);
    model_->recordCapture(ClipboardIngest::makeFiles({"/tmp/Gravação de Tela.mp4"}), ClipboardOrigin::recording);
    EXPECT_EQ(ignored("pausado"), 1);
    model_->setPaused(false);
    model_->setRecordingEnabled(false);
    model_->recordCapture(ClipboardIngest::makeFiles({"/tmp/Gravação de Tela.mp4"}), ClipboardOrigin::recording);
    EXPECT_EQ(model_->items().size(), 1u);
    // A path that is not UTF-8 never reaches the stored history.
    model_->setRecordingEnabled(true);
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
    readVideo_ = [&](const std::string& path, std::int64_t limit) {
        read.push_back(path + " " + std::to_string(limit));
        return VideoThumbnailOutput{frame, 5.0, 5 * 1048576, at(kMarch2025 - 60)};
    };
    start();
    pasteboard_.copyFiles({"file:///tmp/leia-me.txt", "file://" + video});
    scheduler_.runDue();
    settle();  // the key comes with the first entry, and then the video is read
    model_->ioQueue().sync([] {});
    // The video queue's answer comes back through the main thread.
    for (int i = 0; i < 200 && main_.pendingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    main_.runPending();
    ASSERT_EQ(read, std::vector<std::string>{video + " 2147483648"});
    const auto& info = model_->items()[0].videoInfo;
    ASSERT_TRUE(info);
    EXPECT_EQ(info->fileName, "Vídeo.mp4");
    EXPECT_EQ(ClipboardVideoFormat::metaText(*info), "5,0 MB · 0:05");
    const std::string name = ClipboardVideoThumbnail::blobName(video, 5 * 1048576, at(kMarch2025 - 60));
    EXPECT_EQ(info->thumbnailFileName, name);
    EXPECT_EQ(model_->thumbnail(model_->items()[0]).size(), QSize(320, 180));
    settle();
    EXPECT_TRUE(std::filesystem::exists(folder() / "blobs" / name));
    scheduler_.advance(1.0);
    settle();
    EXPECT_EQ(onDisk()->items[0].videoInfo, info);

    // Once known, a copy again reads nothing; switched off meanwhile, a reading is dropped.
    pasteboard_.copyFiles({"file:///tmp/leia-me.txt", "file://" + video});
    scheduler_.runDue();
    EXPECT_EQ(read.size(), 1u);
    const std::string other = home_.filePath("outro.mkv").toStdString();
    std::ofstream(other) << "x";
    pasteboard_.copyFiles({"file://" + other});
    scheduler_.runDue();
    const UUID otherID = model_->items()[0].id;
    model_->deactivate();
    for (int i = 0; i < 200 && main_.pendingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    main_.runPending();
    model_->activate();
    settle();
    const auto again = std::find_if(model_->items().begin(), model_->items().end(),
                                    [&](const ClipboardItem& i) { return i.id == otherID; });
    ASSERT_NE(again, model_->items().end());
    EXPECT_FALSE(again->videoInfo);
}

// A copied mp4 made by ffmpeg, read by ffprobe and ffmpeg: its size and
// duration, and a thumbnail kept encrypted in the blobs folder.
TEST_F(ClipboardModelTest, ACopiedVideoThroughFFmpeg) {
    const auto programs = VideoThumbnailer::find();
    if (programs.ffmpeg.empty() || programs.ffprobe.empty()) GTEST_SKIP() << "ffmpeg não instalado";
    const QString video = home_.filePath("Gravação.mp4");
    QProcess ffmpeg;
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
    for (int i = 0; i < 6000 && main_.pendingCount() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    main_.runPending();
    ASSERT_EQ(model_->items().size(), 1u);
    const auto& info = model_->items()[0].videoInfo;
    ASSERT_TRUE(info);
    const std::string meta = ClipboardVideoFormat::metaText(*info);
    EXPECT_NE(meta.find(" MB · 0:05"), std::string::npos) << meta;
    ASSERT_TRUE(info->thumbnailFileName);
    EXPECT_EQ(model_->thumbnail(model_->items()[0]).size(), QSize(320, 240));
    settle();
    const auto blob = folder() / "blobs" / *info->thumbnailFileName;
    ASSERT_TRUE(std::filesystem::exists(blob));
    EXPECT_LE(std::filesystem::file_size(blob), 204800u + 5 + 12 + 16);
}

}  // namespace
}  // namespace kelo

// MARK: drag-out

namespace kelo {
namespace {

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::perms mode(const std::filesystem::path& path) {
    return std::filesystem::symlink_status(path).permissions() & std::filesystem::perms::mask;
}

std::string bytesOf(const QMimeData& data, const char* type) {
    return data.data(type).toStdString();
}

std::vector<std::filesystem::path> dragFolders(const std::filesystem::path& root) {
    std::vector<std::filesystem::path> out;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root, error)) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

Date modified(const std::filesystem::path& path) {
    struct stat info {};
    ::lstat(path.c_str(), &info);
    return Date(std::chrono::duration_cast<Date::duration>(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                           std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
}

void age(const std::filesystem::path& path, Date when) {
    const auto since = when.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(seconds.count());
    times[0].tv_nsec = times[1].tv_nsec =
        static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(since - seconds).count());
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST_F(ClipboardModelTest, ATextDragOffersItsPrivateTxtAndTheTextAndReusesTheFile) {
    start();
    copy("\n\nRelatório: 2024/05 (final)?   \nsegunda linha");
    const ClipboardItem item = model_->items().front();
    auto data = model_->dragData(item);
    ASSERT_EQ(data->urls().size(), 1);
    const std::filesystem::path file = data->urls().front().toLocalFile().toStdString();
    EXPECT_EQ(file.filename(), "Relatório 2024 05 (final).txt");
    EXPECT_EQ(file.parent_path().parent_path(), dragRoot());
    EXPECT_EQ(read(file), "\n\nRelatório: 2024/05 (final)?   \nsegunda linha");
    EXPECT_EQ(bytesOf(*data, "text/plain;charset=utf-8"), read(file));
    // Decrypted history lies only where the user alone can read it.
    using P = std::filesystem::perms;
    EXPECT_EQ(mode(file), P::owner_read | P::owner_write);
    EXPECT_EQ(mode(file.parent_path()), P::owner_all);
    EXPECT_EQ(mode(dragRoot()), P::owner_all);

    // Dragged again: the same file, its folder's age counted from now.
    age(file.parent_path(), now_ - std::chrono::seconds(800));
    auto again = model_->dragData(item);
    ASSERT_EQ(again->urls().size(), 1);
    EXPECT_EQ(again->urls().front().toLocalFile().toStdString(), file.string());
    EXPECT_EQ(modified(file.parent_path()), now_) << "refreshed";
    // Swept once old: the next drag writes a new folder.
    age(file.parent_path(), now_ - std::chrono::seconds(901));
    ClipboardDragFiles::cleanup(dragRoot(), now_);
    EXPECT_FALSE(std::filesystem::exists(file));
    auto third = model_->dragData(item);
    ASSERT_EQ(third->urls().size(), 1);
    EXPECT_NE(third->urls().front().toLocalFile().toStdString(), file.string());
    EXPECT_EQ(dragFolders(dragRoot()).size(), 1u);
}

TEST_F(ClipboardModelTest, TheSweepSparesAFolderExactly900SecondsOld) {
    std::filesystem::create_directories(dragRoot() / "a");
    std::filesystem::create_directories(dragRoot() / "b");
    const Date now = currentDate();
    age(dragRoot() / "a", now - std::chrono::seconds(900));
    age(dragRoot() / "b", now - std::chrono::milliseconds(900'001));
    ClipboardDragFiles::cleanup(dragRoot(), now);
    EXPECT_EQ(dragFolders(dragRoot()), std::vector<std::filesystem::path>{dragRoot() / "a"});
}

TEST_F(ClipboardModelTest, AnImageDragOffersItsPNGAndBadEntriesOfferNothing) {
    start();
    const Bytes png = picture(40, 30);
    offer({{"image/png", png}});
    const ClipboardItem image = model_->items().front();
    auto data = model_->dragData(image);
    ASSERT_EQ(data->urls().size(), 1);
    const std::filesystem::path file = data->urls().front().toLocalFile().toStdString();
    EXPECT_EQ(file.extension(), ".png");
    EXPECT_EQ(file.filename().string().rfind("Imagem do Kelo 2025-03-", 0), 0u) << file;
    EXPECT_EQ(read(file), std::string(png.begin(), png.end()));
    EXPECT_EQ(data->formats(), (QStringList{"text/uri-list", "image/png"}));

    // A JPEG: its own bytes in the file and as image/jpeg; the PNG rendition,
    // offered too, is made when a target asks and is the same picture.
    const Bytes jpeg = picture(64, 48, "JPEG");
    model_->recordCapture(ClipboardIngest::makeImage(jpeg), ClipboardOrigin::screenshot);
    settle();
    auto photo = model_->dragData(model_->items().front());
    EXPECT_EQ(photo->formats(), (QStringList{"text/uri-list", "image/jpeg", "image/png"}));
    ASSERT_EQ(photo->urls().size(), 1);
    EXPECT_EQ(read(photo->urls().front().toLocalFile().toStdString()), std::string(jpeg.begin(), jpeg.end()));
    const QByteArray rendition = photo->data("image/png");
    ASSERT_TRUE(rendition.startsWith("\x89PNG"));
    EXPECT_EQ(QImage::fromData(rendition).size(), QSize(64, 48));
    EXPECT_EQ(photo->data("image/png"), rendition) << "made once";

    // Blank text, an image whose file no longer decrypts, files all gone: an empty drag, nothing written.
    const auto before = dragFolders(dragRoot());
    ClipboardItem blankItem = image;
    blankItem.content = ClipboardContent::text("   \n");
    EXPECT_TRUE(model_->dragData(blankItem)->formats().isEmpty());

    offer({{"image/png", picture(50, 20, "PNG", 9)}});
    ClipboardItem broken = model_->items().front();
    settle();
    const auto* descriptor = broken.content.asImage();
    ASSERT_TRUE(descriptor && descriptor->storedFileName);
    std::ofstream(folder() / "blobs" / *descriptor->storedFileName, std::ios::binary | std::ios::trunc)
        << "KLO1\x01lixo";
    EXPECT_TRUE(model_->dragData(broken)->formats().isEmpty());

    ClipboardItem gone = image;
    gone.id = UUID::random();
    gone.content = ClipboardContent::files({"/nao/existe/a.txt", "/nao/existe/b.txt"});
    EXPECT_TRUE(model_->dragData(gone)->formats().isEmpty());
    EXPECT_EQ(dragFolders(dragRoot()), before);

    // Files: the first that still exists, as it is (nothing written).
    const std::string second = home_.filePath("b.txt").toStdString();
    std::ofstream(second) << "b";
    gone.content = ClipboardContent::files({"/nao/existe/a.txt", second, home_.filePath("c.txt").toStdString()});
    auto files = model_->dragData(gone);
    EXPECT_EQ(files->formats(), QStringList{"text/uri-list"});
    ASSERT_EQ(files->urls().size(), 1);
    EXPECT_EQ(files->urls().front().toLocalFile().toStdString(), second);
    EXPECT_EQ(dragFolders(dragRoot()), before);

    // Quit, and "Apagar tudo", leave no drag file behind.
    model_->removeDragFiles();
    EXPECT_TRUE(dragFolders(dragRoot()).empty());
    EXPECT_TRUE(std::filesystem::exists(dragRoot()));
    model_->dragData(image);
    EXPECT_EQ(dragFolders(dragRoot()).size(), 1u);
    model_->eraseEverythingAndKey();
    EXPECT_TRUE(dragFolders(dragRoot()).empty());
}

// The drag's offer for each plan, from bytes given straight to the provider.
TEST(ClipboardDragProviderTest, WhatEachPlanCarries) {
    QTemporaryDir dir;
    const std::filesystem::path root = std::filesystem::path(dir.path().toStdString()) / "app.kelo.drag";
    const Bytes jpeg = picture(16, 16, "JPEG");
    const Bytes png = picture(16, 16, "PNG");
    struct Case {
        const char* name;
        ClipboardDragPlan plan;
        bool withFile;
        std::optional<Bytes> raw;
        std::optional<Bytes> png;
        QStringList formats;
        std::string log;
    };
    const Case cases[] = {
        {"text",
         ClipboardDragPlan::makeText("abc", "abc.txt"),
         true,
         std::nullopt,
         std::nullopt,
         {"text/uri-list", "text/plain;charset=utf-8"},
         "drag início tipo=texto representações=text/uri-list(.txt),text/plain;charset=utf-8 "
         "providerTypes=text/uri-list,text/plain;charset=utf-8"},
        {"text, root refused",
         ClipboardDragPlan::makeText("abc", "abc.txt"),
         false,
         std::nullopt,
         std::nullopt,
         {"text/plain;charset=utf-8"},
         ""},
        {"jpeg",
         ClipboardDragPlan::makeImage(ClipboardDragImageFormat::jpeg, "x.jpg"),
         true,
         jpeg,
         png,
         {"text/uri-list", "image/jpeg", "image/png"},
         "drag início tipo=imagem representações=text/uri-list(.jpg),image/jpeg,image/png "
         "providerTypes=text/uri-list,image/jpeg,image/png"},
        {"png",
         ClipboardDragPlan::makeImage(ClipboardDragImageFormat::png, "x.png"),
         true,
         png,
         png,
         {"text/uri-list", "image/png"},
         ""},
        {"files",
         ClipboardDragPlan::makeFiles({"/a/b.txt", "/a/c.txt"}),
         false,
         std::nullopt,
         std::nullopt,
         {"text/uri-list"},
         "drag início tipo=arquivo representações=text/uri-list providerTypes=text/uri-list"},
    };
    for (const auto& c : cases) {
        std::optional<std::filesystem::path> file;
        if (c.withFile) file = ClipboardDragFiles::writeTemp(root, Bytes{'x'}, c.plan.fileName);
        ASSERT_EQ(file.has_value(), c.withFile) << c.name;
        const auto made = ClipboardDragProvider::make(c.plan, file, c.raw, c.png);
        EXPECT_EQ(made.data->formats(), c.formats) << c.name;
        if (!c.log.empty()) { EXPECT_EQ(ClipboardDrag::logLine(made.offer), c.log) << c.name; }
        if (c.plan.kind == ClipboardDragPlan::Kind::files) {
            EXPECT_EQ(made.data->urls(), QList<QUrl>{QUrl::fromLocalFile("/a/b.txt")});
        }
        if (c.plan.format == ClipboardDragImageFormat::jpeg && c.raw) {
            EXPECT_EQ(made.data->data("image/jpeg").size(), static_cast<qsizetype>(jpeg.size()));
        }
    }
}

TEST(ClipboardDragProviderTest, ARootThatIsALinkOrSomeoneElsesIsRefused) {
    QTemporaryDir dir;
    const std::filesystem::path base = dir.path().toStdString();
    std::filesystem::create_directories(base / "elsewhere");
    std::filesystem::create_symlink(base / "elsewhere", base / "link");
    EXPECT_FALSE(ClipboardDragFiles::writeTemp(base / "link", Bytes{'a'}, "a.txt"));
    EXPECT_TRUE(std::filesystem::is_empty(base / "elsewhere"));
    std::ofstream(base / "file") << "x";
    EXPECT_FALSE(ClipboardDragFiles::writeTemp(base / "file", Bytes{'a'}, "a.txt"));
    EXPECT_FALSE(ClipboardDragFiles::writeTemp("relative/root", Bytes{'a'}, "a.txt"));
    if (::geteuid() == 0) {
        // Root can hand a folder to another user; nobody else can make one that is not theirs.
        std::filesystem::create_directories(base / "theirs");
        ASSERT_EQ(::chown((base / "theirs").c_str(), 4242, 4242), 0);
        EXPECT_FALSE(ClipboardDragFiles::writeTemp(base / "theirs", Bytes{'a'}, "a.txt"));
        EXPECT_TRUE(std::filesystem::is_empty(base / "theirs"));
    }
    // Ours but open to others (an older run, a hand-made folder): closed before use.
    std::filesystem::create_directories(base / "open");
    std::filesystem::permissions(base / "open", std::filesystem::perms::all);
    const auto file = ClipboardDragFiles::writeTemp(base / "open", Bytes{'a'}, "../../fora.txt");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filename(), "fora.txt") << "names made from content cannot leave the root";
    EXPECT_EQ(mode(base / "open"), std::filesystem::perms::owner_all);
    // The model with a refused root still drags the text in memory.
}

}  // namespace
}  // namespace kelo
