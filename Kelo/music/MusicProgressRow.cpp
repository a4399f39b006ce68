/*
 * Combines a MusicProgressBar with elapsed and total time labels and an optional notice. Each
 * setter stores its input and then calls refresh or applyColors. refresh builds a RowInput from
 * the track, the clock, the bar's scrub and the control flag. It asks
 * MusicProgressPresentation::row for a plan and pushes that plan into the bar and labels. A timer
 * repeats refresh while the row is visible and the track plays. rebuildLayout replaces only the
 * timeline widget, side by side or with the times below, and reuses the same bar and labels.
 */
#include "Kelo/music/MusicProgressRow.hpp"
#include "core/music/SeekMath.hpp"

#include "Kelo/music/MusicControlsStyle.hpp"
#include "Kelo/music/MusicProgressBar.hpp"

#include <algorithm>
#include <cmath>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelo {

namespace Progress = MusicProgressPresentation;

namespace {

QLabel* makeLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    // Player texts are shown as they are, never read as markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Skips setPalette when the colour already matches, so the frequent refreshes don't reissue
// palette changes.
void paintLabel(QLabel* label, const QColor& color) {
    QPalette palette = label->palette();
    if (palette.color(QPalette::WindowText) == color) return;
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

}  // namespace

MusicProgressRow::MusicProgressRow(bool timesBelow, QWidget* parent)
    : QWidget(parent),
      timesBelow_(timesBelow),
      clock_(currentDate) {
    // tickSeconds is converted to milliseconds and truncated to whole milliseconds.
    timer_.setInterval(static_cast<int>(Progress::tickSeconds * 1000));
    connect(&timer_, &QTimer::timeout, this, &MusicProgressRow::refresh);

    bar_ = new MusicProgressBar(this);
    // refresh reads the bar's scrub, so the elapsed text follows the knob during a drag.
    bar_->onScrubChanged = [this] { refresh(); };
    bar_->onSeek = [this](double fraction) {
        // The fraction becomes seconds against the current track's duration when the gesture ends.
        if (onSeek) onSeek(SeekMath::seconds(fraction, track_.duration));
    };
    elapsed_ = makeLabel(this);
    total_ = makeLabel(this);
    notice_ = makeLabel(this);
    notice_->setFont(MusicControlsStyle::noticeFont());
    notice_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    notice_->setWordWrap(true);
    paintLabel(notice_, MusicControlsStyle::noticeColor());
    notice_->hide();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(MusicControlsStyle::noticeSpacing));
    // rebuildLayout inserts the timeline at index 0, and the notice is added after it, so the
    // notice always sits below.
    rebuildLayout();
    column->addWidget(notice_);
    // The first refresh fills the labels before any setter is called.
    refresh();
}

