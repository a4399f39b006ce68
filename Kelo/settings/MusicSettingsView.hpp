#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelo {

class KeloSettingsPage;
class MusicModel;
class SettingsStepper;
class SettingsSwitch;

// The Music page's two cards: the cover colour tint in the panel and in the
// pill, and the lyrics switch with the one global timing offset. Every
// control writes through the music model (which stores it) and shows what the
// model holds, following its settingsChanged signal, so a change made
// elsewhere (a settings import) shows at once. The cover download and the
// system reader have no switch: the delegate turns both on at every launch.
// Main thread.
class MusicSettingsView final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* tintHelp = "Um tom suave da cor da capa no fundo.";
    static constexpr const char* lyricsHelp = "Busca a letra pelo nome da música, sem conta nem login.";

    explicit MusicSettingsView(MusicModel& music, QWidget* parent = nullptr);

    static KeloSettingsPage* makePage(MusicModel& music);

    SettingsSwitch* panelTintSwitch() const { return panelTint_; }
    SettingsSwitch* pillTintSwitch() const { return pillTint_; }
    SettingsSwitch* lyricsSwitch() const { return lyrics_; }
    SettingsStepper* offsetStepper() const { return offset_; }
    QPushButton* resetButton() const { return reset_; }
    QLabel* offsetHelp() const { return offsetHelp_; }

private:
    void sync();

    MusicModel& music_;
    SettingsSwitch* panelTint_ = nullptr;
    SettingsSwitch* pillTint_ = nullptr;
    SettingsSwitch* lyrics_ = nullptr;
    SettingsStepper* offset_ = nullptr;
    QPushButton* reset_ = nullptr;
    QLabel* offsetHelp_ = nullptr;
};

}  // namespace kelo
