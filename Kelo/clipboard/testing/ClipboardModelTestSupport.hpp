/*
 * Builds a ClipboardModel whose every dependency is a fake or fixture field, through
 * environment(); start() stores the recording setting, constructs and activates the model, and
 * settles its file work. copy and offer imitate another program's clipboard change, then run the
 * scheduler's due tasks so the model looks, then settle. Fields such as now_, front_, trusted_,
 * keyStore_ and readVideo_ are read when environment() runs or through lambdas, so a test sets
 * them before start() or changes the lambda-read ones later. Helpers that use model_ need start()
 * to have run first.
 */
#pragma once

// The clipboard model's test fixture: a model on fakes (pasteboard, keyring,
// scheduler, main thread) over a temporary home, and the helpers its tests share.

#include "core/clipboard/AESGCMCipher.hpp"
#include "core/clipboard/ClipboardStore.hpp"
#include "core/clipboard/ClipboardTestSupport.hpp"
#include "core/clipboard/ClipboardVideo.hpp"
#include "core/clipboard/MemoryClipboardKeyStore.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "core/support/Scheduler.hpp"
#include "core/support/SerialQueue.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/platform/testing/FakeKeyringUnlockWatch.hpp"
#include "Kelo/platform/testing/FakePasteboard.hpp"
#include "Kelo/platform/testing/FakePlainTextPaster.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <string>
#include <vector>

namespace kelo {
namespace {

// Saves the image into an in-memory buffer in the named format; an unknown format gives empty
// bytes.
inline Bytes encoded(const QImage& image, const char* format) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return Bytes(out.begin(), out.end());
}

// A picture with some detail, so its PNG is not trivially small.
inline Bytes picture(int width, int height, const char* format = "PNG", int seed = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Red depends on x and `seed`, green on y, blue on x XOR y; with seed 0, pixel (1, 2) is
        // (7, 6, 3).
        for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 3) % 256, (x ^ y) % 256));
    }
    return encoded(image, format);
}

inline bool contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.find(part) != std::string::npos; });
}

class ClipboardModelTest : public ::testing::Test {
protected:
    // The model's history folder inside the temporary home; onDisk reads from the same place.
    std::filesystem::path folder() const { return std::filesystem::path(home_.path().toStdString()) / "Clipboard"; }
    std::filesystem::path dragRoot() const {
        return std::filesystem::path(home_.path().toStdString()) / "runtime" / "app.kelo.drag";
    }

    ClipboardModel::Environment environment() {
        ClipboardModel::Environment env;
        env.scheduler = &scheduler_;
        env.main = &main_;
        env.pasteboard = &pasteboard_;
        // Reads now_ on each call, so a test can move time after the model starts.
        env.now = [this] { return now_; };
        env.directory = folder();
        // An extra keyring, when a test sets one, replaces keys_ as the model's key store.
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
        // The recording setting is stored before construction so the model starts with it.
        defaults_.set(ClipboardSettings::recordingKey, recording);
        model_ = std::make_unique<ClipboardModel>(defaults_, environment());
        model_->activate();
        settle();
        return *model_;
    }

    // Another program copies; the model looks at the change.
    void copy(std::optional<std::string> text, std::vector<std::string> types = {"text/plain"}) {
        pasteboard_.copyFromOtherProgram(std::move(text), std::move(types));
        // Runs the due look so the model sees the change before the test checks.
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
        // Waits for file work, hands answers to the main thread, then waits again for any file
        // work those answers queued.
        model_->ioQueue().sync([] {});
        main_.runPending();
        model_->ioQueue().sync([] {});
    }

    // The history as it is on disk now, read with the model's key.
    std::optional<ClipboardSnapshot> onDisk() {
        // Without a stored key the history cannot be read, so there is nothing on disk to return.
        if (!keys_->secret) return std::nullopt;
        ClipboardStore store(folder(), std::make_shared<AESGCMCipher>(*keys_->secret));
        auto load = store.loadHistory();
        // Any load other than a successful one, such as a missing or unreadable file, gives
        // nothing.
        return load.kind == ClipboardStoreLoad::Kind::loaded ? load.snapshot : std::nullopt;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& item : model_->items()) {
            // Only text items are listed; images, files and other content are skipped.
            if (const auto* text = item.content.asText()) out.push_back(*text);
        }
        return out;
    }

    std::int64_t ignored(const std::string& reason) const {
        const auto& counts = model_->ignoredCounts();
        const auto found = counts.find(reason);
        // A reason never counted reads as 0.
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
    Date now_ = testing::at(testing::kMarch2025);
    // The log's timestamps use the same clock as the model.
    DiagnosticsLog log_{200, 30, [this] { return now_; }};
    // The program the model sees as frontmost; a test can change it before copying.
    std::optional<ClipboardSource> front_ = ClipboardSource{"org.gnome.TextEditor", "Editor de Texto"};
    bool trusted_ = true;
    std::function<VideoThumbnailOutput(const std::string&, std::int64_t)> readVideo_;
    std::unique_ptr<ClipboardModel> model_;
};

}  // namespace
}  // namespace kelo
