// The clipboard model's history on disk: encrypted blobs, the debounced save,
// switching off and on, a history that does not open, the purge, the settings,
// erasing everything, the banner and the summary line.
#include "Kelo/clipboard/ClipboardModel.hpp"

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/BlobVault.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"
#include "Kelo/clipboard/ClipboardModule.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/clipboard/testing/ClipboardModelTestSupport.hpp"

#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <QImage>
#include <sys/stat.h>

namespace kelo {
namespace {

using kelo::testing::at;
using kelo::testing::kMarch2025;

TEST_F(ClipboardModelTest, ImagesGoToEncryptedBlobsOnceWithAThumbnail) {
    start();
    const Bytes png = picture(800, 600);
    offer({{"image/png", png}});
    // The asserts below run after settle(), which the test relies on to finish the image's blob
    // and thumbnail writes before any file on disk is checked.
    settle();
    ASSERT_EQ(model_->items().size(), 1u);
    const ImageDescriptor image = *model_->items()[0].content.asImage();
    EXPECT_EQ(image.pixelWidth, 800);
    EXPECT_EQ(image.pixelHeight, 600);
    EXPECT_EQ(image.byteCount, static_cast<std::int64_t>(png.size()));
    ASSERT_TRUE(image.storedFileName && image.thumbnailFileName);
    // The descriptor keeps the pixel size and the byte count of the PNG as offered, and names two
    // files under blobs; the stored one must open with the fixed five-byte header rather than the
    // PNG signature.
    const auto blob = folder() / "blobs" / *image.storedFileName;
    ASSERT_TRUE(std::filesystem::exists(blob));
    std::ifstream raw(blob, std::ios::binary);
    std::string header(5, '\0');
    raw.read(header.data(), 5);
    EXPECT_EQ(header, std::string("KLO1\x01"));
    // The thumbnail fits 240 pixels; it comes from memory first, then from its file.
    EXPECT_EQ(model_->thumbnail(model_->items()[0]).size(), QSize(240, 180));
    // The write time is kept so the repeated offer below can show that the blob was not written
    // again.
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
    // The entry is found by its descriptor, not by its position, because this test does not fix
    // the order after a reload.
    const auto item = std::find_if(model_->items().begin(), model_->items().end(), [&](const ClipboardItem& i) {
        return i.content.asImage() && *i.content.asImage() == image;
    });
    ASSERT_NE(item, model_->items().end());
    EXPECT_EQ(model_->thumbnail(*item).size(), QSize(240, 180));
}

// Copies 0.1 s apart must leave history.enc unwritten for the whole burst of ten, and one save
// must land within 0.95 s after it.
TEST_F(ClipboardModelTest, TenCopiesMakeOneSaveAndADeletionSavesAtOnce) {
    start();
    std::vector<std::filesystem::file_time_type> writes;
    for (int i = 0; i < 10; ++i) {
        copy("cópia " + std::to_string(i));
        scheduler_.advance(0.1);
        settle();
        // The streamed i names the failing iteration.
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
    // Two more seconds still leave one pending task, so the removal left no save timer behind.
    scheduler_.advance(2);
    EXPECT_EQ(scheduler_.pendingCount(), 1u);

    // Clearing keeps the pinned entries unless asked.
    model_->togglePin(model_->items()[3].id);
    model_->clearAll(false);
    EXPECT_EQ(model_->items().size(), 1u);
    EXPECT_EQ(model_->pinnedCount(), 1);
    EXPECT_TRUE(contains(log_.lines(), "limpar tudo: 9 itens removidos (fixados incluídos: não)"));
    // clearAll(true) removes the pinned entry too, and settle() lets that save reach disk.
    model_->clearAll(true);
    settle();
    EXPECT_TRUE(onDisk()->items.empty());
}

TEST_F(ClipboardModelTest, SwitchingOffFlushesAndOnReloads) {
    start();
    copy("guardado");
    // Switching off writes the history at once: onDisk() holds the entry right after deactivate(),
    // without settle() or a timer.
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
    // With a non-empty folder at the history path, each save is expected to fail.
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

    // remove_all is needed because the folder is not empty; the next debounced save succeeds,
    // clears the error and its part of the summary, and writes all four copies.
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
    // The file starts with the expected prefix but holds no valid history, so start() must move it
    // aside, begin empty and report recoveredFromUnreadable.
    std::ofstream(folder() / "history.enc") << "KLO1 lixo";
    start();
    EXPECT_EQ(model_->storageStatus().kind, ClipboardStorageStatus::Kind::recoveredFromUnreadable);
    EXPECT_TRUE(model_->items().empty());
    EXPECT_FALSE(std::filesystem::exists(folder() / "history.enc"));
    EXPECT_TRUE(contains(log_.lines(), "arquivo do histórico ilegível: "));
    // The tab says so, and where the old file went, for as long as this run lasts.
    std::string aside;
    // The aside name has an unknown suffix, so the folder is scanned for the fixed prefix.
    for (const auto& entry : std::filesystem::directory_iterator(folder())) {
        if (entry.path().filename().string().starts_with("history.enc.unreadable-")) aside = entry.path().string();
    }
    ASSERT_FALSE(aside.empty());
    ASSERT_TRUE(model_->storageBanner());
    EXPECT_EQ(*model_->storageBanner(), "Histórico anterior ilegível (" + model_->storageStatus().reason +
                                            "), guardado à parte em " + aside + ". Este começou vazio.");
    // The banner lasts only while the module is on; switching off clears it.
    model_->deactivate();
    EXPECT_FALSE(model_->storageBanner());

    // A history that cannot be read at all is not set aside, and nothing is written over it.
    std::filesystem::remove_all(folder());
    // A folder under the history name cannot be read, so the status turns to memoryOnly with that
    // reason; copies stay in memory and flushSync() leaves the folder as it is.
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
    // Eight days pass while the module is off, which is more than the 7-day retention, so
    // activating purges the one old entry and stores the purge count and time in the defaults.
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
    // The hourly timer fires after 3600 s with the clock moved eight days further on, and
    // purgedThisSession adds up across purges: 1 + 1 = 2.
    scheduler_.advance(3600);
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(model_->purgedThisSession(), 2);

    // A clock before 2025 postpones the purge and says why.
    now_ = at(1700000000);
    // purgeNow() runs the purge straight away; with this clock it purges nothing and logs why.
    model_->purgeNow();
    EXPECT_TRUE(
        contains(log_.lines(), "retenção=7 dias, purgados=0 (relógio do computador antes de 2025; purga adiada)"));
}

TEST_F(ClipboardModelTest, SettersStoreSnappedValues) {
    start();
    // Setters snap to allowed values: 10 days gives 7 and 45 gives 30, 3 MB gives 10, 25 MB is
    // kept as 25,000,000 bytes, and 3 GB gives 2.
    model_->setRetentionDays(10);
    EXPECT_EQ(model_->retentionDays(), 7);
    // retentionIsDefault is false once a value has been set, even though it snapped to 7.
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

    // Adding trims the spaces and returns nullopt on success; the policy then matches the id in
    // lower case, and a repeat in other letter case or an id without a dot returns a message
    // instead.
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
    // The list noted before the add is put back.
    model_->setIgnoredApps(apps);

    // While paused, a copy is not recorded and is counted as ignored under the reason pausado.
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
    // Erasing while on keeps the module active and the status encrypted, but deletes the key and
    // the blobs folder.
    model_->eraseEverythingAndKey();
    settle();
    EXPECT_TRUE(model_->isActive());
    EXPECT_TRUE(model_->items().empty());
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::encrypted());
    // The key is gone; a new one comes with the first entry to keep.
    EXPECT_FALSE(keys_->secret);
    EXPECT_FALSE(std::filesystem::exists(folder() / "blobs"));
    copy("depois");
    // The next copy to keep makes a new key that differs from the old one.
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
    // With reverse iterators a smaller position is later in the log, so erased < on means the
    // erase line comes after the last module-on line.
    EXPECT_TRUE(erased < on) << "the activation's line comes first";

    model_->deactivate();
    // Erasing while off leaves the module off, deletes the key, and removes the whole storage
    // folder.
    model_->eraseEverythingAndKey();
    settle();
    EXPECT_FALSE(model_->isActive());
    EXPECT_EQ(model_->storageStatus(), ClipboardStorageStatus::inactive());
    EXPECT_FALSE(keys_->secret);
    EXPECT_FALSE(std::filesystem::exists(folder()));
}

TEST_F(ClipboardModelTest, BannersReplaceEachOtherAndGoAway) {
    start();
    // The first banner would end at 4 s and the second at 3 + 4 = 7 s; at 6 s the second still
    // shows, so the first timer does not clear it, and at 7 s it is gone.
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
    // items()[1] is the link, copied first, so the pinned count and the link count refer to the
    // same entry.
    model_->togglePin(model_->items()[1].id);
    model_->setPaused(true);
    copy("pausado");
    // trusted_ = false makes the accessibility part read não liberada.
    trusted_ = false;
    const std::string line = model_->diagnosticSummary();
    // Everything before the retention part is compared whole, and the parts after it only as
    // substrings.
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
    // The module wraps the same model: it gives the same summary, setActive() switches the model
    // on and off, and its id is clipboard.
    ClipboardModule module(*model_);
    EXPECT_EQ(module.diagnosticSummary(), model_->diagnosticSummary());
    module.setActive(true);
    EXPECT_TRUE(model_->isActive());
    module.setActive(false);
    EXPECT_FALSE(model_->isActive());
    EXPECT_EQ(module.descriptor().id.rawValue, "clipboard");
}

}  // namespace
}  // namespace kelo
