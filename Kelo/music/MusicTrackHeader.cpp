/*
 * Builds the Music tab's track header from a cover button, a title block (title, artist and state
 * lines plus an optional accessory), a row of previous, play/pause and next buttons, and a
 * progress row. It positions these by hand instead of through a layout. refresh() copies the
 * model's track, artwork, open action, transport plan and progress into the parts, then calls
 * measure() and place(). measure() asks the header plan for the row width; when the plan changes,
 * it records each part's current geometry in from_ and runs move_ from 0 to 1. place() moves each
 * part from there toward geometryFor's target. heightForWidth uses geometryFor too, so the height
 * a layout is given matches the arrangement.
 */
#include "Kelo/music/MusicTrackHeader.hpp"

#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/music/CoverView.hpp"
#include "Kelo/music/MediaSourcesModel.hpp"
#include "Kelo/music/MusicControlsStyle.hpp"
#include "Kelo/music/MusicCoverOpenButton.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicProgressRow.hpp"
#include "Kelo/music/MusicTabStyle.hpp"
#include "Kelo/music/PlayPauseButton.hpp"
#include "Kelo/music/SafariMediaSource.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include <algorithm>
#include <cmath>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace kelo {

namespace P = MusicTabPresentation;
namespace S = MusicTabStyle;
namespace H = MusicHeaderLayout;

namespace {

// A one-line label, left aligned and centred vertically, in the given size, weight and tone
// colour.
KeloOneLineLabel* oneLine(QWidget* parent, double points, MusicTextTone tone, QFont::Weight weight = QFont::Normal) {
    auto* label = new KeloOneLineLabel(parent);
    label->setFont(keloFont(points, weight));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    S::setColor(label, S::color(tone));
    return label;
}

// The previous and next buttons: surface-look icon buttons with a semibold symbol.
KeloIconButton* sideButton(const char* symbol, QWidget* parent) {
    auto* button = new KeloIconButton(symbol, H::sideButtonSize, KeloIconButton::Look::surface, parent);
    button->setSymbolPointSize(S::sideSymbolSize);
    button->setSymbolWeight(SymbolImage::Weight::semibold);
    return button;
}

// Dimmed and deaf when the source cannot take the command.
void applyButton(QWidget* button, const P::TransportButton& plan) {
    // A disabled button also ignores clicks, not just looks dim.
    button->setEnabled(plan.enabled);
    // The existing opacity effect is reused; if there is none, one is made.
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
    if (plan.opacity < 1) {
        if (!effect) {
            effect = new QGraphicsOpacityEffect(button);
            button->setGraphicsEffect(effect);
        }
        effect->setOpacity(plan.opacity);
    } else if (effect) {
        // At full opacity the effect is removed, so the button paints with no effect at all.
        button->setGraphicsEffect(nullptr);
    }
    button->setAccessibleName(S::qt(plan.accessibleName));
    // With no tool tip in the plan, the accessible name is used as the tool tip.
    button->setToolTip(plan.toolTip.empty() ? S::qt(plan.accessibleName)
                                            : MusicControlsStyle::plainToolTip(plan.toolTip));
}

// Rounds each edge between the two rects: x from 0 to 100 at t 0.25 gives 25. A null start (the
// default of from_, before any plan change) or t at 1 yields the target directly.
QRect lerp(const QRect& from, const QRect& to, double t) {
    if (from.isNull() || t >= 1) return to;
    const auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
    return {mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
            mix(from.height(), to.height())};
}

}  // namespace