void MusicProgressRow::rebuildLayout() {
    // This relies on the constructor having installed a QVBoxLayout as this widget's layout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    QWidget* old = timeline_;
    timeline_ = new QWidget(this);
    const int minWidth = static_cast<int>(MusicControlsStyle::timeMinWidth);
    bar_->setFixedHeight(static_cast<int>(Progress::areaHeight));
    // A previous times-below build may have fixed these heights, so they are released first.
    for (QLabel* label : {elapsed_, total_}) {
        label->setMinimumHeight(0);
        label->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    if (!timesBelow_) {
        auto* row = new QHBoxLayout(timeline_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(static_cast<int>(MusicControlsStyle::rowSpacing));
        for (QLabel* label : {elapsed_, total_}) {
            label->setFont(MusicControlsStyle::timeFont());
            label->setMinimumWidth(minWidth);
        }
        elapsed_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        total_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        row->addWidget(elapsed_, 0, Qt::AlignVCenter);
        row->addWidget(bar_, 1, Qt::AlignVCenter);
        row->addWidget(total_, 0, Qt::AlignVCenter);
    } else {
        auto* stack = new QVBoxLayout(timeline_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(static_cast<int>(MusicControlsStyle::timesBelowSpacing));
        stack->addWidget(bar_);
        auto* times = new QHBoxLayout();
        times->setSpacing(0);
        for (QLabel* label : {elapsed_, total_}) {
            label->setFont(MusicControlsStyle::captionFont());
            label->setMinimumWidth(0);
        }
        elapsed_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (timesBelowHeight_) {
            // Nothing the bar draws is taller than its knob. The times get
            // less than a full line of the font; centred, the line still
            // holds the digits, which sit between the baseline and the caps.
            const double spacing = MusicControlsStyle::timesBelowSpacing;
            const int barHeight = static_cast<int>(Progress::knobSide);
            // For example, with a height of 30, a spacing of 4 and a knob side of 12: lround(26) -
            // 12 gives 14 for each label. A height too small to fit clamps to 0.
            const int timesHeight =
                std::max(0, static_cast<int>(std::lround(*timesBelowHeight_ - spacing)) - barHeight);
            bar_->setFixedHeight(barHeight);
            for (QLabel* label : {elapsed_, total_}) label->setFixedHeight(timesHeight);
        }
        times->addWidget(elapsed_);
        times->addStretch(1);
        times->addSpacing(static_cast<int>(MusicControlsStyle::timesBelowGap));
        times->addWidget(total_);
        stack->addLayout(times);
    }
    // The new timeline takes the top slot, above the notice.
    column->insertWidget(0, timeline_);
    if (old) {
        // Out of the layout now, so sizes are right before the deferred delete.
        column->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

void MusicProgressRow::setTrack(const NowPlayingTrack& track) {
    track_ = track;
    updateTimer();
    refresh();
}

void MusicProgressRow::setCanControl(bool canControl) {
    canControl_ = canControl;
    refresh();
}

void MusicProgressRow::setSeekNotice(std::optional<std::string> notice) {
    seekNotice_ = std::move(notice);
    refresh();
}

void MusicProgressRow::setTint(std::optional<QColor> tint) {
    tint_ = tint;
    applyColors();
}

void MusicProgressRow::setLabelColor(std::optional<QColor> color) {
    labelColor_ = color;
    applyColors();
}

void MusicProgressRow::setTimesBelow(bool below) {
    if (below == timesBelow_) return;
    timesBelow_ = below;
    rebuildLayout();
    refresh();
}

void MusicProgressRow::setTimesBelowHeight(std::optional<double> height) {
    // A non-finite height counts as none. A NaN would never compare equal, so it would otherwise
    // rebuild on every call.
    if (height && !std::isfinite(*height)) height.reset();
    if (height == timesBelowHeight_) return;
    timesBelowHeight_ = height;
    // In side-by-side mode the height is only stored, for the next switch to times below.
    if (timesBelow_) rebuildLayout();
}

void MusicProgressRow::setClock(DateClock clock) {
    // An empty clock falls back to currentDate, so clock_ is never empty when refresh calls it.
    clock_ = clock ? std::move(clock) : DateClock(currentDate);
    refresh();
}

void MusicProgressRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The timer was stopped while hidden, so the times are re-read before ticking resumes.
    refresh();
    updateTimer();
}

void MusicProgressRow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

void MusicProgressRow::updateTimer() {
    // A paused track's times stand still: nothing to re-read until it plays.
    const bool tick = isVisible() && track_.isPlaying;
    // Started only when idle, because QTimer::start on a running timer restarts its interval.
    if (tick && !timer_.isActive()) {
        timer_.start();
    } else if (!tick) {
        timer_.stop();
    }
}

void MusicProgressRow::refresh() {
    Progress::RowInput input;
    input.duration = track_.duration;
    // elapsed is derived from the clock at this moment, so each tick advances the time without a
    // new track.
    input.elapsed = track_.elapsed(clock_());
    input.scrub = bar_->scrubFraction();
    input.canControl = canControl_;
    input.seekNotice = seekNotice_;
    plan_ = Progress::row(input);

    bar_->setFraction(plan_.fraction);
    bar_->setInteractive(plan_.interactive);
    bar_->setToolTip(QString::fromUtf8(plan_.tooltip.c_str()));
    const QString elapsed = QString::fromStdString(plan_.elapsedText);
    // Texts are compared before setting, so unchanged ticks don't trigger relayout.
    if (elapsed_->text() != elapsed) elapsed_->setText(elapsed);
    const QString total = QString::fromStdString(plan_.totalText);
    if (total_->text() != total) total_->setText(total);
    const QString notice = plan_.notice ? QString::fromStdString(*plan_.notice) : QString();
    if (notice_->text() != notice) notice_->setText(notice);
    notice_->setVisible(plan_.notice.has_value());
    applyColors();
}

void MusicProgressRow::applyColors() {
    paintLabel(elapsed_, MusicControlsStyle::elapsedColor(plan_.elapsedHighlighted, labelColor_));
    paintLabel(total_, MusicControlsStyle::totalColor(labelColor_));
    // The tint is compared first, so an unchanged tint costs no repaint.
    if (bar_->tint() != MusicControlsStyle::barTint(tint_)) bar_->setTint(MusicControlsStyle::barTint(tint_));
}

}  // namespace kelo
