// The screenshot watcher on a real folder with real inotify; the look timer on a test scheduler.
#include "Kelo/clipboard/ScreenshotWatcher.hpp"

#include "core/clipboard/CaptureTexts.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/testing/EventLoop.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

namespace kelo {
namespace {

// Encodes a solid 4-by-4-style test picture of the given size in the Qt image format named by
// `format`; the bytes are whatever QImage::save writes into the in-memory buffer, so a format Qt
// cannot write yields an empty result.
Bytes encoded(int width, int height, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(qRgb(20, 120, 200));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(out.begin(), out.end());
}

// Truncates by default; passing std::ios::app instead appends, which is how a test finishes a
// half-written capture in two steps.
void write(const std::filesystem::path& path, const Bytes& bytes, std::ios::openmode mode = std::ios::trunc) {
    std::ofstream file(path, std::ios::binary | mode);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// True when any line holds `part` anywhere in it, so log checks match a fragment and ignore the
// line's prefix.
bool containsName(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

// Builds a full ClipboardModel over a temporary home and reaches the watcher through it, so
// deliveries also pass through the real history.
class ScreenshotWatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        // The system capture folder the tests expect is the pictures folder's Screenshots
        // subfolder, so it must exist before the model looks for it.
        std::filesystem::create_directories(shots());
        std::filesystem::create_directories(home() / "Desktop");
        // Recording is switched on so delivered captures show up in the model's items.
        defaults_.set(ClipboardSettings::recordingKey, true);
        ClipboardModel::Environment env;
        env.scheduler = &scheduler_;
        env.main = &main_;
        env.pasteboard = &pasteboard_;
        env.directory = home() / "data" / "Clipboard";
        env.keyStore = std::make_shared<MemoryClipboardKeyStore>();
        env.log = &log_;
        env.timeZoneID = "UTC";
        // 3600 + 62 seconds is 1 h 1 min 2 s past the base instant; every status line below
        // expects 13:01:02 from this clock in UTC.
        env.now = [] { return Date(std::chrono::seconds(1740830400 + 3600 + 62)); };  // 13:01:02 UTC
        env.capture.now = env.now;
        env.capture.home = home().string();
        env.capture.picturesFolder = (home() / "Imagens").string();
        env.capture.desktopFolder = (home() / "Desktop").string();
        // Records each folder the consent question was asked about and answers with `consent_`, so
        // a test can refuse and later accept.
        env.capture.askConsent = [this](const std::string& folder) {
            asked_.push_back(folder);
            return consent_;
        };
        model_ = std::make_unique<ClipboardModel>(defaults_, std::move(env));
        // Activation schedules file work off the main thread, which settle() waits for before any
        // test runs.
        model_->activate();
        settle();
    }

    // Images are recorded off the main thread: waits for the file queue and its answers.
    void settle() {
        // Three rounds, because an answer handed to the main thread can queue more file work that
        // itself answers back.
        for (int i = 0; i < 3; ++i) {
            model_->ioQueue().sync([] {});
            main_.runPending();
        }
    }

    std::filesystem::path home() const { return home_.path().toStdString(); }
    std::filesystem::path shots() const { return home() / "Imagens" / "Screenshots"; }
    ScreenshotWatcher& watcher() { return model_->capture(); }

    // Turns the watcher on (consent given before).
    void startWatching() {
        // Setting the consent key first means setEnabled does not ask, so `asked_` stays empty in
        // these tests.
        defaults_.set(CaptureTexts::consentGivenKey, true);
        watcher().setEnabled(true);
        ASSERT_TRUE(watcher().isWatching()) << watcher().status();
    }

    // Lets the folder's events in, then moves the look timer on until `done`.
    bool until(const std::function<bool()>& done, double seconds = 3) {
        // With the default 3 s this checks up to seven times: six times before each 0.5 s advance
        // of the look timer, then once more after the loop; each check first lets 30 ms of real
        // inotify events through.
        for (double waited = 0; waited < seconds; waited += 0.5) {
            kelo::testing::processEventsFor(30);
            if (done()) return true;
            scheduler_.advance(0.5);
        }
        kelo::testing::processEventsFor(30);
        return done();
    }

    QTemporaryDir home_;
    MemoryDefaults defaults_;
    ManualScheduler scheduler_;
    ManualMainExecutor main_;
    FakePasteboard pasteboard_;
    DiagnosticsLog log_{200, 30};
    bool consent_ = true;
    std::vector<std::string> asked_;
    std::unique_ptr<ClipboardModel> model_;
};

TEST_F(ScreenshotWatcherTest, ConsentIsAskedOnceAndOffStopsEverything) {
    // Off by default, and the folder text is the system Screenshots folder shown relative to home.
    EXPECT_EQ(watcher().status(), "desligado");
    EXPECT_EQ(watcher().folderText(), "~/Imagens/Screenshots (do sistema)");
    consent_ = false;
    watcher().setEnabled(true);
    EXPECT_FALSE(watcher().enabled());
    EXPECT_FALSE(defaults_.contains(CaptureTexts::consentGivenKey));
    EXPECT_FALSE(defaults_.contains(CaptureTexts::enabledKey));
    // A refusal stores neither key and the question carried the folder's full path.
    EXPECT_EQ(asked_, std::vector<std::string>{shots().string()});

    consent_ = true;
    // A file already there when watching starts is counted in the status and never copied.
    write(shots() / "antigo.png", encoded(4, 4, "PNG"));
    watcher().setEnabled(true);
    EXPECT_TRUE(watcher().enabled());
    EXPECT_TRUE(defaults_.boolValue(CaptureTexts::consentGivenKey));
    EXPECT_EQ(watcher().status(), "observando (1 arquivos já existentes serão ignorados)");
    EXPECT_TRUE(containsName(log_.lines(), "[capturas] observando a pasta (~/Imagens/Screenshots (do sistema))"));

    watcher().setEnabled(false);
    watcher().setEnabled(true);
    // Two questions: the refused one and the accepted one; the third switch-on finds consent
    // already stored.
    EXPECT_EQ(asked_.size(), 2u) << "asked until accepted once";
    watcher().setEnabled(false);
    EXPECT_EQ(watcher().status(), "desligado");
    EXPECT_FALSE(watcher().isWatching());
    EXPECT_TRUE(containsName(log_.lines(), "observação das capturas desligada"));
}

TEST_F(ScreenshotWatcherTest, NewScreenshotsGoToTheClipboardAsPNGAndIntoTheHistory) {
    write(shots() / "Screenshot antigo.png", encoded(8, 8, "PNG"));
    startWatching();
    // An old file that changes later is still never copied.
    write(shots() / "Screenshot antigo.png", encoded(9, 9, "PNG"));

    // Written after watching began, so it counts as a new capture.
    const Bytes png = encoded(64, 32, "PNG");
    write(shots() / "Screenshot from 2025-03-01 13-01-00.png", png);
    ASSERT_TRUE(until([&] { return watcher().copiedScreenshots() == 1; }));
    // The clipboard holds exactly the file's bytes under one type, image/png.
    EXPECT_EQ(pasteboard_.data("image/png"), png) << "a PNG goes as it is";
    EXPECT_EQ(pasteboard_.types(), std::vector<std::string>{"image/png"});
    EXPECT_EQ(watcher().status(), "última: print copiado às 13:01:02");
    EXPECT_TRUE(
        containsName(log_.lines(), "[capturas] print copiado para o clipboard (" + std::to_string(png.size()) + " bytes)"));
    settle();
    ASSERT_EQ(model_->items().size(), 1u);
    EXPECT_EQ(model_->items()[0].origin, ClipboardOrigin::screenshot);
    // The model's next look sees its own write and does not record it again.
    scheduler_.runDue();
    settle();
    EXPECT_EQ(model_->items().size(), 1u);
    EXPECT_EQ(watcher().pendingCount(), 0u);
    scheduler_.advance(1.0);  // the history's save
    // The history's save runs within the 1 s advance, and with no pending capture the look timer
    // has stopped, leaving one scheduled task.
    EXPECT_EQ(scheduler_.pendingCount(), 1u) << "with nothing waiting only the hourly purge is scheduled";

    // A JPEG screenshot reaches the clipboard as PNG.
    write(shots() / "Captura de tela 2025.jpg", encoded(30, 20, "JPEG"));
    ASSERT_TRUE(until([&] { return watcher().copiedScreenshots() == 2; }));
    // A JPEG is converted, so the check decodes the clipboard PNG and compares sizes instead of
    // bytes.
    const QImage copied = ImageTools::decode(*pasteboard_.data("image/png"));
    EXPECT_EQ(copied.size(), QSize(30, 20));
    settle();
    EXPECT_EQ(model_->items().size(), 2u);
}

TEST_F(ScreenshotWatcherTest, AHalfWrittenPNGIsHeldBackUntilItEnds) {
    startWatching();
    const Bytes png = encoded(50, 50, "PNG");
    // The PNG without its last 12 bytes, so the file is not complete yet.
    const Bytes head(png.begin(), png.end() - 12);
    write(shots() / "Screenshot metade.png", head);
    // A condition that is never true runs the full 2 s of looks, four timer advances, to show the
    // capture stays pending rather than copied.
    until([] { return false; }, 2);
    EXPECT_EQ(watcher().copiedScreenshots(), 0);
    EXPECT_EQ(watcher().pendingCount(), 1u);
    // Appending the missing end completes the file; the next look must then deliver the whole PNG.
    write(shots() / "Screenshot metade.png", Bytes(png.end() - 12, png.end()), std::ios::app);
    ASSERT_TRUE(until([&] { return watcher().copiedScreenshots() == 1; }));
    EXPECT_EQ(pasteboard_.data("image/png"), png);
}

TEST_F(ScreenshotWatcherTest, RecordingsGoAsTheFileAndRefusalsAreCounted) {
    startWatching();
    // 1000 bytes of value 1: a recording is handed over as a file path, so its content is never
    // checked as video.
    write(shots() / "Gravação de tela 2025-03-01.mp4", Bytes(1000, 1));
    ASSERT_TRUE(until([&] { return watcher().copiedRecordings() == 1; }));
    const std::string path = (shots() / "Gravação de tela 2025-03-01.mp4").string();
    // The clipboard's last file write holds just the recording's path.
    EXPECT_EQ(pasteboard_.fileWrites.back(), std::vector<std::string>{path});
    EXPECT_EQ(watcher().status(), "última: gravação copiada às 13:01:02");
    ASSERT_FALSE(model_->items().empty());
    EXPECT_EQ(model_->items()[0].origin, ClipboardOrigin::recording);
    EXPECT_EQ(*model_->items()[0].content.asFiles(), std::vector<std::string>{path});

    // Over 50,000,000 bytes (a complete PNG's end included) is not read.
    Bytes big(50000001, 0);
    // Ends the large file with these 12 bytes so it counts as finished, leaving its size as the
    // only reason it is not read.
    const Bytes end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    std::copy(end.begin(), end.end(), big.end() - 12);
    write(shots() / "Screenshot grande.png", big);
    ASSERT_TRUE(until([&] { return watcher().failures() == 1; }));
    // A refused read counts as a failure and sets its own status.
    EXPECT_EQ(watcher().status(), "não consegui ler o print (grande demais ou formato não suportado)");
    EXPECT_TRUE(containsName(log_.lines(), "[capturas] print não lido"));

    // The desktop refuses the write: counted, and marked all the same, so the history does not take it for a copy.
    pasteboard_.failWrites = true;
    const auto items = model_->items().size();
    write(shots() / "Screenshot recusado.png", encoded(5, 5, "PNG"));
    ASSERT_TRUE(until([&] { return watcher().failures() == 2; }));
    EXPECT_EQ(watcher().status(), "não consegui copiar o print");
    scheduler_.runDue();
    settle();
    // The refused copy adds no item and is not counted as ignored.
    EXPECT_EQ(model_->items().size(), items);
    EXPECT_TRUE(model_->ignoredCounts().empty());
    // The watcher still marked its attempted write, and the model's next look consumed that mark.
    EXPECT_TRUE(model_->selfGuard().marked.empty()) << "the history's look used the mark up";
    // No screenshot was copied in this test; the two failures are the oversized file and the
    // refused write.
    EXPECT_NE(watcher().diagnosticSummary().find("prints 0, gravações 1, falhas 2"), std::string::npos)
        << watcher().diagnosticSummary();
}

TEST_F(ScreenshotWatcherTest, TheFolderGoingAwayStopsTheWatchAFileGoingAwayDoesNot) {
    startWatching();
    // Creating and removing an unrelated file inside the folder must not end the watch.
    write(shots() / "outro.txt", Bytes(3, 'x'));
    kelo::testing::processEventsFor(50);
    std::filesystem::remove(shots() / "outro.txt");
    kelo::testing::processEventsFor(50);
    EXPECT_TRUE(watcher().isWatching());
    // Zero existing files, because the folder was empty when watching started.
    EXPECT_EQ(watcher().status(), "observando (0 arquivos já existentes serão ignorados)");

    // Renaming the watched folder itself is what stops the watch.
    std::filesystem::rename(shots(), home() / "Imagens" / "Prints");
    ASSERT_TRUE(kelo::testing::processEventsUntil([&] { return !watcher().isWatching(); }));
    EXPECT_EQ(watcher().status(), "a pasta observada foi movida ou apagada; desligue e ligue de novo");
    EXPECT_TRUE(containsName(log_.lines(), "[capturas] pasta observada sumiu"));
    // The switch stays on even though the watch ended.
    EXPECT_TRUE(watcher().enabled());

    // Back on: now the system folder is the pictures folder itself.
    watcher().restartIfRunning();
    // With the Screenshots folder gone, the system folder is now the pictures folder.
    EXPECT_TRUE(watcher().isWatching());
    EXPECT_EQ(watcher().folderText(), "~/Imagens (do sistema)");
    // Deleting the folder, not just renaming it, also ends the watch.
    std::filesystem::remove_all(home() / "Imagens");
    ASSERT_TRUE(kelo::testing::processEventsUntil([&] { return !watcher().isWatching(); }));
    EXPECT_EQ(watcher().status(), "a pasta observada foi movida ou apagada; desligue e ligue de novo");
}

TEST_F(ScreenshotWatcherTest, AChosenFolderThatIsGoneFallsBackToTheDesktopAndAnUnreadableOneSaysSo) {
    // A chosen folder that no longer exists is not used; the desktop is chosen instead.
    defaults_.set(CaptureTexts::folderKey, (home() / "sumiu").string());
    EXPECT_EQ(watcher().currentFolder().path, (home() / "Desktop").string());
    EXPECT_EQ(watcher().folderText(), "~/Desktop (padrão; a pasta escolhida não existe mais)");

    // With the desktop gone too, switching on cannot list the folder.
    std::filesystem::remove_all(home() / "Desktop");
    defaults_.set(CaptureTexts::consentGivenKey, true);
    watcher().setEnabled(true);
    EXPECT_FALSE(watcher().isWatching());
    EXPECT_EQ(watcher().status(), "sem acesso à pasta (confira se ela existe e se o seu usuário pode lê-la)");
    // The failed listing counts as one failure and leaves the watcher not watching.
    EXPECT_EQ(watcher().failures(), 1);
    EXPECT_TRUE(containsName(log_.lines(), "[capturas] não consegui listar a pasta: acesso negado ou pasta indisponível"));
}

}  // namespace
}  // namespace kelo
