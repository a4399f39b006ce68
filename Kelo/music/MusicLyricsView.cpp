/*
 * Turns the model's lyrics state into one of several bodies inside a fixed column: an empty area,
 * a note with an optional retry button, the whole plain text, or three synced lines. lyricsChanged
 * asks MusicTabPresentation for a plan and rebuilds the widgets only when that plan differs from
 * the current one. tick computes the previous, current and next lines from the document, the
 * track, the clock and the lyrics offset, and writes them only when they changed. The timer drives
 * tick while the view is visible and the plan is synced, and track or settings changes call tick
 * directly. Each rebuild replaces body_ as a whole, so all the child pointers are cleared
 * together.
 */
#include "Kelo/music/MusicLyricsView.hpp"

#include "core/music/MusicLyricsMetrics.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/music/LyricLineLabel.hpp"
#include "Kelo/music/LyricLineSwap.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicTabStyle.hpp"

#include <QLabel>
#include <QVBoxLayout>

namespace kelo {

namespace P = MusicTabPresentation;
namespace S = MusicTabStyle;
namespace M = MusicLyricsMetrics;

MusicLyricsView::MusicLyricsView(MusicModel& model, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      clock_(currentDate) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(static_cast<int>(S::columnSpacing));
    // The interval is in milliseconds, derived from the tick period in seconds; a period of 0.25
    // gives 250.
    timer_.setInterval(static_cast<int>(P::lyricsTickSeconds * 1000));
    // Coarse accuracy is enough, because tick writes nothing while the lines stay the same.
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &MusicLyricsView::tick);

    connect(&model, &MusicModel::lyricsChanged, this, &MusicLyricsView::lyricsChanged);
    // A seek, a pause, a new track or a new offset moves the line at once.
    connect(&model, &MusicModel::trackChanged, this, &MusicLyricsView::tick);
    connect(&model, &MusicModel::settingsChanged, this, &MusicLyricsView::tick);
    // Builds the first body from whatever the model holds now.
    lyricsChanged();
}

void MusicLyricsView::setClock(DateClock clock) {
    clock_ = std::move(clock);
    // Ticks at once, so the new clock's position shows without waiting for the timer.
    tick();
}

void MusicLyricsView::lyricsChanged() {
    // model_ is a QPointer; once the model is gone, nothing is rebuilt.
    if (!model_) return;
    const P::LyricsPlan plan = P::lyrics(model_->lyrics());
    // built_ forces the first build, even when the default plan equals the model's plan.
    if (!built_ || plan != plan_) {
        plan_ = plan;
        rebuild();
    }
    // Another document under the same plan: the lines start again.
    lines_.reset();
    // tick shows the new document's lines at once, and updateTimer starts or stops the timeline
    // for the plan.
    tick();
    updateTimer();
}

void MusicLyricsView::clearBody() {
    if (body_) {
        // The old body disappears now but is freed only when control returns to the event loop, so
        // a click handler still running on one of its children, such as the retry button, does not
        // have its widget freed beneath it.
        body_->hide();
        body_->deleteLater();
    }
    body_ = nullptr;
    note_ = nullptr;
    retry_ = nullptr;
    plainText_ = nullptr;
    previous_ = nullptr;
    current_ = nullptr;
    next_ = nullptr;
    while (QLayoutItem* item = column_->takeAt(0)) delete item;
}

