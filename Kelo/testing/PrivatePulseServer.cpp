/*
 * Runs a separate pulseaudio daemon whose home, runtime and state paths all point at one folder,
 * with one null sink and a Unix socket in that folder, and records that sink's monitor with parec.
 * start() launches the daemon, then polls until the socket file exists and a `pactl info` run
 * through clientEnvironment() succeeds. MonitorRecorder uses the same clientEnvironment() and
 * starts parec in its constructor; waitForData() and then stop() collect raw float samples, which
 * rmsLevel reduces to one level. The destructor calls stop(), which kills the daemon and deletes
 * the socket file.
 */
#include "Kelo/testing/PrivatePulseServer.hpp"

#include "Kelo/testing/EventLoop.hpp"

#include <cmath>
#include <cstring>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace kelo::testing {

namespace {
// A twentieth of a second of frames: 44100 / 20 = 2205 frames.
constexpr int windowFrames = MonitorRecorder::rate / 20;
}  // namespace

// Only looks the two programs up on the PATH; nothing is started.
bool PrivatePulseServer::available() {
    return !QStandardPaths::findExecutable("pulseaudio").isEmpty() &&
           !QStandardPaths::findExecutable("parec").isEmpty();
}

bool PrivatePulseServer::start() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // All four point at the same folder, so the daemon's socket, state and runtime files end up
    // inside folder_.
    for (const char* name : {"HOME", "PULSE_RUNTIME_PATH", "XDG_RUNTIME_DIR", "PULSE_STATE_PATH"}) {
        environment.insert(name, folder_);
    }
    environment.insert("XDG_CONFIG_HOME", folder_ + "/config");
    // Dropping these keeps the daemon from taking the user's server address, session bus or X
    // display from the inherited environment.
    environment.remove("PULSE_SERVER");
    environment.remove("DBUS_SESSION_BUS_ADDRESS");
    environment.remove("DISPLAY");
    server_.setProcessEnvironment(environment);
    // The daemon's errors reach this process's stderr; its stdout is thrown away.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.setStandardOutputFile(QProcess::nullDevice());
    // -n skips the default configuration, so only the two -L modules load; --exit-idle-time=-1
    // keeps the daemon up with no clients. The sink name kelo_test gives the monitor source
    // kelo_test.monitor that MonitorRecorder records.
    server_.start("pulseaudio", {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--log-level=error", "-L", "module-null-sink sink_name=kelo_test rate=44100", "-L",
                                 "module-native-protocol-unix auth-anonymous=1 socket=" + folder_ + "/native"});
    // This only confirms that the process launched; the socket may not exist yet.
    if (!server_.waitForStarted()) return false;
    // Waits up to 15 seconds; the file check comes first, so pactl is never spawned before the
    // socket appears.
    return processEventsUntil([this] { return QFileInfo::exists(folder_ + "/native") && answers(); }, 15'000);
}

void PrivatePulseServer::stop() {
    // A second call, or a call on a server that never started, does nothing.
    if (server_.state() == QProcess::NotRunning) return;
    server_.kill();
    server_.waitForFinished();
    // Removing the socket makes a later start() in the same folder wait for a fresh one instead of
    // finding the old file.
    QFile::remove(folder_ + "/native");
}

QProcessEnvironment PrivatePulseServer::clientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Only PULSE_SERVER and HOME change; everything else is inherited.
    environment.insert("PULSE_SERVER", address());
    environment.insert("HOME", folder_);
    return environment;
}

bool PrivatePulseServer::answers() const {
    QProcess probe;
    probe.setProcessEnvironment(clientEnvironment());
    probe.start("pactl", {"info"});
    // False when pactl cannot run, does not finish within QProcess's default wait, or exits
    // non-zero.
    return probe.waitForFinished() && probe.exitCode() == 0;
}

MonitorRecorder::MonitorRecorder(const PrivatePulseServer& server) {
    recorder_.setProcessEnvironment(server.clientEnvironment());
    // One channel of float32le at `rate`, matching what stop() reinterprets as floats.
    recorder_.start("parec", {"--latency-msec=20", "-d", "kelo_test.monitor", "--format=float32le", "--channels=1",
                              "--rate=" + QString::number(rate)});
}

bool MonitorRecorder::waitForData() {
    // Four bytes per float, so this waits for more than 4 * 2205 = 8820 bytes, for up to 10
    // seconds.
    return processEventsUntil([this] { return recorder_.bytesAvailable() > 4 * windowFrames; }, 10'000);
}

std::vector<float> MonitorRecorder::stop() {
    // Processing events first gives parec's buffered output time to arrive before it is
    // terminated; whatever remains is read after it exits.
    processEventsFor(200);
    QByteArray bytes = recorder_.readAllStandardOutput();
    recorder_.terminate();
    recorder_.waitForFinished();
    bytes += recorder_.readAllStandardOutput();
    // Integer division drops a trailing partial sample: for example, 10 bytes give 2 floats.
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

double rmsLevel(const std::vector<float>& samples) {
    // With no samples this returns 0 rather than dividing by zero.
    if (samples.empty()) return 0;
    double energy = 0;
    // Sums in double. Example: {0.5, -0.5} gives energy 0.5 and mean 0.25, so the RMS is 0.5.
    for (const float sample : samples) energy += double{sample} * sample;
    return std::sqrt(energy / static_cast<double>(samples.size()));
}

}  // namespace kelo::testing
