#pragma once

#include "core/music/MusicTabPresentation.hpp"
#include "core/support/Date.hpp"

#include <optional>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kelo {

class KeloPillButton;
class LyricLineLabel;
class LyricLineSwap;
class MusicModel;

// The Music tab's lyrics: a short note, the failed lookup's message with its
// retry, the whole text of unsynced lyrics (scrolled with the tab), or the synced
// lines around the playback position. The synced lines follow a 0.25 s
// timeline that runs only while they are shown and this view is visible; each
// tick reads the track's reference position and the user's offset, never
// the players.
class MusicLyricsView final : public QWidget {
    Q_OBJECT
public:
    explicit MusicLyricsView(MusicModel& model, QWidget* parent = nullptr);

    // Tests set the clock; the default is the wall clock.
    void setClock(DateClock clock);
    // Reads the clock now and shows the synced lines (nothing unless synced).
    void tick();

    const MusicTabPresentation::LyricsPlan& plan() const { return plan_; }
    const std::optional<MusicTabPresentation::SyncedLines>& lines() const { return lines_; }
    bool isTicking() const { return timer_.isActive(); }

    QLabel* noteLabel() const { return note_; }
    KeloPillButton* retryButton() const { return retry_; }
    QLabel* plainText() const { return plainText_; }
    LyricLineLabel* previousLine() const { return previous_; }
    LyricLineSwap* currentLine() const { return current_; }
    LyricLineLabel* nextLine() const { return next_; }

signals:
    // The synced lines changed (another line, another document, or shown again).
    void linesShown();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void lyricsChanged();
    void rebuild();
    void updateTimer();
    void clearBody();

    QPointer<MusicModel> model_;
    DateClock clock_;
    MusicTabPresentation::LyricsPlan plan_;
    bool built_ = false;
    std::optional<MusicTabPresentation::SyncedLines> lines_;
    QTimer timer_;

    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* note_ = nullptr;
    KeloPillButton* retry_ = nullptr;
    QLabel* plainText_ = nullptr;
    LyricLineLabel* previous_ = nullptr;
    LyricLineSwap* current_ = nullptr;
    LyricLineLabel* next_ = nullptr;
};

}  // namespace kelo
