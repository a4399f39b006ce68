/*
 * Rings the phase-end bell through a chain of fallbacks. First comes the catalog's end-bell file,
 * located by FocusSoundPlayer::resourceURL. Next is a theme sound, either given in the environment
 * or found in the freedesktop theme. Last is a beep, from the environment or from QApplication.
 * Each file attempt decodes through FocusSoundPlayer::loadBuffer and opens a BufferSource on the
 * shared AudioOutput, at a level floored by gain(). The opened stream is held in player_ so it
 * keeps sounding. Only a failure of the shipped bell is logged.
 */
#include "Kelo/pomodoro/EndBellPlayer.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/pomodoro/FocusSoundCatalog.hpp"
#include "Kelo/platform/AudioOutput.hpp"
#include "Kelo/pomodoro/FocusSoundPlayer.hpp"
#include "Kelo/pomodoro/FocusSoundSources.hpp"

#include <cmath>
#include <QApplication>
#include <QStandardPaths>

namespace kelo {

EndBellPlayer::EndBellPlayer(Environment environment) : env_(std::move(environment)) {}

EndBellPlayer::~EndBellPlayer() = default;

// NaN compares false with everything, so only the explicit isnan check sends it to the floor.
// Examples: 0.1 gives 0.3, 0.8 gives 0.8, 7 gives 1.0, and infinity passes the floor and is capped
// at 1 by std::min.
float EndBellPlayer::gain(double volume) {
    if (std::isnan(volume) || volume < 0.3) return 0.3f;
    return static_cast<float>(std::min(volume, 1.0));
}

std::optional<QString> EndBellPlayer::themeCompleteSound() {
    const QString found = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                                 QStringLiteral("sounds/freedesktop/stereo/complete.oga"));
    // locate gives an empty string when nothing is installed, which is turned into none so play
    // can test it as an optional.
    if (found.isEmpty()) return std::nullopt;
    return found;
}

void EndBellPlayer::play(double volume) {
    const float level = gain(volume);
    const FocusSound& bell = FocusSoundCatalog::endBell();
    if (const auto url =
            FocusSoundPlayer::resourceURL(bell.source.fileName, bell.source.fileExtension, env_.soundsFolder)) {
        std::string failure;
        // A missing bell file skips this block without a log entry; only a bell that exists but
        // fails to open is logged.
        if (playFile(*url, level, failure)) return;
        env_.log.error("sons", "sino não abriu: " + failure);
    }
    // A theme sound from the environment wins, and the freedesktop lookup runs only when none is
    // given. A given theme that fails does not fall back to the lookup.
    const auto theme = env_.themeSound ? env_.themeSound : themeCompleteSound();
    std::string ignored;
    // The theme's failure text is discarded, so a failing theme is never logged.
    if (theme && playFile(*theme, level, ignored)) return;
    if (env_.beep) {
        env_.beep();
    } else {
        QApplication::beep();
    }
}

bool EndBellPlayer::playFile(const QString& url, float level, std::string& failure) {
    // loadBuffer reports its failure through the callback, which writes into the caller's string.
    auto buffer = FocusSoundPlayer::loadBuffer(url, [&failure](const std::string& text) { failure = text; });
    if (!buffer) return false;
    // The stream takes the decoded file's own rate and channel count.
    const AudioFormat format{buffer->sampleRate, buffer->channels};
    AudioOutput::OpenFailure openFailure;
    auto stream =
        env_.output.open(format, std::make_shared<BufferSource>(std::move(buffer), false), level, nullptr, openFailure);
    if (!stream) {
        // Same wording as FocusSoundPlayer::start, so both players report open failures alike.
        failure = openFailure.formatRefused ? std::string("formato de áudio indisponível.")
                                            : "o áudio não iniciou (" + openFailure.description + ").";
        return false;
    }
    // Assigning destroys any previous bell's stream, so a bell still ringing is cut off and only
    // one bell stream lives at a time.
    player_ = std::move(stream);
    return true;
}

}  // namespace kelo
