/*
 * Wraps the Music tab's progress row, with times placed below the bar, in a margin-free column of
 * fixed height. Seeks from the row go to the model. Whether the row takes seeks is re-read from
 * `canControl` at construction, on each `setTrack`, and whenever `refreshControl` is called. Enter
 * and leave events set a hover flag that callers read through `isHovering`.
 */
#include "Kelo/home/HomeProgressHover.hpp"

#include "core/home/KeloHomeBento.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicProgressRow.hpp"

#include <QVBoxLayout>

namespace kelo {

HomeProgressHover::HomeProgressHover(MusicModel& model, QColor tint, QColor labelColor, QWidget* parent)
    : QWidget(parent),
      model_(model) {
    setAttribute(Qt::WA_Hover);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    row_ = new MusicProgressRow(true, this);
    row_->setTint(tint);
    row_->setLabelColor(labelColor);
    // The row only reports a seek; this widget forwards it to the model.
    row_->onSeek = [this](double seconds) { model_.seek(seconds); };
    row_->setTimesBelowHeight(KeloHomeBento::playerProgressStackedHeight);
    column->addWidget(row_);
    setFixedHeight(static_cast<int>(KeloHomeBento::playerProgressStackedHeight));
    refreshControl();
}

void HomeProgressHover::setTrack(const NowPlayingTrack& track) {
    row_->setTrack(track);
    refreshControl();
}

void HomeProgressHover::refreshControl() {
    row_->setCanControl(model_.canControl());
}

void HomeProgressHover::enterEvent(QEnterEvent* event) {
    // The base handlers still run after the flag is set.
    hovering_ = true;
    QWidget::enterEvent(event);
}

void HomeProgressHover::leaveEvent(QEvent* event) {
    hovering_ = false;
    QWidget::leaveEvent(event);
}

}  // namespace kelo
