// The settings backup as the user meets it, on the main thread where it runs:
// a 128 KiB file from the read to the preview, and the export of a full
// snapshot (encode, then the atomic write with its two flushes).
#include "core/settings/SettingsBackupCodec.hpp"
#include "core/settings/SettingsBackupTestFiles.hpp"
#include "core/support/AtomicFile.hpp"
#include "Kelo/settings/testing/SettingsBackupProfile.hpp"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace kelo;

std::filesystem::path folderOf(const QTemporaryDir& dir) {
    return std::filesystem::path(dir.path().toStdString());
}

// Every section, padded with spaces to exactly the limit.
std::string fullFileAtTheLimit() {
    const Date when{};
    const auto bytes = SettingsBackupCodec::encode(
        SettingsBackupDocument(1, SettingsBackupCodec::isoString(when), testing::fullSettings()));
    std::string text(bytes->begin(), bytes->end());
    text.insert(text.size() - 2, SettingsBackupCodec::maxBytes - text.size(), ' ');
    return text;
}

void BM_ReadToPreview(benchmark::State& state) {
    QTemporaryDir dir;
    const Date now = currentDate();
    testing::Profile profile(folderOf(dir), &now);
    const auto file = folderOf(dir) / "ajustes.json";
    (void)AtomicFile::write(file, fullFileAtTheLimit());
    for (auto _ : state) {
        profile.controller.loadPreview(file);
        benchmark::DoNotOptimize(profile.controller.preview());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    state.counters["changes"] =
        profile.controller.preview() ? static_cast<double>(profile.controller.preview()->changes.size()) : -1;
}
BENCHMARK(BM_ReadToPreview)->Unit(benchmark::kMicrosecond);

void BM_ExportFullSnapshot(benchmark::State& state) {
    QTemporaryDir dir;
    const Date now = currentDate();
    testing::Profile profile(folderOf(dir), &now);
    profile.clipboard.setIgnoredApps({"org.keepassxc.KeePassXC", "com.bitwarden.desktop", "com.1password.1password"});
    profile.files.savePath = folderOf(dir) / "saida.json";
    for (auto _ : state) { profile.controller.exportToFile(); }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(*profile.files.savePath));
    if (profile.controller.messageIsError()) state.SkipWithError(profile.controller.message().c_str());
}
BENCHMARK(BM_ExportFullSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
