#pragma once

#include "Kelo/settings/PermissionGuideView.hpp"

#include <functional>
#include <QWidget>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;

namespace kelo {

class ClipboardModel;
class DebugClipboardCard;
class KeloSettingsPage;
class KeloSettingsPicker;
class MusicModel;
class SafariSettingsSection;
class Scheduler;
class ShellCoordinating;
class ShellPreferencesModel;
class SplitScreenController;
class SystemNowPlayingSettingsSection;

// What the Debug page needs of the composition root.
struct DebugPageServices {
    // Builds the diagnostics report as the status menu's "Copiar diagnóstico"
    // does, puts it on the clipboard as Kelo's own write and returns it.
    std::function<std::string()> copyDiagnostics;
    // The permission guide's buttons.
    PermissionGuideView::Actions permissionGuide;
    // The system line of the now-playing report ("Linux: …").
    std::string osVersion;
};

// The hidden support page of the settings window, shown in its "Debug"
// sheet: the diagnostics copy, the split feature's live state, the
// now-playing and Safari sections, the closed surface and the panel opacity,
// a style per screen, the pill diagnostics with its test pill, the clipboard
// limits and the permission guide with its commands. Every setting goes
// through the preferences model's update rule; the page keeps only the texts
// of the open sheet, which start empty each time it is built. Main thread.
class DebugSettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* reportHelp =
        "Relatório em texto, sem títulos, faixas, clipboard nem tokens. Nada é enviado.";
    // Where this desktop's system log shows the split feature's lines.
    static constexpr const char* logCommand = "Log: journalctl -f -t app.kelo";
    static constexpr const char* opacityNote = "Só no Preto sólido. Real aberto: notch ";
    static constexpr const char* emptyPillText = "Clique em Atualizar.";
    static constexpr const char* testPillOpened = "Teste aberto; fecha sozinho em 5 s.";
    static constexpr const char* noPanel = "Essa tela não tem painel.";
    static constexpr const char* panelsRecreated = "Painéis recriados.";
    static constexpr const char* fallbackWarning = "Sem notch: o Kelo usa uma barra no centro do topo.";
    static constexpr const char* followGeneral = "Seguir o modo geral";
    static constexpr double pillRefreshDelay = 0.5;
    static constexpr int guideMinimumHeight = 360;

    DebugSettingsView(ShellPreferencesModel& prefs, MusicModel& music, ClipboardModel& clipboard,
                      ShellCoordinating& coordinator, SplitScreenController& split, Scheduler& scheduler,
                      DebugPageServices services, QWidget* parent = nullptr);

    // The page as the sheet shows it.
    static KeloSettingsPage* makePage(ShellPreferencesModel& prefs, MusicModel& music, ClipboardModel& clipboard,
                                      ShellCoordinating& coordinator, SplitScreenController& split,
                                      Scheduler& scheduler, DebugPageServices services);

    // "55%": the integer part of opacity × 100; "100%" for a value that is not finite.
    static std::string opacityValueText(double opacity);
    // The opacities the open panel really draws with on notch and pill screens.
    static std::string opacityHelpText(double opacity);
    // "Copiado (N caracteres).", N counted in user-perceived characters.
    static std::string copiedMessage(const std::string& report);
    static std::string splitStatusLine(bool enabled, bool trusted);

    const std::string& diagnosticsMessage() const { return diagnosticsMessage_; }
    const std::string& pillDiagnosticText() const { return pillDiagnosticText_; }
    const std::string& pillMessage() const { return pillMessage_; }
    // The screen the test pill goes to: the picked one, else the first, else none.
    std::string pillTestScreen() const;

    QPushButton* copyButton() const { return copy_; }
    QLabel* diagnosticsLine() const { return diagnosticsLine_; }
    const std::vector<QLabel*>& splitLines() const { return splitLines_; }
    SystemNowPlayingSettingsSection* nowPlayingSection() const { return nowPlaying_; }
    SafariSettingsSection* safariSection() const { return safari_; }
    KeloSettingsPicker* closedSurfacePicker() const { return closedSurface_; }
    QSlider* opacitySlider() const { return opacity_; }
    QLabel* opacityValue() const { return opacityValue_; }
    QLabel* opacityHelp() const { return opacityHelp_; }
    const std::vector<KeloSettingsPicker*>& screenPickers() const { return screenPickers_; }
    KeloSettingsPicker* pillScreenPicker() const { return pillScreen_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* recreateButton() const { return recreate_; }
    QPushButton* testPillButton() const { return testPill_; }
    QLabel* pillMessageLine() const { return pillMessageLine_; }
    QScrollArea* pillArea() const { return pillArea_; }
    QLabel* pillText() const { return pillText_; }
    DebugClipboardCard* clipboardCard() const { return clipboardCard_; }
    PermissionGuideView* guide() const { return guide_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* diagnosticsCard();
    QWidget* splitCard();
    QWidget* surfaceCard();
    QWidget* screensCard();
    QWidget* pillDiagnosticsCard();
    QWidget* guideCard();
    void copyDiagnostics();
    void syncSplit();
    void syncPrefs();
    void setPillText(std::string text);
    void setPillMessage(std::string message);
    void startTestPill();

    ShellPreferencesModel& prefs_;
    MusicModel& music_;
    ClipboardModel& clipboard_;
    ShellCoordinating& coordinator_;
    SplitScreenController& split_;
    Scheduler& scheduler_;
    DebugPageServices services_;

    std::string diagnosticsMessage_;
    std::string pillDiagnosticText_;
    std::string pillTestKey_;
    std::string pillMessage_;
    bool safariExpanded_ = true;
    // The screens the pill card was built with, by key.
    std::vector<std::string> pillScreenKeys_;
    // The screens of the per-screen pickers, in their order.
    std::vector<std::string> overrideKeys_;

    QPushButton* copy_ = nullptr;
    QLabel* diagnosticsLine_ = nullptr;
    std::vector<QLabel*> splitLines_;
    SystemNowPlayingSettingsSection* nowPlaying_ = nullptr;
    SafariSettingsSection* safari_ = nullptr;
    KeloSettingsPicker* closedSurface_ = nullptr;
    QSlider* opacity_ = nullptr;
    QLabel* opacityValue_ = nullptr;
    QLabel* opacityHelp_ = nullptr;
    std::vector<KeloSettingsPicker*> screenPickers_;
    KeloSettingsPicker* pillScreen_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QPushButton* recreate_ = nullptr;
    QPushButton* testPill_ = nullptr;
    QLabel* pillMessageLine_ = nullptr;
    QScrollArea* pillArea_ = nullptr;
    QLabel* pillText_ = nullptr;
    DebugClipboardCard* clipboardCard_ = nullptr;
    PermissionGuideView* guide_ = nullptr;
};

}  // namespace kelo
