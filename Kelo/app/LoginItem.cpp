/*
 * Keeps the login-item registration in step with the user's wish and with the copy of the program
 * that is running. The wish and the fingerprint of the last registered copy live in Defaults. At
 * launch, refreshRegistrationOnLaunch asks LoginItemRefreshPolicy what to do. When the answer is
 * to re-register, it does so on a private serial queue and posts the outcome to MainExecutor,
 * which stores the fingerprint and emits didChange. setEnabled does the same work synchronously
 * for the Settings switch. waitForBackgroundWork drains the queue.
 */
#include "Kelo/app/LoginItem.hpp"

#include "core/app/LoginItemRefreshPolicy.hpp"
#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "core/support/MainExecutor.hpp"
#include "Kelo/app/BuildInfo.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <sys/stat.h>

namespace kelo {

LoginItem::LoginItem(LoginItemService& service, Defaults& defaults, DiagnosticsLog& log, MainExecutor& main, Copy copy,
                     QObject* parent)
    : QObject(parent),
      service_(service),
      defaults_(defaults),
      log_(log),
      main_(main),
      copy_(std::move(copy)) {}

// The inode stays empty when the path is empty or stat fails, and the fingerprint is then built
// without it.
LoginItem::Copy LoginItem::runningCopy() {
    Copy copy;
    copy.bundlePath = QCoreApplication::applicationFilePath().toStdString();
    struct stat info {};
    if (!copy.bundlePath.empty() && ::stat(copy.bundlePath.c_str(), &info) == 0) {
        copy.fileNumber = static_cast<std::uint64_t>(info.st_ino);
    }
    copy.build = std::string(BuildInfo::build);
    return copy;
}

// Strings shown to the user in the log and in diagnostics.
std::string LoginItem::statusText(LoginItemService::Status status) {
    switch (status) {
        case LoginItemService::Status::notRegistered:
            return "desligado";
        case LoginItemService::Status::enabled:
            return "ligado";
        case LoginItemService::Status::requiresApproval:
            return "precisa ser aprovado nas configurações de aplicativos de início da sessão";
        case LoginItemService::Status::notFound:
            return "o sistema não encontrou o app (rode a partir de uma pasta fixa, como /usr/bin ou ~/.local/bin)";
    }
    // Reached only for a value outside the four enumerators handled in the switch.
    return "estado desconhecido";
}

std::string LoginItem::programText(bool installed) {
    return installed ? "entrada para o Kelo instalado" : "entrada para esta cópia (fora de uma instalação)";
}

std::string LoginItem::currentFingerprint() const {
    return LoginItemRefreshPolicy::fingerprint(copy_.bundlePath, copy_.fileNumber, copy_.build);
}

void LoginItem::refreshRegistrationOnLaunch() {
    const auto status = service_.status();
    const bool active = LoginItemService::isActive(status);
    std::optional<bool> stored;
    // An unwritten key leaves stored empty, which the policy treats as a first launch; a stored
    // false stays false.
    if (defaults_.contains(wantedKey)) stored = defaults_.boolValue(wantedKey);
    const bool wanted = LoginItemRefreshPolicy::initialWanted(stored, active);
    // A first launch adopts what the system already has and never registers on its own.
    if (!stored) defaults_.set(wantedKey, wanted);

    // Computed once here and captured by value, so the background task stores exactly the
    // fingerprint the decision was based on.
    const std::string fingerprint = currentFingerprint();
    const auto storedFingerprint = defaults_.string(fingerprintKey);
    const auto decision =
        LoginItemRefreshPolicy::decide(wanted, copy_.bundlePath, fingerprint, storedFingerprint, active);
    using K = LoginItemRefreshDecision::Kind;
    // skipNotWanted and keep change nothing and emit no didChange; only skipTransientLocation
    // logs, with the policy's reason.
    switch (decision.kind) {
        case K::skipNotWanted:
        case K::keep:
            return;
        case K::skipTransientLocation:
            log_.log("login", "abrir no login: não refiz o registro, o app está rodando de " + decision.reason);
            return;
        case K::reRegister:
            break;
    }
    // The posted closure runs later on the main thread; self becomes null if this item was
    // destroyed in the meantime.
    QPointer<LoginItem> self(this);
    queue_.async([this, self, fingerprint] {
        const auto failure = reRegister();
        main_.post([self, failure, fingerprint] {
            if (!self) return;
            // On failure the fingerprint is not stored, so the next launch decides to re-register
            // again.
            if (failure) {
                self->log_.error("login", *failure);
            } else {
                self->defaults_.set(fingerprintKey, fingerprint);
                self->log_.log("login", "abrir no login: registro refeito a partir desta cópia (" +
                                            statusText(self->service_.status()) + ")");
            }
            // Emitted after success and after failure alike.
            emit self->didChange();
        });
    });
}

// An active registration is removed first. A failure there is only logged, and the register call
// alone decides the result.
std::optional<std::string> LoginItem::reRegister() {
    if (LoginItemService::isActive(service_.status())) {
        if (auto removed = service_.unregisterApp(); !removed) {
            log_.log("login", "unregister antes de refazer falhou (seguindo): " + removed.error());
        }
    }
    if (auto registered = service_.registerApp(); !registered) {
        return "Não consegui refazer a abertura no login a partir desta cópia: " + registered.error();
    }
    return std::nullopt;
}

// The wish is stored before anything else, so it holds even when registering fails.
std::optional<std::string> LoginItem::setEnabled(bool enabled) {
    defaults_.set(wantedKey, enabled);
    const auto status = service_.status();
    if (enabled) {
        // If the service already reports enabled, no register call is made, but the fingerprint is
        // still rewritten below.
        if (status != LoginItemService::Status::enabled) {
            if (auto registered = service_.registerApp(); !registered) {
                const std::string message = "Não consegui ligar a abertura no login: " + registered.error();
                log_.error("login", message);
                return message;
            }
        }
        defaults_.set(fingerprintKey, currentFingerprint());
        // The status is read again because registering can leave it awaiting approval. The
        // fingerprint is stored even then, so the next launch of the same copy keeps the
        // registration.
        if (service_.status() == LoginItemService::Status::requiresApproval) {
            return "O sistema pede a sua aprovação nas configurações de aplicativos de início da sessão.";
        }
        return std::nullopt;
    }
    // When nothing is active, turning off only records the wish and leaves any stored fingerprint
    // in place.
    if (LoginItemService::isActive(status)) {
        if (auto removed = service_.unregisterApp(); !removed) {
            const std::string message = "Não consegui desligar a abertura no login: " + removed.error();
            log_.error("login", message);
            return message;
        }
        // Removed only after a successful unregister.
        defaults_.remove(fingerprintKey);
    }
    return std::nullopt;
}

// The empty task returns once every earlier queued task has run. Work those tasks posted still
// waits for MainExecutor to run it.
void LoginItem::waitForBackgroundWork() {
    queue_.sync([] {});
}

}  // namespace kelo
