/*
 * Builds the compact music views: a cover and an equalizer. The cover crossfades between artwork
 * and a placeholder symbol whenever the shown face changes. The equalizer's animation, track key
 * and tint follow the primary source. Both views listen to the music model and its sources model
 * and recompute everything from them on each change. The leading and trailing helpers wrap a view
 * in a fixed-width frame that centres it.
 */
#include "Kelo/island/IslandMusicViews.hpp"

#include "core/artwork/CoverPixelMapper.hpp"
#include "core/island/CompactMusicMotion.hpp"
#include "core/shell/PanelMotionTiming.hpp"
#include "Kelo/island/IslandMusicVisualState.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/SymbolImage.hpp"
#include "Kelo/music/MusicModel.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

namespace {

bool primaryPlays(const MusicModel& model) {
    const std::optional<MediaSource> primary = model.sources().list().primary();
    // An absent primary source counts as not playing.
    return primary && primary->isPlaying();
}

std::string placeholderFor(const MusicModel& model) {
    const std::optional<MediaSource> primary = model.sources().list().primary();
    // The tab kind of source gets its own placeholder symbol; every other case, including no
    // primary source, uses the note symbol.
    return primary && primary->kind == MediaSourceKind::safariTab ? "safari" : "music.note";
}

// A fixed-width frame with its one child centred.
QWidget* centredFrame(QWidget* child, double width, QWidget* parent) {
    auto* frame = new QWidget(parent);
    frame->setAttribute(Qt::WA_TranslucentBackground);
    // The width is truncated to whole pixels.
    frame->setFixedWidth(static_cast<int>(width));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return frame;
}

}  // namespace

IslandMusicCover::IslandMusicCover(MusicModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(static_cast<int>(side), static_cast<int>(side));
    fade_.onChange = [this] { update(); };
    connect(&model, &MusicModel::changed, this, &IslandMusicCover::refresh);
    connect(&model.sources(), &MediaSourcesModel::changed, this, &IslandMusicCover::refresh);
    refresh();
    // If the first refresh started a crossfade from the default face, copying current_ makes both
    // halves the same face, so construction shows no fade from blank.
    previous_ = current_;
}

bool IslandMusicCover::event(QEvent* event) {
    // A new screen may have another scale.
    if (event->type() == QEvent::ScreenChangeInternal) refresh();
    return QWidget::event(event);
}

void IslandMusicCover::refresh() {
    if (!model_) return;
    Face next;
    next.cover = IslandMusicVisualState::cover(*model_, model_->sources(), side, devicePixelRatioF());
    next.symbol = placeholderFor(*model_);
    // Only a change of face identity crossfades; a face with the same id takes the new data
    // without animation.
    if (next.id() != current_.id()) {
        previous_ = current_;
        current_ = next;
        const double duration = KeloEnvironment::reduceMotion(this) ? PanelMotionTiming::reducedDuration
                                                                    : CompactMusicMotion::coverCrossfadeDuration;
        // Restarting from 0 means a change mid-fade jumps: the half-faded face becomes previous_
        // and is drawn fully opaque.
        fade_.setImmediately(0);
        fade_.animateTo(1, MotionCurve::easeInOut(duration));
    } else {
        current_ = next;
    }
    update();
}

void IslandMusicCover::paintFace(QPainter& painter, const Face& face) const {
    const QRectF box(0, 0, side, side);
    // Artwork is clipped to corners rounded for side. Without artwork, the symbol is painted
    // centred at its 11-point size.
    if (face.cover) {
        QPainterPath clip;
        const double radius = CoverPixelMapper::cornerRadius(side);
        clip.addRoundedRect(box, radius, radius);
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(box, face.cover->image);
        painter.restore();
        return;
    }
    const double glyph = SymbolImage::sideForPointSize(11);
    SymbolImage::paint(painter, QRectF((side - glyph) / 2, (side - glyph) / 2, glyph, glyph), face.symbol,
                       KeloColor::primary(), SymbolImage::Weight::semibold);
}

void IslandMusicCover::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double progress = fade_.value();
    // At progress 1 the old face is skipped; during the fade both faces are drawn with opacities
    // that sum to 1.
    if (progress < 1) {
        painter.setOpacity(1 - progress);
        paintFace(painter, previous_);
    }
    painter.setOpacity(progress);
    paintFace(painter, current_);
}

IslandMusicEqualizer::IslandMusicEqualizer(MusicModel& model, QWidget* parent)
    : IslandWaves(primaryPlays(model), IslandMusicVisualState::trackKey(model), CoverRGB::white, parent),
      model_(&model) {
    connect(&model, &MusicModel::changed, this, &IslandMusicEqualizer::refresh);
    connect(&model.sources(), &MediaSourcesModel::changed, this, &IslandMusicEqualizer::refresh);
    refresh();
}

void IslandMusicEqualizer::refresh() {
    if (!model_) return;
    setAnimated(primaryPlays(*model_));
    setTrackKey(IslandMusicVisualState::trackKey(*model_));
    const auto cover =
        IslandMusicVisualState::cover(*model_, model_->sources(), IslandMusicCover::side, devicePixelRatioF());
    setTint(cover ? cover->tint : CoverRGB::white);
}

namespace IslandMusicCompactViews {

QWidget* leading(MusicModel& model, QWidget* parent) {
    // The cover is created without a parent; adding it to the frame's layout reparents it to the
    // frame.
    return centredFrame(new IslandMusicCover(model), frameWidth, parent);
}

QWidget* trailing(MusicModel& model, QWidget* parent) {
    // The trailing frame holds an IslandMusicWavesSide and shares the leading frame's frameWidth.
    return centredFrame(new IslandMusicWavesSide(model), frameWidth, parent);
}

}  // namespace IslandMusicCompactViews

}  // namespace kelo
