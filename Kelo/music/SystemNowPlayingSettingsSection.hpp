#pragma once

#include <QWidget>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace kelo {

class SafariMediaSource;
class SystemNowPlayingProvider;

// The card "Now Playing do sistema" of the debug page: whether the reader of
// the desktop's players runs, its stream's state, a one-shot test read, the
// restart of a stream that failed, its notice and, with details, its whole
// report. It has no switch (the delegate turns the reader on at every launch)
// and keeps no state: it follows the provider's `changed`. The Safari source
// is read, not watched, for the notice's flag. Main thread.
class SystemNowPlayingSettingsSection final : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* title = "Now Playing do sistema";
    static constexpr const char* intro =
        "Sempre ligado (rodada 9). Programa local kelo-nowplaying-adapter, que vem com o Kelo; lê os players pelo "
        "MPRIS no barramento de sessão.";
    static constexpr const char* offText =
        "Desligado: o Kelo não roda o adaptador. Spotify e Música continuam funcionando.";
    static constexpr const char* testHint =
        "Para um teste útil, deixe um vídeo ou música tocando num player (navegador, Spotify, VLC…) antes de "
        "clicar. Com nada tocando, o teste dá vazio por natureza.";

    // `osVersion` is the report's system line ("Linux: …").
    SystemNowPlayingSettingsSection(SystemNowPlayingProvider& provider, SafariMediaSource& safari, bool showsDetails,
                                    std::string osVersion, QWidget* parent = nullptr);

    // Safari tab reading is on and one of its tabs plays.
    static bool safariSeesPlaying(const SafariMediaSource& safari);

    QLabel* statusLine() const { return status_; }
    QPushButton* testButton() const { return test_; }
    QProgressBar* progress() const { return progress_; }
    QPushButton* retryButton() const { return retry_; }
    QLabel* summaryLine() const { return summary_; }
    QLabel* noticeLine() const { return notice_; }
    QLabel* details() const { return details_; }
    QLabel* offLine() const { return off_; }

private:
    void refresh();

    SystemNowPlayingProvider& provider_;
    SafariMediaSource& safari_;
    bool showsDetails_;
    std::string osVersion_;
    QLabel* off_ = nullptr;
    QWidget* on_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* test_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* retry_ = nullptr;
    QLabel* summary_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* details_ = nullptr;
};

}  // namespace kelo
