#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <QString>

namespace kelo {

class AudioOutput;
class AudioStream;
class DiagnosticsLog;

// Sounds the phase-end bell once on the sound output. When Kelo's bell cannot
// play, the desktop theme's "complete" sound plays through the same output;
// without that, the system beep. It never fails visibly. Main thread.
class EndBellPlayer {
public:
    struct Environment {
        AudioOutput& output;
        DiagnosticsLog& log;
        // Tests only: a folder that replaces the program's resources.
        std::optional<QString> soundsFolder;
        // The theme's sound file; none: looked up in the freedesktop sound theme.
        std::optional<QString> themeSound;
        // None: QApplication::beep().
        std::function<void()> beep;
    };

    explicit EndBellPlayer(Environment environment);
    ~EndBellPlayer();

    void play(double volume);

    // max(0.3, volume) capped at 1; NaN gives 0.3.
    static float gain(double volume);
    // The freedesktop theme's "complete" sound, when installed.
    static std::optional<QString> themeCompleteSound();

    // The last bell, kept while it sounds.
    const AudioStream* player() const { return player_.get(); }

private:
    bool playFile(const QString& url, float level, std::string& failure);

    Environment env_;
    std::unique_ptr<AudioStream> player_;
};

}  // namespace kelo
