#pragma once

#include <optional>
#include <QObject>
#include <QWidget>
#include <string>

namespace kelo {

// Self-update glue. No update framework runs on this desktop: Kelo is updated
// by the package manager or a new build, so a check is never possible here and
// nothing is ever downloaded or run. The row in Settings says so.
class KeloUpdater final : public QObject {
    Q_OBJECT
public:
    static KeloUpdater& shared();

    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    const std::optional<std::string>& pendingUpdateVersion() const { return pendingUpdateVersion_; }
    // The framework's own answer; always false here.
    static bool frameworkCanCheck() { return false; }
    void setCanCheckForUpdates(bool value);

    // The check action: clears a found version, then asks for a check (which
    // cannot run here, so nothing else happens).
    void checkForUpdates();

    static constexpr const char* unavailableReason =
        "Atualização automática indisponível nesta plataforma: atualize o Kelo pelo gerenciador de pacotes ou "
        "por uma compilação nova.";

signals:
    void changed();

private:
    KeloUpdater() = default;
    bool canCheckForUpdates_ = false;
    std::optional<std::string> pendingUpdateVersion_;
};

// The settings row: the check button (disabled while no check is possible),
// the running version and, here, the reason no check is possible.
class KeloUpdateCheckRow final : public QWidget {
    Q_OBJECT
public:
    explicit KeloUpdateCheckRow(KeloUpdater& updater, QWidget* parent = nullptr);
    static std::string versionText();
};

}  // namespace kelo
