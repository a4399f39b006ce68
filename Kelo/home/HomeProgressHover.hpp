#pragma once

#include "core/music/NowPlayingTrack.hpp"

#include <QColor>
#include <QWidget>

namespace kelo {

class MusicModel;
class MusicProgressRow;

// The Home player's progress: the Music tab's progress row with the times
// under the bar, both within 22 points, over the music model (seeks go to
// it, the bar takes them while the featured player can be controlled). It
// follows the pointer; what hovering changes on the bar animates, without
// motion under Reduce Motion. There is no room for the model's seek notice
// here: the bar's tooltip keeps the sentence when seeking is unavailable.
class HomeProgressHover final : public QWidget {
    Q_OBJECT
public:
    HomeProgressHover(MusicModel& model, QColor tint, QColor labelColor, QWidget* parent = nullptr);

    void setTrack(const NowPlayingTrack& track);
    // Reads whether the featured player takes seeks.
    void refreshControl();
    bool isHovering() const { return hovering_; }
    MusicProgressRow* row() const { return row_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    MusicModel& model_;
    MusicProgressRow* row_ = nullptr;
    bool hovering_ = false;
};

}  // namespace kelo
