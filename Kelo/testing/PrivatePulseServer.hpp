#pragma once

#include <QProcess>
#include <QString>
#include <vector>

namespace kelo::testing {

// A PulseAudio of the test's own: private runtime folders, one null sink
// ("kelo_test"), one socket. Nothing of the user's sound server is touched.
class PrivatePulseServer {
public:
    // pulseaudio and parec are installed.
    static bool available();

    explicit PrivatePulseServer(const QString& folder) : folder_(folder) {}
    ~PrivatePulseServer() { stop(); }
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;

    // libpulse's address of it, as PULSE_SERVER or a server string.
    QString address() const { return "unix:" + folder_ + "/native"; }
    // Starts it and waits until it answers.
    bool start();
    void stop();
    // This process's environment pointed at it.
    QProcessEnvironment clientEnvironment() const;

private:
    bool answers() const;

    QString folder_;
    QProcess server_;
};

// The null sink's monitor, mono, as 32-bit floats, recorded with parec.
class MonitorRecorder {
public:
    static constexpr int rate = 44'100;

    explicit MonitorRecorder(const PrivatePulseServer& server);
    bool started() { return recorder_.waitForStarted(); }
    // Waits until some sound (silence included) has come through.
    bool waitForData();
    // Everything recorded, the recorder stopped.
    std::vector<float> stop();

private:
    QProcess recorder_;
};

// The root mean square of the samples; 0 for none.
double rmsLevel(const std::vector<float>& samples);

}  // namespace kelo::testing