// Builds the parts in a fixed order; the state row must be the title column's third item, which
// setStateAccessory relies on.
MusicTrackHeader::MusicTrackHeader(MusicModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
    // Not Fixed: a layout caps a Fixed widget at its size hint, under its height for a narrow width.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    cover_ = new CoverView({}, H::coverHeight);
    coverButton_ = new MusicCoverOpenButton(cover_, this);
    // Reads openAction_ when clicked, so the click follows the last refresh.
    coverButton_->action = [this] {
        if (onOpenSource) onOpenSource(openAction_);
    };

    titleBlock_ = new QWidget(this);
    auto* titleColumn = new QVBoxLayout(titleBlock_);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(static_cast<int>(S::titleBlockSpacing));
    title_ = oneLine(titleBlock_, H::titleFontSize, MusicTextTone::primary, QFont::DemiBold);
    artist_ = oneLine(titleBlock_, H::artistFontSize, MusicTextTone::secondary);
    state_ = oneLine(titleBlock_, H::statusFontSize, MusicTextTone::tertiary);
    titleColumn->addWidget(title_);
    titleColumn->addWidget(artist_);
    auto* stateRow = new QHBoxLayout;
    stateRow->setContentsMargins(0, static_cast<int>(S::stateRowTopPadding), 0, 0);
    stateRow->setSpacing(static_cast<int>(S::stateRowSpacing));
    // The state label takes the stretch, so an accessory inserted after it keeps its own width.
    stateRow->addWidget(state_, 1);
    titleColumn->addLayout(stateRow);

    controls_ = new QWidget(this);
    auto* controlsRow = new QHBoxLayout(controls_);
    controlsRow->setContentsMargins(0, 0, 0, 0);
    controlsRow->setSpacing(static_cast<int>(H::controlsSpacing));
    previous_ = sideButton("backward.fill", controls_);
    playPause_ = new PlayPauseButton(H::playButtonSize, controls_);
    next_ = sideButton("forward.fill", controls_);
    controlsRow->addWidget(previous_, 0, Qt::AlignVCenter);
    controlsRow->addWidget(playPause_, 0, Qt::AlignVCenter);
    controlsRow->addWidget(next_, 0, Qt::AlignVCenter);
    // Reads transport_ at click time. A player transport sends the verb through the model, a
    // system transport sends the command to the planned source, and with no transport a click does
    // nothing.
    const auto send = [this](const char* verb, MediaCommand command) {
        if (!model_) return;
        if (transport_.kind == P::TransportKind::player) {
            model_->control(verb);
        } else if (transport_.kind == P::TransportKind::system) {
            model_->sources().perform(command, transport_.sourceID);
        }
    };
    connect(previous_, &QAbstractButton::clicked, this, [send] { send("previous track", MediaCommand::previous); });
    connect(playPause_, &QAbstractButton::clicked, this, [send] { send("playpause", MediaCommand::togglePlayPause); });
    connect(next_, &QAbstractButton::clicked, this, [send] { send("next track", MediaCommand::next); });

    progress_ = new MusicProgressRow(false, this);
    // Seeks go straight to the model, if it is still alive.
    progress_->onSeek = [this](double seconds) {
        if (model_) model_->seek(seconds);
    };

    // Each animation step moves the parts again.
    move_.onChange = [this] { place(); };
    // Fills the parts from the model at once. With no track yet, this leaves them empty.
    refresh();
}

void MusicTrackHeader::setStateAccessory(QWidget* accessory) {
    // Setting the same accessory again does nothing. A replaced one is hidden at once and deleted
    // later, and null only removes it.
    if (accessory == accessory_) return;
    if (accessory_) {
        accessory_->hide();
        accessory_->deleteLater();
    }
    accessory_ = accessory;
    if (!accessory_) return;
    // Item 2 of the title column is the state row; index 1 puts the accessory right after the
    // state label.
    auto* stateRow = static_cast<QHBoxLayout*>(titleBlock_->layout()->itemAt(2)->layout());
    stateRow->insertWidget(1, accessory_, 0, Qt::AlignVCenter);
    updateGeometry();
}

