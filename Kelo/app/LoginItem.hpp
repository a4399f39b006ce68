#pragma once

#include "core/support/SerialQueue.hpp"
#include "Kelo/platform/LoginItemService.hpp"

#include <cstdint>
#include <optional>
#include <QObject>
#include <string>

namespace kelo {

class Defaults;
class DiagnosticsLog;
class MainExecutor;

// Opening Kelo at login: the user's wish, the registered copy's fingerprint,
// and the re-registration at launch when the running copy changed.
class LoginItem final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* wantedKey = "kelo.loginItem.wanted";
    static constexpr const char* fingerprintKey = "kelo.loginItem.registeredFingerprint";

    struct Copy {
        std::string bundlePath;
        std::optional<std::uint64_t> fileNumber;
        std::optional<std::string> build;
    };

    LoginItem(LoginItemService& service, Defaults& defaults, DiagnosticsLog& log, MainExecutor& main, Copy copy,
              QObject* parent = nullptr);

    // The running executable, its inode and the build number.
    static Copy runningCopy();
    static std::string statusText(LoginItemService::Status status);
    // Which program the entry starts, for the diagnostics report.
    static std::string programText(bool installed);

    std::string currentFingerprint() const;
    LoginItemService::Status status() const { return service_.status(); }

    // At launch: decide, and re-register in the background when needed.
    void refreshRegistrationOnLaunch();
    // From Settings: a message to show, or nothing.
    std::optional<std::string> setEnabled(bool enabled);

    // Blocks until a background re-registration has finished (tests, quit).
    void waitForBackgroundWork();

signals:
    // After every re-registration attempt at launch ("app.kelo.loginItemChanged").
    void didChange();

private:
    std::optional<std::string> reRegister();

    LoginItemService& service_;
    Defaults& defaults_;
    DiagnosticsLog& log_;
    MainExecutor& main_;
    Copy copy_;
    SerialQueue queue_{"app.kelo.loginitem"};
};

}  // namespace kelo
