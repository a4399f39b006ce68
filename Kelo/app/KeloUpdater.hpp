#pragma once

#include <optional>
#include <QObject>
#include <QWidget>
#include <string>
#include <string_view>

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
    // A version the framework found and did not show itself (none here).
    void setPendingUpdateVersion(std::optional<std::string> version);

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

// The settings row: the check button (shown disabled, never hidden, while no
// check is possible), the running version, "Nova versão … disponível" while
// the updater holds a found version, and, here, why no check is possible.
class KeloUpdateCheckRow final : public QWidget {
    Q_OBJECT
public:
    explicit KeloUpdateCheckRow(KeloUpdater& updater, QWidget* parent = nullptr);
    // "Versão 1.2 (34)", "?" for a part that is missing.
    static std::string versionText(std::string_view version, std::string_view build);
    static std::string versionText();
};

}  // namespace kelo