void MusicTrackHeader::refresh() {
    // With no model or no track, everything stays as last shown.
    if (!model_ || !model_->track()) return;
    const NowPlayingTrack& track = *model_->track();
    const P::TrackText text = P::trackText(track);
    title_->setFullText(S::qt(text.title));
    artist_->setFullText(S::qt(text.artistLine));
    state_->setFullText(S::qt(text.stateLine));
    title_->setAccessibleName(title_->text());

    // The cover's seed is the title and the artist joined together.
    cover_->setSeed(track.title + track.artist);
    cover_->setImage(model_->artwork());
    const SafariMediaSource& safari = model_->sources().safari();
    // Recomputed on every refresh, since the Safari tabs may have changed.
    openAction_ = MusicOpenPlanner::plan(track.sourceBundleID, std::nullopt, track.title, safari.isEnabled(),
                                         safari.tabCandidates());
    coverButton_->setLabel(MusicOpenPlanner::accessibilityLabel(openAction_));

    // The transport plan decides what the buttons send and how each one looks.
    transport_ = P::transport(model_->canControl(), model_->track(), model_->featuredSystemSource(),
                              model_->systemNowPlaying().sendFailures());
    applyTransport();

    progress_->setTrack(track);
    progress_->setCanControl(model_->canControl());
    progress_->setSeekNotice(model_->seekNotice());

    // A new cover shape may move the title and the controls.
    measure(width());
    place();
    updateGeometry();
}

void MusicTrackHeader::applyTransport() {
    // With no transport, the buttons keep their last look; geometryFor hides the controls anyway.
    if (transport_.kind == P::TransportKind::none) return;
    playPause_->setPlaying(transport_.isPlaying);
    applyButton(previous_, transport_.previous);
    applyButton(playPause_, transport_.playPause);
    applyButton(next_, transport_.next);
}

MusicHeaderPlan MusicTrackHeader::planFor(double width) const {
    // Without a model, the plan gets an invalid size.
    const QSize artwork = model_ ? model_->artworkSize() : QSize();
    return H::plan(artwork.width(), artwork.height(), width);
}

// Two arrangements. Beside the cover: one row as tall as its tallest part, each part centred in
// it. Suppose cover 64×64, title height 50, controls 120×40 beside, width 400 and spacing 12. The
// row is 64 high, the controls sit at x 280 and y 12, and the title spans x 76 to 268 at y 7.
// Otherwise the cover sits above a full-width title. The progress row follows either way, and the
// controls come last unless they were placed beside.
MusicTrackHeader::Geometry MusicTrackHeader::geometryFor(int width, const MusicHeaderPlan& plan) const {
    Geometry out;
    const QSizeF coverFrame = CoverView::frameSize(cover_->hasImage(), H::coverHeight, plan.cover);
    const QSize cover(static_cast<int>(std::lround(coverFrame.width())),
                      static_cast<int>(std::lround(coverFrame.height())));
    const QSize controls = controls_->sizeHint();
    const int titleHeight = titleBlock_->sizeHint().height();
    out.controlsShown = transport_.kind != P::TransportKind::none;
    // The controls only go beside when they are shown and the plan asks for it.
    const bool controlsBeside = out.controlsShown && plan.controls == MusicControlsPlacement::beside;
    const int spacing = static_cast<int>(H::spacing);
    int y = 0;
    if (plan.title == MusicTitlePlacement::besideCover) {
        const int rowHeight = std::max({cover.height(), titleHeight, controlsBeside ? controls.height() : 0});
        out.rects[coverPart] = QRect(QPoint(0, (rowHeight - cover.height()) / 2), cover);
        int titleRight = width;
        if (controlsBeside) {
            out.rects[controlsPart] =
                QRect(QPoint(width - controls.width(), (rowHeight - controls.height()) / 2), controls);
            titleRight = width - controls.width() - spacing;
        }
        const int titleLeft = cover.width() + spacing;
        out.rects[titlePart] =
            QRect(titleLeft, (rowHeight - titleHeight) / 2, std::max(titleRight - titleLeft, 0), titleHeight);
        y = rowHeight;
    } else {
        out.rects[coverPart] = QRect(QPoint(0, 0), cover);
        const int titleTop = cover.height() + static_cast<int>(S::belowCoverSpacing);
        out.rects[titlePart] = QRect(0, titleTop, width, titleHeight);
        y = titleTop + titleHeight;
    }
    y += static_cast<int>(S::headerSpacing);
    // The progress row may wrap, so its height is asked for this width.
    const int progressHeight =
        progress_->hasHeightForWidth() ? progress_->heightForWidth(width) : progress_->sizeHint().height();
    out.rects[progressPart] = QRect(0, y, width, progressHeight);
    y += progressHeight;
    if (out.controlsShown && !controlsBeside) {
        y += static_cast<int>(S::headerSpacing);
        // Below the progress row, the controls are centred horizontally.
        out.rects[controlsPart] = QRect(QPoint((width - controls.width()) / 2, y), controls);
        y += controls.height();
    }
    out.height = y;
    return out;
}

