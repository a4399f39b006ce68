#pragma once

#include "core/music/MusicHeaderLayout.hpp"
#include "core/music/MusicOpenPlanner.hpp"
#include "core/music/MusicTabPresentation.hpp"
#include "Kelo/kit/KeloAnimation.hpp"

#include <array>
#include <functional>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace kelo {

class CoverView;
class KeloIconButton;
class KeloOneLineLabel;
class MusicCoverOpenButton;
class MusicModel;
class MusicProgressRow;
class PlayPauseButton;

// The Music tab's playing track: the cover (a click opens the player), the
// title block, the transport controls and the progress row. Where the title
// and the controls go follows the header plan for the measured row width;
// a change of plan moves them with a spring (at once under Reduce Motion).
class MusicTrackHeader final : public QWidget {
    Q_OBJECT
public:
    explicit MusicTrackHeader(MusicModel& model, QWidget* parent = nullptr);

    // Reads the model (and the Safari reading for the cover's plan) and shows what changed.
    void refresh();

    // A click on the cover, with the action planned for the track.
    std::function<void(const MusicOpenAction&)> onOpenSource;

    // Placed after the state line; the header owns it from then on.
    void setStateAccessory(QWidget* accessory);
    QWidget* stateAccessory() const { return accessory_; }

    // The last measured width of the row (0 before the first measurement).
    double coverRowWidth() const { return coverRowWidth_; }
    const MusicHeaderPlan& plan() const { return plan_; }
    const MusicTabPresentation::Transport& transport() const { return transport_; }
    const MusicOpenAction& openAction() const { return openAction_; }

    MusicCoverOpenButton* coverButton() const { return coverButton_; }
    CoverView* cover() const { return cover_; }
    KeloOneLineLabel* titleLabel() const { return title_; }
    KeloOneLineLabel* artistLabel() const { return artist_; }
    KeloOneLineLabel* stateLabel() const { return state_; }
    QWidget* controls() const { return controls_; }
    KeloIconButton* previousButton() const { return previous_; }
    PlayPauseButton* playPauseButton() const { return playPause_; }
    KeloIconButton* nextButton() const { return next_; }
    MusicProgressRow* progressRow() const { return progress_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum Part { coverPart, titlePart, controlsPart, progressPart, partCount };
    struct Geometry {
        std::array<QRect, partCount> rects;
        bool controlsShown = false;
        int height = 0;
    };
    Geometry geometryFor(int width, const MusicHeaderPlan& plan) const;
    MusicHeaderPlan planFor(double width) const;
    void measure(int width);
    void place();
    void applyTransport();

    QPointer<MusicModel> model_;
    double coverRowWidth_ = 0;
    MusicHeaderPlan plan_;
    MusicTabPresentation::Transport transport_;
    MusicOpenAction openAction_;
    // Where the parts stood when the plan last changed, and how far they moved since.
    std::array<QRect, partCount> from_{};
    KeloAnimatedValue move_{1};

    CoverView* cover_ = nullptr;
    MusicCoverOpenButton* coverButton_ = nullptr;
    QWidget* titleBlock_ = nullptr;
    KeloOneLineLabel* title_ = nullptr;
    KeloOneLineLabel* artist_ = nullptr;
    KeloOneLineLabel* state_ = nullptr;
    QWidget* accessory_ = nullptr;
    QWidget* controls_ = nullptr;
    KeloIconButton* previous_ = nullptr;
    PlayPauseButton* playPause_ = nullptr;
    KeloIconButton* next_ = nullptr;
    MusicProgressRow* progress_ = nullptr;
};

}  // namespace kelo
