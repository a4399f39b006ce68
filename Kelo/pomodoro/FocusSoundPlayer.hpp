#pragma once

#include "core/pomodoro/FocusSoundCatalog.hpp"
#include "core/pomodoro/VolumeRamp.hpp"
#include "Kelo/platform/SoundFile.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <QString>
#include <string>

namespace kelo {

class AudioOutput;
class AudioStream;
class DiagnosticsLog;
class Scheduler;

// Plays one focus sound at a time on the sound output: a loop shipped inside
// Kelo, or noise generated on the output's thread. Fades in and out in 0.05 s
// steps, plays a generated noise in place of a file that cannot play and says
// so, and starts again when the output lost its stream. Main thread.
class FocusSoundPlayer final : public QObject {
    Q_OBJECT
public:
    static constexpr double fadeInterval = 0.05;
    static constexpr double fadeInSeconds = 1.5;
    static constexpr double fadeOutSeconds = 1.0;

    struct Environment {
        AudioOutput& output;
        Scheduler& scheduler;
        DiagnosticsLog& log;
        // Tests only: a folder that replaces the program's resources.
        std::optional<QString> soundsFolder;
    };

    explicit FocusSoundPlayer(Environment environment, QObject* parent = nullptr);
    ~FocusSoundPlayer() override;

    const std::optional<std::string>& playingName() const { return playingName_; }
    const std::string& notice() const { return notice_; }
    const std::optional<std::string>& currentSoundID() const { return currentSoundID_; }
    const std::string& lastFailure() const { return lastFailure_; }
    double volume() const { return volume_; }
    const VolumeRamp& ramp() const { return ramp_; }
    bool isLoaded() const { return stream_ != nullptr; }
    bool fadeRunning() const { return fadeToken_.has_value(); }
    bool stopsAfterFade() const { return stopAfterFade_; }

    // Plays the sound, or only re-fades to the new volume when it already plays.
    void play(const FocusSound& sound, double volume);
    // Stops; with `fade`, over one second when it is audible.
    void stop(bool fade);
    // After wake: starts the loaded sound again when its stream no longer runs.
    void restartIfNeeded();
    // Drops an old "unavailable" notice (the user chose silence).
    void clearNotice() { setNotice({}); }
    std::string diagnosticText() const;

    // The shipped file "<name>.<ext>": at the resources' root, then in "Sounds"
    // (`folder` replaces the resources in tests). None when it is not there.
    static std::optional<QString> resourceURL(const std::string& name, const std::string& ext,
                                              const std::optional<QString>& folder = std::nullopt);
    // The whole file in memory, or none with the failure's text handed to `failure`.
    static std::shared_ptr<const DecodedSound> loadBuffer(const QString& url,
                                                          const std::function<void(const std::string&)>& failure);

signals:
    void changed();

private:
    bool start(const FocusSound& sound);
    void teardown();
    void startFadeTimer();
    void scheduleFade(std::uint64_t token);
    void fadeStep();
    void streamFailed(std::uint64_t generation, const std::string& description, bool serverGone);
    void serverReturned();
    void restartAfterOutputChange();
    void setPlayingName(std::optional<std::string> name);
    void setNotice(std::string notice);

    Environment env_;
    std::optional<std::string> playingName_;
    std::string notice_;
    std::unique_ptr<AudioStream> stream_;
    VolumeRamp ramp_;
    // The running fade's token; a step of an older token does nothing.
    std::optional<std::uint64_t> fadeToken_;
    std::uint64_t nextToken_ = 0;
    // Which stream a failure report belongs to.
    std::uint64_t streamGeneration_ = 0;
    std::optional<std::string> currentSoundID_;
    double volume_ = 0;
    bool stopAfterFade_ = false;
    double lastTick_ = 0;
    std::string lastFailure_;
};

}  // namespace kelo