void MusicLyricsView::rebuild() {
    built_ = true;
    clearBody();
    // New widgets have no lines yet, so the next tick counts as the first and sets the current
    // line.
    lines_.reset();
    if (plan_.body == P::LyricsBody::nothing) {
        // Off: the area stays empty but keeps its place.
        column_->addStretch(1);
        return;
    }
    body_ = new QWidget(this);
    auto* stack = new QVBoxLayout(body_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(static_cast<int>(S::sectionSpacing));

    // Plain text takes all the spare height, while the other bodies sit centred between two equal
    // stretches.
    const bool fills = plan_.body == P::LyricsBody::plain;
    if (!fills) column_->addStretch(1);
    column_->addWidget(body_, fills ? 1 : 0);
    if (!fills) column_->addStretch(1);

    switch (plan_.body) {
        case P::LyricsBody::nothing:
            break;
        case P::LyricsBody::note:
        case P::LyricsBody::failed:
        case P::LyricsBody::plain: {
            note_ = S::label(body_, S::noteFontSize, plan_.noteTone, true);
            note_->setText(S::qt(plan_.note));
            stack->addWidget(note_);
            // Only a plan with a button title gets a retry button; clicking it asks the model to
            // look the lyrics up again.
            if (plan_.buttonTitle) {
                retry_ = new KeloPillButton(S::qt(*plan_.buttonTitle), body_);
                connect(retry_, &QAbstractButton::clicked, this, [this] {
                    // The model may be gone by the time of the click.
                    if (model_) model_->retryLyrics();
                });
                stack->addWidget(retry_, 0, Qt::AlignHCenter);
            }
            if (plan_.body == P::LyricsBody::plain) {
                // The whole text, in the column: the scroll around the tab is
                // its one scroll bar, so a second one never stands beside it.
                plainText_ = S::label(body_, M::plainTextSize, MusicTextTone::secondary, true);
                plainText_->setText(S::outside(plan_.text, text::DisplayLines::kept));
                plainText_->setAutoFillBackground(false);
                stack->addWidget(plainText_);
                stack->addStretch(1);
            }
            break;
        }
        case P::LyricsBody::synced: {
            QColor faint = KeloColor::primary();
            faint.setAlphaF(static_cast<float>(S::previousLineOpacity));
            // The previous line is drawn in the primary colour at previousLineOpacity, with empty
            // text until the first tick fills it.
            previous_ = new LyricLineLabel({}, M::previousLineSize, QFont::Normal, faint, 1, 1, body_);
            current_ = new LyricLineSwap(Qt::AlignCenter, body_);
            current_->setMinimumHeight(static_cast<int>(M::currentLineMinHeight));
            next_ = new LyricLineLabel({}, M::nextLineSize, QFont::Normal, KeloColor::secondary(), S::nextLineMaxLines,
                                       1, body_);
            // Synced lines use the column spacing in place of the section spacing set above.
            stack->setSpacing(static_cast<int>(S::columnSpacing));
            stack->addWidget(previous_);
            stack->addWidget(current_);
            stack->addWidget(next_);
            break;
        }
    }
}

void MusicLyricsView::tick() {
    // Both the built plan and the model's current state must be synced; otherwise there is no
    // document to read lines from.
    if (!model_ || plan_.body != P::LyricsBody::synced || !current_) return;
    const LyricsUIState& state = model_->lyrics();
    if (state.kind != LyricsUIState::Kind::synced) return;
    P::SyncedLines lines = P::syncedLines(state.document, model_->track(), clock_(), model_->lyricsOffsetMs());
    // Equal lines mean nothing is written and linesShown is not emitted, so ticks while one line
    // lasts cost no repaint.
    if (lines_ && *lines_ == lines) return;
    const bool first = !lines_;
    lines_ = std::move(lines);
    const LyricsLineWindow::Lines& text = lines_->lines;
    previous_->setText(S::outside(text.previous));
    next_->setText(S::outside(text.next));
    // The current line is swapped only on the first fill or when its key differs; the previous and
    // next lines are simply reset.
    if (first || current_->key() != text.current) {
        const QString current = S::outside(text.current);
        // The factory builds the new current label in the parent the swap gives it, capturing the
        // converted text by value.
        current_->setLine(text.current, [current](QWidget* parent) -> QWidget* {
            return new LyricLineLabel(current, M::currentLineSize, QFont::DemiBold, KeloColor::primary(),
                                      S::currentLineMaxLines, S::lyricShrinkFloor, parent);
        });
    }
    // Emitted only after an actual change, including the first fill after lyricsChanged, setClock
    // or a show.
    emit linesShown();
}

void MusicLyricsView::updateTimer() {
    // The timeline runs only when both conditions hold, so a hidden or unsynced view never ticks
    // on its own.
    const bool run = isVisible() && plan_.body == P::LyricsBody::synced;
    if (run && !timer_.isActive()) {
        timer_.start();
    } else if (!run && timer_.isActive()) {
        timer_.stop();
    }
}

void MusicLyricsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Catches up with playback that moved while the view was hidden, before the timer's first
    // timeout.
    tick();
    updateTimer();
}

void MusicLyricsView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // updateTimer reads isVisible, so the timer stops once the view no longer counts as visible.
    updateTimer();
}

}  // namespace kelo
