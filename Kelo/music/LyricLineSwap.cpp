/*
 * Swaps one lyric line widget for the next, cross-fading and scaling the two through PictureEffect
 * while a KeloAnimatedValue runs from 0 to 1. setLine chooses between an instant replacement and a
 * transition. progress_ calls applyMotion on every change, and applyMotion retires the outgoing
 * line and removes the current line's effect once the animation has stopped. place sizes and
 * aligns each child inside this widget and runs again on resize and on alignment changes; the size
 * hints come from the current line alone.
 */
#include "Kelo/music/LyricLineSwap.hpp"

#include "core/lyrics/LyricLineMotion.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/PictureEffect.hpp"

#include <algorithm>
#include <QStyle>

namespace kelo {

namespace {

// Does nothing for a null line or for one without a PictureEffect, so a line at rest is left
// untouched.
void setMotion(QWidget* line, double opacity, double scale) {
    if (!line) return;
    auto* effect = qobject_cast<PictureEffect*>(line->graphicsEffect());
    if (!effect) return;
    effect->setOpacity(opacity);
    effect->setScale(scale);
}

// Hides the line at once and deletes it once control returns to the event loop; the QPointer
// members then read null.
void retire(QWidget* line) {
    if (!line) return;
    line->hide();
    line->deleteLater();
}

}  // namespace

LyricLineSwap::LyricLineSwap(Qt::Alignment alignment, QWidget* parent) : QWidget(parent), alignment_(alignment) {
    // Every step of the animated value reapplies opacity and scale to both lines.
    progress_.onChange = [this] { applyMotion(); };
}

void LyricLineSwap::setAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    place(current_);
    place(outgoing_);
}

void LyricLineSwap::setLine(std::string key, const LineFactory& line) {
    // A null factory, or one that returns null, leaves current_ null; the built widget is
    // reparented to this widget whatever parent the factory used.
    QWidget* built = line ? line(this) : nullptr;
    if (built) built->setParent(this);
    const bool sameKey = hasLine_ && key == key_;
    key_ = std::move(key);
    hasLine_ = true;
    // Same key, or nothing shown yet: the old current line is retired without a transition.
    // Progress jumps to 1 only when no line is fading out, so a swap already running keeps its
    // animation.
    if (sameKey || !current_) {
        // The same line with new content (or the first line): no transition.
        retire(current_);
        current_ = built;
        if (!outgoing_) progress_.setImmediately(1);
    } else {
        // At most two lines are kept: a line still fading out is dropped when a third arrives, and
        // the current line becomes the outgoing one.
        retire(outgoing_);
        outgoing_ = current_;
        current_ = built;
        // The two lines carry the motion only while it runs.
        for (QWidget* moving : {outgoing_, current_}) {
            if (moving && !moving->graphicsEffect()) moving->setGraphicsEffect(new PictureEffect(moving));
        }
        // Restarts from 0, so the new line begins transparent and at its starting scale before the
        // animation runs to 1.
        progress_.setImmediately(0);
        progress_.animateTo(1, LyricLineMotion::curve(KeloEnvironment::reduceMotion(this)));
    }
    // A child added to a widget that is already shown stays hidden until it is shown explicitly.
    if (current_) current_->show();
    place(current_);
    place(outgoing_);
    // Applied at once, so the first frame already shows the new line at opacity 0.
    applyMotion();
    updateGeometry();
}

void LyricLineSwap::applyMotion() {
    // Clamped to 0…1 so the opacity stays in range whatever value the curve returns.
    const double p = std::clamp(progress_.value(), 0.0, 1.0);
    const bool reduceMotion = KeloEnvironment::reduceMotion(this);
    setMotion(current_, p, LyricLineMotion::scaleAt(p, reduceMotion));
    if (outgoing_) {
        // The outgoing line is removed only once the animation has stopped at 1; a value of 1
        // reached while it is still running keeps the line.
        if (p >= 1 && !progress_.isRunning()) {
            retire(outgoing_);
            outgoing_ = nullptr;
        } else {
            setMotion(outgoing_, 1 - p, LyricLineMotion::scaleAt(1 - p, reduceMotion));
        }
    }
    // At rest: drawn plainly.
    if (current_ && !outgoing_ && p >= 1 && !progress_.isRunning()) current_->setGraphicsEffect(nullptr);
}

void LyricLineSwap::place(QWidget* line) {
    if (!line) return;
    // Sized from the larger of the hint and the minimum hint. An expanding line, or one with no
    // width hint, takes the full width; any other line takes its hint width capped at ours. The
    // height follows heightForWidth at that width when the line offers it, capped at our height,
    // and alignedRect then places the rect.
    const QSize hint = line->sizeHint().expandedTo(line->minimumSizeHint());
    const bool fillsWidth = line->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    const int w = fillsWidth || hint.width() <= 0 ? width() : std::min(hint.width(), width());
    const int h = std::min(line->hasHeightForWidth() ? line->heightForWidth(w) : hint.height(), height());
    line->setGeometry(QStyle::alignedRect(layoutDirection(), alignment_, QSize(w, std::max(h, 0)), rect()));
}

void LyricLineSwap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place(current_);
    place(outgoing_);
}

QSize LyricLineSwap::sizeHint() const {
    // Only the current line counts, so the outgoing line never affects this widget's layout.
    return current_ ? current_->sizeHint() : QSize(0, 0);
}

QSize LyricLineSwap::minimumSizeHint() const {
    return current_ ? current_->minimumSizeHint() : QSize(0, 0);
}

bool LyricLineSwap::hasHeightForWidth() const {
    return current_ && current_->hasHeightForWidth();
}

int LyricLineSwap::heightForWidth(int width) const {
    return current_ ? current_->heightForWidth(width) : 0;
}

}  // namespace kelo
