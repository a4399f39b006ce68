#pragma once

#include "Kelo/cursor/CursorLoginWindowController.hpp"

#include <memory>
#include <QObject>
#include <string>

namespace kelo {

class CursorModel;
class CursorSessionStore;
class DiagnosticsLog;
class MainExecutor;

// What the settings page does with the Cursor session: opens the login
// window, keeps the value it hands back in the keyring (off the main thread,
// on the model's queue), forgets the stored session. The window closes once
// the keyring answered; the session is never kept anywhere else, also when
// the keyring is locked or missing. Main thread only.
class CursorLoginFlow final : public QObject {
    Q_OBJECT
public:
    static constexpr const char* couldNotOpenText = "Não consegui abrir a janela de login.";
    static constexpr const char* openText = "Janela de login aberta.";
    static constexpr const char* storedText = "Sessão salva no chaveiro.";
    static constexpr const char* lockedText = "O chaveiro está trancado: a sessão não foi salva.";
    static constexpr const char* noKeyringText = "Sem chaveiro (Secret Service): a sessão não foi salva.";
    static constexpr const char* deletedText = "Sessão apagada.";

    // `sessions` none: no keyring, nothing is ever stored.
    CursorLoginFlow(CursorModel& model, std::shared_ptr<CursorSessionStore> sessions,
                    CursorLoginWindowController::Program program, MainExecutor& main, DiagnosticsLog& log,
                    QObject* parent = nullptr);
    ~CursorLoginFlow() override;

    void openLoginWindow();
    // The delegate's stop step, and switching the feature off.
    void closeAndWipe();
    // Removes the stored session; the model then has none.
    void deleteSession();

    bool isWindowOpen() const { return window_.isOpen(); }
    // One line for the page about the last step; empty at first.
    const std::string& status() const { return status_; }

signals:
    void changed();

private:
    void receivedCookie(std::string value);
    void windowClosed();
    void setStatus(std::string status);

    CursorModel& model_;
    std::shared_ptr<CursorSessionStore> sessions_;
    MainExecutor& main_;
    CursorLoginWindowController window_;
    std::string status_;
    bool storing_ = false;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kelo
