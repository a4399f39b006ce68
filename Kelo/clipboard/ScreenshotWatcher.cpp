/*
 * Watches a screen-capture folder and copies each new screenshot or recording to the pasteboard
 * and the clipboard history. start resolves the folder, seeds CaptureWatchState with the names
 * already there and starts FolderWatch. Each change event runs pollOnce, which lists the folder
 * and lets the state decide which files are complete. While captures are still pending, a
 * token-guarded scheduler chain polls again every pollIntervalSeconds. stop and every restart bump
 * pollToken_, which silences old chains. deliver writes the pasteboard and marks its change count
 * in the model's self-guard before recording the item. Every outcome is kept in status_ and
 * announced through changed.
 */
#include "Kelo/clipboard/ScreenshotWatcher.hpp"

#include "core/clipboard/CaptureTexts.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/PathText.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/clipboard/ClipboardModel.hpp"
#include "Kelo/clipboard/ImageTools.hpp"
#include "Kelo/platform/FolderWatch.hpp"
#include "Kelo/platform/Pasteboard.hpp"

#include <filesystem>
#include <fstream>
#include <QPointer>
#include <sys/stat.h>

namespace kelo {

namespace {

constexpr const char* kScreenshotCategory = "capturas";

bool isDirectory(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// The last `count` bytes of a file (all of a shorter one); nothing when it cannot be read.
std::optional<Bytes> tail(const std::string& path, std::size_t count) {
    // Opened at the end so tellg gives the file size without a second call.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::streamoff size = file.tellg();
    if (size < 0) return std::nullopt;
    // For a 1000-byte file and count 64, reading starts at 936 and takes 64 bytes; a 10-byte file
    // is read whole.
    const std::streamoff start =
        size > static_cast<std::streamoff>(count) ? size - static_cast<std::streamoff>(count) : 0;
    file.seekg(start);
    Bytes bytes(static_cast<std::size_t>(size - start));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A short read, such as a file truncated since the size was taken, returns nothing rather than
    // partial bytes.
    if (file.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

}  // namespace

ScreenshotWatcher::ScreenshotWatcher(ClipboardModel& model, Defaults& defaults, Environment environment,
                                     QObject* parent)
    : QObject(parent),
      model_(model),
      defaults_(defaults),
      env_(std::move(environment)),
      status_(CaptureTexts::statusOff),
      state_(CaptureTexts::maxTicks),
      watch_(std::make_unique<FolderWatch>()) {
    // Without an injected check, the real filesystem is used.
    if (!env_.directoryExists) env_.directoryExists = isDirectory;
    // Enabled only as the stored switch and the stored consent together decide.
    enabled_ = CaptureTexts::isEnabled(defaults_.boolValue(CaptureTexts::enabledKey),
                                       defaults_.boolValue(CaptureTexts::consentGivenKey));
    // Filled before any start so the status line can name the folder while capture is off.
    folderText_ = ScreenCaptureLocation::describe(currentFolder(), env_.home);
    connect(watch_.get(), &FolderWatch::changed, this, &ScreenshotWatcher::folderChanged);
    connect(watch_.get(), &FolderWatch::vanished, this, &ScreenshotWatcher::folderVanished);
}

ScreenshotWatcher::~ScreenshotWatcher() = default;

bool ScreenshotWatcher::isWatching() const {
    return watch_->isWatching();
}

CaptureFolder ScreenshotWatcher::currentFolder() const {
    return ScreenCaptureLocation::resolve(
        defaults_.string(CaptureTexts::folderKey),
        ScreenCaptureLocation::systemFolder(env_.picturesFolder, env_.directoryExists), env_.home, env_.desktopFolder,
        env_.directoryExists);
}

void ScreenshotWatcher::setStatus(std::string status) {
    status_ = std::move(status);
    emit changed();
}

void ScreenshotWatcher::start() {
    // Bumping the token drops any poll chain still scheduled for the previous folder.
    stop();
    folder_ = currentFolder();
    folderText_ = ScreenCaptureLocation::describe(*folder_, env_.home);
    // This desktop has no custom screenshot name.
    state_ = CaptureWatchState(CaptureTexts::maxTicks);
    const auto files = listing(folder_->path);
    if (!files) {
        ++failures_;
        if (env_.log) env_.log->log(kScreenshotCategory, CaptureTexts::logCannotList);
        setStatus(std::string(CaptureTexts::statusNoAccess));
        return;
    }
    std::vector<std::string> names;
    names.reserve(files->size());
    for (const auto& entry : *files) names.push_back(entry.name);
    // Every name present now is handed to the state before the watch begins.
    state_.seed(names);
    if (!watch_->start(folder_->path)) {
        ++failures_;
        if (env_.log) env_.log->log(kScreenshotCategory, CaptureTexts::logCannotWatch);
        setStatus(std::string(CaptureTexts::statusCannotWatch));
        return;
    }
    if (env_.log) env_.log->log(kScreenshotCategory, CaptureTexts::logWatching(folderText_));
    // The status counts the entries listed at start.
    setStatus(CaptureTexts::statusWatching(files->size()));
}

void ScreenshotWatcher::stop() {
    pollTimerRunning_ = false;
    // Any scheduled tick carrying the old token returns without polling.
    ++pollToken_;
    watch_->stop();
    // With no folder, folderChanged, folderVanished and pollOnce all do nothing.
    folder_.reset();
}

void ScreenshotWatcher::folderChanged() {
    if (folder_) pollOnce();
}

void ScreenshotWatcher::folderVanished() {
    if (!folder_) return;
    stop();
    if (env_.log) env_.log->log(kScreenshotCategory, CaptureTexts::logFolderGone);
    setStatus(std::string(CaptureTexts::statusFolderGone));
}

void ScreenshotWatcher::pollOnce() {
    if (!folder_) return;
    const std::string folderPath = folder_->path;
    const auto files = listing(folderPath);
    if (!files) {
        ++failures_;
        setStatus(std::string(CaptureTexts::statusLookFailed));
        // A failed look still keeps polling while captures are pending, so a brief listing error
        // is retried.
        ensurePollTimer();
        return;
    }
    // The state reads file tails through this callback, each path relative to the folder fixed at
    // the start of this poll.
    const auto ready = state_.tick(*files, [&folderPath](const std::string& name, std::size_t count) {
        return tail(folderPath + "/" + name, count);
    });
    for (const auto& capture : ready) deliver(capture, folderPath);
    ensurePollTimer();
}

void ScreenshotWatcher::ensurePollTimer() {
    // Nothing pending: any running chain is ended by moving the token past it.
    if (state_.pendingCount() == 0) {
        if (pollTimerRunning_) {
            pollTimerRunning_ = false;
            ++pollToken_;
        }
        return;
    }
    // A running chain reschedules itself, so only a stopped one starts a new one here.
    if (pollTimerRunning_) return;
    pollTimerRunning_ = true;
    schedulePollTick(++pollToken_);
}

void ScreenshotWatcher::schedulePollTick(unsigned long long token) {
    // The QPointer makes a tick after the watcher's destruction do nothing.
    env_.scheduler->after(CaptureTexts::pollIntervalSeconds, [self = QPointer<ScreenshotWatcher>(this), token] {
        if (!self || token != self->pollToken_) return;
        self->pollOnce();
        // Still waiting: the next look.
        if (token == self->pollToken_) self->schedulePollTick(token);
    });
}

void ScreenshotWatcher::deliver(const CaptureReady& ready, const std::string& folderPath) {
    // Avoids a double slash when the folder is the root.
    const std::string path = folderPath == "/" ? "/" + ready.fileName : folderPath + "/" + ready.fileName;
    const Date now = env_.now ? env_.now() : currentDate();
    if (ready.kind == CaptureKind::recording) {
        const auto written = env_.pasteboard->writeFiles({path});
        // Marked whether or not the write went through, so the history never takes it for a copy.
        model_.selfGuard().mark(written.changeCount);
        if (!written.succeeded) {
            ++failures_;
            setStatus(std::string(CaptureTexts::statusRecordingNotCopied));
            return;
        }
        ++copiedRecordings_;
        model_.recordCapture(ClipboardIngest::makeFiles({path}), ClipboardOrigin::recording);
        if (env_.log) env_.log->log(kScreenshotCategory, CaptureTexts::logRecordingCopied);
        setStatus(CaptureTexts::statusCopied(CaptureKind::recording, now, env_.timeZoneID));
        return;
    }
    // Screenshots go through pngData, which may re-encode them; recordings are passed as a file
    // reference.
    auto png = pngData(path);
    if (!png) {
        ++failures_;
        if (env_.log) env_.log->log(kScreenshotCategory, CaptureTexts::logScreenshotUnreadable);
        setStatus(std::string(CaptureTexts::statusScreenshotUnreadable));
        return;
    }
    const auto written = env_.pasteboard->writePNG(*png);
    model_.selfGuard().mark(written.changeCount);
    if (!written.succeeded) {
        ++failures_;
        setStatus(std::string(CaptureTexts::statusScreenshotNotCopied));
        return;
    }
    ++copiedScreenshots_;
    // Taken before the move below, which leaves png emptied.
    const std::size_t byteCount = png->size();
    model_.recordCapture(ClipboardIngest::makeImage(std::move(*png)), ClipboardOrigin::screenshot);
    if (env_.log) env_.log->log(kScreenshotCategory, CaptureTexts::logScreenshotCopied(byteCount));
    setStatus(CaptureTexts::statusCopied(CaptureKind::screenshot, now, env_.timeZoneID));
}

std::optional<Bytes> ScreenshotWatcher::pngData(const std::string& path) {
    struct stat info {};
    // Only a regular file whose size screenshotReadable accepts is read.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (!CaptureTexts::screenshotReadable(static_cast<std::int64_t>(info.st_size))) return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    Bytes bytes(static_cast<std::size_t>(info.st_size));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (file.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    // Names that copiedAsIs accepts are copied byte for byte; any other file goes through a
    // bounded decode and a PNG re-encode, which fails for unreadable images.
    if (CaptureTexts::copiedAsIs(PathText::lastPathComponent(path))) return bytes;
    return ImageTools::pngData(bytes);
}

std::optional<std::vector<CaptureEntry>> ScreenshotWatcher::listing(const std::string& folderPath) {
    std::error_code error;
    std::filesystem::directory_iterator it(folderPath, error);
    // Any error while opening or stepping through the folder fails the whole listing, not just one
    // entry.
    if (error) return std::nullopt;
    std::vector<CaptureEntry> entries;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(error)) {
        if (error) return std::nullopt;
        const std::string name = it->path().filename().string();
        // Hidden names are skipped; an empty name can never be a capture.
        if (name.empty() || name.front() == '.') continue;
        std::error_code statusError;
        const auto status = it->symlink_status(statusError);
        // Folders, links and other special files are never captures; an unreadable entry counts with size 0.
        if (!statusError && !std::filesystem::is_regular_file(status)) continue;
        std::error_code sizeError;
        // A size that cannot be read is recorded as 0.
        const auto size = statusError ? 0 : it->file_size(sizeError);
        entries.push_back({name, sizeError ? 0 : static_cast<std::int64_t>(size)});
    }
    return entries;
}

void ScreenshotWatcher::setEnabled(bool on) {
    if (!on) {
        // Turning off persists at once and needs no consent.
        defaults_.set(CaptureTexts::enabledKey, false);
        enabled_ = false;
        stop();
        if (env_.log) env_.log->log(kScreenshotCategory, CaptureTexts::logTurnedOff);
        setStatus(std::string(CaptureTexts::statusOff));
        return;
    }
    if (!defaults_.boolValue(CaptureTexts::consentGivenKey)) {
        // With no consent stored, the user is asked about the folder that would be watched. A
        // missing prompt counts as a refusal.
        const bool accepted = env_.askConsent && env_.askConsent(currentFolder().path);
        if (!accepted) {
            enabled_ = false;
            // A refusal leaves the stored switch and status unchanged and only signals, so the
            // control can flip back.
            emit changed();
            return;
        }
        defaults_.set(CaptureTexts::consentGivenKey, true);
    }
    defaults_.set(CaptureTexts::enabledKey, true);
    enabled_ = true;
    start();
}

void ScreenshotWatcher::chooseFolder() {
    // No chooser or a cancelled choice leaves everything as it was.
    if (!env_.chooseFolder) return;
    const auto chosen = env_.chooseFolder();
    if (!chosen) return;
    defaults_.set(CaptureTexts::folderKey, *chosen);
    restartIfRunning();
}

void ScreenshotWatcher::restartIfRunning() {
    // Refreshed even when off, so the status names the new folder before capture is turned on.
    folderText_ = ScreenCaptureLocation::describe(currentFolder(), env_.home);
    if (enabled_) {
        stop();
        start();
    } else {
        emit changed();
    }
}

std::string ScreenshotWatcher::diagnosticSummary() const {
    // Gathers the counters, switches and last status into one text for diagnostics.
    CaptureTexts::WatcherSummary summary;
    summary.enabled = enabled_;
    summary.consentGiven = defaults_.boolValue(CaptureTexts::consentGivenKey);
    summary.watching = watch_->isWatching();
    summary.folderText = folderText_;
    summary.copiedScreenshots = copiedScreenshots_;
    summary.copiedRecordings = copiedRecordings_;
    summary.failures = failures_;
    summary.status = status_;
    return CaptureTexts::diagnosticSummary(summary);
}

}  // namespace kelo