QSize MusicTrackHeader::sizeHint() const {
    // Wide enough for the cover, the narrowest title and the controls in one row.
    const int width = static_cast<int>(H::coverHeight + H::spacing + H::minTitleWidth + H::spacing + H::controlsWidth);
    return {width, heightForWidth(width)};
}

QSize MusicTrackHeader::minimumSizeHint() const {
    // As narrow as the cover's height.
    return {static_cast<int>(H::coverHeight), heightForWidth(static_cast<int>(H::coverHeight))};
}

int MusicTrackHeader::heightForWidth(int width) const {
    // Uses the plan for the asked width, not the current plan_, so layouts can probe any width.
    return geometryFor(width, planFor(width)).height;
}

void MusicTrackHeader::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width may change the plan; place runs either way so the parts follow the new width.
    measure(width());
    place();
}

void MusicTrackHeader::measure(int width) {
    // Written only when it changes, as the plan reads it.
    if (width > 0 && width != coverRowWidth_) coverRowWidth_ = width;
    const MusicHeaderPlan plan = planFor(coverRowWidth_);
    // An unchanged plan leaves from_ and the running animation alone.
    if (plan == plan_) return;
    for (int part = 0; part < partCount; ++part) {
        QWidget* widget = part == coverPart      ? static_cast<QWidget*>(coverButton_)
                          : part == titlePart    ? titleBlock_
                          : part == controlsPart ? controls_
                                                 : static_cast<QWidget*>(progress_);
        // Starts the move from where each part stands now, even partway through an earlier move.
        from_[part] = widget->geometry();
    }
    plan_ = plan;
    cover_->setCoverLayout(plan_.cover);
    // Under Reduce Motion, or while hidden, the parts jump to the target.
    if (KeloEnvironment::reduceMotion(this) || !isVisible()) {
        move_.setImmediately(1);
    } else {
        move_.setImmediately(0);
        move_.animateTo(1, MotionCurve::spring(S::headerSpringResponse, S::headerSpringDamping));
    }
}

void MusicTrackHeader::place() {
    const Geometry target = geometryFor(width(), plan_);
    // The spring can overshoot; clamping keeps the parts between the start and the target.
    const double t = std::clamp(move_.value(), 0.0, 1.0);
    coverButton_->setGeometry(
        QRect(lerp(from_[coverPart], target.rects[coverPart], t).topLeft(), target.rects[coverPart].size()));
    titleBlock_->setGeometry(lerp(from_[titlePart], target.rects[titlePart], t));
    controls_->setVisible(target.controlsShown);
    controls_->setGeometry(lerp(from_[controlsPart], target.rects[controlsPart], t));
    progress_->setGeometry(lerp(from_[progressPart], target.rects[progressPart], t));
    // A change of height makes the parent layout ask heightForWidth again.
    if (target.height != height()) updateGeometry();
}

}  // namespace kelo
