/*
 * Plays one focus sound at a time through AudioOutput. play chooses what to start, and start opens
 * a stream for a shipped file or generated noise at gain 0. A scheduler-driven loop then steps the
 * gain along VolumeRamp every fadeInterval. A failing sound falls back to the catalog's noise with
 * a notice. A failing stream either restarts the same sound or goes silent until the
 * server-returned handler fires. Late callbacks are guarded by fade tokens for scheduled steps,
 * stream generations for failure reports, and QPointer captures once the player is destroyed.
 * Changes to playingName_ and notice_ emit changed().
 */
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/support/Scheduler.hpp"
#include "Kelo/platform/AudioOutput.hpp"
#include "Kelo/pomodoro/FocusSoundSources.hpp"

#include <cmath>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

namespace kelo {

namespace {

constexpr const char* soundsLogCategory = "sons";
constexpr AudioFormat noiseFormat{44'100, 2};
// A file that cannot be mapped (a compressed resource) is read whole only up to this size.
constexpr qint64 maxUnmappedBytes = qint64{64} * 1024 * 1024;

std::string openFailureText(const QString& description) {
    return "não consegui abrir o arquivo (" + description.toStdString() + ").";
}

}  // namespace

FocusSoundPlayer::FocusSoundPlayer(Environment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)) {
    // QPointer turns the handler into a no-op once the player is gone; the destructor also clears
    // it.
    env_.output.setServerReturnedHandler([self = QPointer<FocusSoundPlayer>(this)] {
        if (self) self->serverReturned();
    });
}

FocusSoundPlayer::~FocusSoundPlayer() {
    env_.output.setServerReturnedHandler(nullptr);
}

void FocusSoundPlayer::play(const FocusSound& sound, double volume) {
    // Examples: NaN gives 0, 1.4 gives 1.0, -0.2 gives 0.
    volume_ = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    // For the same sound with a stream still loaded, it only re-fades to the new volume. Clearing
    // stopAfterFade_ cancels a fade-out that is under way, so the sound keeps playing.
    if (currentSoundID_ == sound.id && stream_) {
        stopAfterFade_ = false;
        ramp_.fade(volume_, fadeInSeconds);
        startFadeTimer();
        return;
    }
    // A different sound drops the old stream at once, with no fade-out.
    teardown();
    setNotice({});
    lastFailure_.clear();
    if (start(sound)) return;

    // Copied because start(fallback) overwrites lastFailure_ when the fallback fails too; the
    // notice must name the first sound's reason.
    const std::string failure = lastFailure_;
    const FocusSound fallback = FocusSoundCatalog::fallbackNoise(sound);
    // Only a noise different from the requested sound is tried, so the fallback can never hit the
    // same missing file.
    if (fallback.id != sound.id && !fallback.isFile() && start(fallback)) {
        setNotice("Som indisponível (" + sound.name + "): " + failure + " Tocando " + fallback.name + " no lugar.");
        return;
    }
    setNotice("Som indisponível (" + sound.name + "): " + failure);
    // An error is logged only when the fallback also failed; a successful fallback leaves just the
    // notice.
    env_.log.error(soundsLogCategory, "falha ao tocar " + sound.id + ": " + failure);
}

bool FocusSoundPlayer::start(const FocusSound& sound) {
    std::shared_ptr<AudioSource> source;
    AudioFormat format = noiseFormat;
    if (!sound.isFile()) {
        source = std::make_shared<NoiseSource>(sound.source.noise, format.channels);
    } else {
        const auto& file = sound.source;
        const auto url = resourceURL(file.fileName, file.fileExtension, env_.soundsFolder);
        if (!url) {
            lastFailure_ = "arquivo " + file.fileName + "." + file.fileExtension + " não está no app.";
            return false;
        }
        auto buffer = loadBuffer(*url, [this](const std::string& failure) { lastFailure_ = failure; });
        if (!buffer) return false;
        format = {buffer->sampleRate, buffer->channels};
        // True here, against false for the one-shot end bell.
        source = std::make_shared<BufferSource>(std::move(buffer), true);
    }

    // The ramp starts from zero, matching the stream opened at gain 0.
    ramp_ = VolumeRamp();
    // The generation is bumped before opening, so this stream's failure callback carries its own
    // number and reports from older streams are ignored in streamFailed.
    const std::uint64_t generation = ++streamGeneration_;
    AudioOutput::OpenFailure failure;
    auto stream = env_.output.open(
        format, std::move(source), 0.0f,
        [self = QPointer<FocusSoundPlayer>(this), generation](const std::string& description, bool serverGone) {
            if (self) self->streamFailed(generation, description, serverGone);
        },
        failure);
    if (!stream) {
        lastFailure_ = failure.formatRefused ? std::string("formato de áudio indisponível.")
                                             : "o áudio não iniciou (" + failure.description + ").";
        return false;
    }
    // State is set only after a successful open, so a failed start leaves the player torn down by
    // play's earlier teardown.
    stream_ = std::move(stream);
    currentSoundID_ = sound.id;
    stopAfterFade_ = false;
    setPlayingName(sound.name);
    ramp_.fade(volume_, fadeInSeconds);
    startFadeTimer();
    env_.log.log(soundsLogCategory, "tocando " + sound.id);
    return true;
}

void FocusSoundPlayer::stop(bool fade) {
    if (!stream_) {
        setPlayingName(std::nullopt);
        return;
    }
    // A stream that no longer runs is silent already.
    if (fade && ramp_.current() > 0.001 && stream_->isRunning()) {
        stopAfterFade_ = true;
        ramp_.fade(0, fadeOutSeconds);
        startFadeTimer();
    } else {
        teardown();
    }
}

void FocusSoundPlayer::teardown() {
    // Resetting the token makes any already scheduled step return without acting.
    fadeToken_.reset();
    stream_.reset();
    currentSoundID_.reset();
    setPlayingName(std::nullopt);
    stopAfterFade_ = false;
    ramp_ = VolumeRamp();
}

void FocusSoundPlayer::startFadeTimer() {
    // Only one fade loop runs at a time. A running loop picks up a new target because fadeStep
    // reads ramp_ on every step. lastTick_ is set only when a loop starts.
    if (fadeToken_) return;
    lastTick_ = env_.scheduler.now();
    fadeToken_ = ++nextToken_;
    scheduleFade(*fadeToken_);
}

void FocusSoundPlayer::scheduleFade(std::uint64_t token) {
    env_.scheduler.after(fadeInterval, [self = QPointer<FocusSoundPlayer>(this), token] {
        // The step reschedules itself only while its token is still current.
        if (!self || self->fadeToken_ != token) return;
        self->fadeStep();
        // The step may have ended the fade or torn everything down.
        if (self && self->fadeToken_ == token) self->scheduleFade(token);
    });
}

void FocusSoundPlayer::fadeStep() {
    const double now = env_.scheduler.now();
    // Elapsed time is measured on the scheduler's clock rather than assumed to be fadeInterval, so
    // a late timer advances the ramp by the real time.
    const double elapsed = now - lastTick_;
    lastTick_ = now;
    const double level = ramp_.advance(elapsed);
    if (stream_) stream_->setGain(static_cast<float>(level));
    if (ramp_.isIdle()) {
        fadeToken_.reset();
        if (stopAfterFade_) teardown();
    }
}

void FocusSoundPlayer::streamFailed(std::uint64_t generation, const std::string& description, bool serverGone) {
    // Ignores reports from a replaced stream or after teardown.
    if (generation != streamGeneration_ || !stream_) return;
    if (stopAfterFade_) {
        teardown();
        return;
    }
    // A failure while the server is still up restarts the same sound right away.
    if (!serverGone) {
        restartAfterOutputChange();
        return;
    }
    // Silent until the server answers again; the sound stays loaded for the restart.
    lastFailure_ = "o áudio parou (" + description + ").";
    env_.log.error(soundsLogCategory, "som parou: " + description);
    // Only the fade loop and the name are cleared. stream_ and currentSoundID_ stay so that
    // serverReturned and restartIfNeeded can restart the sound.
    fadeToken_.reset();
    setPlayingName(std::nullopt);
}

void FocusSoundPlayer::serverReturned() {
    // Restarts only when a stream is still loaded and no longer running.
    if (stream_ && !stream_->isRunning()) restartAfterOutputChange();
}

void FocusSoundPlayer::restartAfterOutputChange() {
    if (!currentSoundID_ || stopAfterFade_) return;
    const auto sound = FocusSoundCatalog::sound(currentSoundID_);
    if (!sound) return;
    env_.log.log(soundsLogCategory, "saída de áudio mudou; recomeçando o som");
    // Teardown comes before play so that play takes the full start path instead of the re-fade
    // branch. play also clears lastFailure_.
    teardown();
    play(*sound, volume_);
}

void FocusSoundPlayer::restartIfNeeded() {
    if (!stream_ || stream_->isRunning()) return;
    const auto sound = FocusSoundCatalog::sound(currentSoundID_);
    if (!sound) return;
    teardown();
    play(*sound, volume_);
}

std::string FocusSoundPlayer::diagnosticText() const {
    // Gives "tocando <id>" while a name is shown, or "parado", followed by the last failure if
    // there is one.
    std::string text = playingName_ ? "tocando " + currentSoundID_.value_or("?") : "parado";
    if (!lastFailure_.empty()) text += "; última falha: " + lastFailure_;
    return text;
}

std::optional<QString> FocusSoundPlayer::resourceURL(const std::string& name, const std::string& ext,
                                                     const std::optional<QString>& folder) {
    // ":" is the Qt resource root. For example, chuva-suave and ogg try ":/chuva-suave.ogg" and
    // then ":/Sounds/chuva-suave.ogg".
    const QString base = folder ? *folder : QStringLiteral(":");
    const QString file = QString::fromStdString(name) + u'.' + QString::fromStdString(ext);
    for (const QString& candidate : {base + u'/' + file, base + QStringLiteral("/Sounds/") + file}) {
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<const DecodedSound>
FocusSoundPlayer::loadBuffer(const QString& url, const std::function<void(const std::string&)>& failure) {
    if (QFileInfo(url).isDir()) {
        failure(openFailureText(QStringLiteral("é uma pasta")));
        return nullptr;
    }
    QFile file(url);
    if (!file.open(QIODevice::ReadOnly)) {
        failure(openFailureText(file.errorString()));
        return nullptr;
    }
    const qint64 size = file.size();
    // A size of zero or less covers both empty files and sizes that cannot be read.
    if (size <= 0) {
        failure("arquivo vazio ou grande demais.");
        return nullptr;
    }
    // Mapped, not read: a huge file costs no memory before its length is checked.
    std::span<const std::byte> bytes;
    QByteArray copy;
    // Mapping fails for compressed resources; those are read whole up to maxUnmappedBytes, and
    // anything larger is refused.
    if (uchar* mapped = file.map(0, size)) {
        bytes = {reinterpret_cast<const std::byte*>(mapped), static_cast<std::size_t>(size)};
    } else if (size <= maxUnmappedBytes) {
        copy = file.readAll();
        bytes = {reinterpret_cast<const std::byte*>(copy.constData()), static_cast<std::size_t>(copy.size())};
    } else {
        failure("arquivo vazio ou grande demais.");
        return nullptr;
    }
    // bytes points into the mapping or into copy, and both live only until this function returns.
    auto result = SoundFile::decode(bytes);
    if (!result.sound) {
        failure(result.failure);
        return nullptr;
    }
    return std::make_shared<const DecodedSound>(std::move(*result.sound));
}

void FocusSoundPlayer::setPlayingName(std::optional<std::string> name) {
    // Emits only on a real change, so repeated teardowns do not signal.
    if (playingName_ == name) return;
    playingName_ = std::move(name);
    emit changed();
}

void FocusSoundPlayer::setNotice(std::string notice) {
    if (notice_ == notice) return;
    notice_ = std::move(notice);
    emit changed();
}

}  // namespace kelo
