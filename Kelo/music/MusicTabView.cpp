/*
 * Builds the Music tab's one column once, then redraws it from the models on each change signal.
 * refresh() asks MusicTabPresentation::columnSlots which blocks show, and each refresh helper
 * compares with what it last drew (emptyShown_, permissionsShown_, safariCardSource_,
 * emptySafariState_) and rebuilds widgets only when that differs. Swapped-out widgets are hidden
 * at once and deleted later through replaceWidget. The Safari widgets come from the injected
 * factories, with a context whose callbacks reach the tab through a QPointer. A queued lyrics
 * follow scrolls the enclosing scroll area so the current and next lyric lines stay in sight,
 * until the user scrolls by hand.
 */
#include "Kelo/music/MusicTabView.hpp"

#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/music/LyricLineLabel.hpp"
#include "Kelo/music/LyricLineSwap.hpp"
#include "Kelo/music/MediaSourcesModel.hpp"
#include "Kelo/music/MediaSourcesSection.hpp"
#include "Kelo/music/MusicLyricsView.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicNoticeLabel.hpp"
#include "Kelo/music/MusicTabStyle.hpp"
#include "Kelo/music/MusicTextButton.hpp"
#include "Kelo/music/MusicTrackHeader.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include <algorithm>
#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kelo {

namespace P = MusicTabPresentation;
namespace S = MusicTabStyle;

namespace {

// The system settings' pane is the only way back from a refusal; where no
// pane can be opened the button would do nothing, so it is left out.
bool offersAction(const std::optional<std::string>& bundleID, const MusicModel& model) {
    // Without a bundle ID there is no player to act for.
    if (!bundleID) return false;
    // Any action other than opening the pane, such as scheduling the request, is always offered;
    // only the pane depends on whether it can be opened.
    if (P::permissionAction(model.probe(*bundleID).automation) != P::PermissionAction::openAutomationPane) {
        return true;
    }
    return model.canOpenAutomationPane();
}

// Hiding first takes the old widget out of the layout's space before its deferred delete; the new
// widget, possibly null, then goes into the caller's slot.
void replaceWidget(QWidget*& slot, QWidget* widget) {
    if (slot) {
        slot->hide();
        slot->deleteLater();
    }
    slot = widget;
}

}  // namespace

// Every block is made here in column order. Later refreshes only toggle visibility and swap the
// few state-dependent widgets, and the refresh() at the end makes the first state match the model.
MusicTabView::MusicTabView(MusicModel& model, Callbacks callbacks, MusicTabSafariViews safari, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      callbacks_(std::move(callbacks)),
      safari_(std::move(safari)) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(static_cast<int>(S::columnSpacing));

    // 1. The featured area: one of the Safari card, the header and the empty state.
    featured_ = new QWidget(this);
    featuredColumn_ = new QVBoxLayout(featured_);
    featuredColumn_->setContentsMargins(0, 0, 0, 0);
    featuredColumn_->setSpacing(static_cast<int>(S::columnSpacing));
    header_ = new MusicTrackHeader(model, featured_);
    header_->onOpenSource = [this](const MusicOpenAction& action) {
        if (callbacks_.onOpenSource) callbacks_.onOpenSource(action);
    };
    featuredColumn_->addWidget(header_);
    emptyBlock_ = new QWidget(featured_);
    auto* emptyColumn = new QVBoxLayout(emptyBlock_);
    emptyColumn->setContentsMargins(0, 0, 0, 0);
    emptyColumn->setSpacing(static_cast<int>(S::columnSpacing));
    // The row holds a stretch at 0, the label at 1 and a stretch at 2; the indicator button is
    // later inserted at index 2, right of the label, and the pair stays centred.
    emptySafariRow_ = new QWidget(emptyBlock_);
    auto* safariRow = new QHBoxLayout(emptySafariRow_);
    safariRow->setContentsMargins(0, 0, 0, 0);
    safariRow->setSpacing(static_cast<int>(S::stateRowSpacing));
    safariRow->addStretch(1);
    QLabel* safariWord = S::label(emptySafariRow_, S::noteFontSize, MusicTextTone::tertiary, false);
    safariWord->setText("Safari");
    safariRow->addWidget(safariWord);
    safariRow->addStretch(1);
    emptyColumn->addWidget(emptySafariRow_);
    featuredColumn_->addWidget(emptyBlock_);
    column_->addWidget(featured_);

    // 3. The other sources (the help card goes before them when it shows).
    sources_ = new MediaSourcesSection(model, this);
    column_->addWidget(sources_);

    // 4. The system reader's notice, with the way to the Safari tab reading.
    noticeBlock_ = new QWidget(this);
    auto* noticeColumn = new QVBoxLayout(noticeBlock_);
    noticeColumn->setContentsMargins(0, 0, 0, 0);
    noticeColumn->setSpacing(static_cast<int>(S::sectionSpacing));
    noticeText_ = S::label(noticeBlock_, S::noteFontSize, MusicTextTone::tertiary, true);
    noticeColumn->addWidget(noticeText_);
    noticeLink_ = new MusicTextButton("Usar leitura por abas do Safari (avançado)", {}, S::noteFontSize,
                                      KeloColor::secondary(), noticeBlock_);
    connect(noticeLink_, &QAbstractButton::clicked, this, [this] {
        if (callbacks_.onOpenMusicSettings) callbacks_.onOpenMusicSettings();
    });
    noticeColumn->addWidget(noticeLink_, 0, Qt::AlignHCenter);
    column_->addWidget(noticeBlock_);

    // 5. The players still without Automation.
    permissionBlock_ = new QWidget(this);
    auto* permissionColumn = new QVBoxLayout(permissionBlock_);
    permissionColumn->setContentsMargins(0, 0, 0, 0);
    permissionColumn->setSpacing(static_cast<int>(S::sectionSpacing));
    QLabel* explanation = S::label(permissionBlock_, S::noteFontSize, MusicTextTone::tertiary, true);
    explanation->setText(S::qt(P::permissionExplanation));
    permissionColumn->addWidget(explanation);
    column_->addWidget(permissionBlock_);

    // 6. The model's status message.
    status_ = new MusicNoticeLabel("exclamationmark.triangle.fill", S::noteFontSize, KeloColor::orange(), this);
    column_->addWidget(status_);

    // 7. The lyrics, or a spacer under a Safari tab's card.
    lyrics_ = new MusicLyricsView(model, this);
    // Lyrics and spacer both take stretch 1 and refresh() shows exactly one of them, so whichever
    // shows takes the leftover height.
    column_->addWidget(lyrics_, 1);
    spacer_ = new QWidget(this);
    spacer_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    spacer_->setMinimumHeight(0);
    column_->addWidget(spacer_, 1);

    // Each step of the fade applies its current value to the help card's opacity.
    helpFade_.onChange = [this] { helpFadeStep(); };

    // A small panel cannot show the whole column: the scroll follows the lyrics.
    connect(lyrics_, &MusicLyricsView::linesShown, this, [this] {
        // New line widgets are placed by a later layout pass: their moves ask again.
        for (auto [watched, line] : {std::pair{&watchedCurrentLine_, static_cast<QWidget*>(lyrics_->currentLine())},
                                     std::pair{&watchedNextLine_, static_cast<QWidget*>(lyrics_->nextLine())}}) {
            // Only a line widget not yet watched gets the filter; the QPointers turn null if a
            // watched line is deleted.
            if (line && *watched != line) {
                *watched = line;
                line->installEventFilter(this);
            }
        }
        scheduleLyricsFollow();
    });
    // Moves and resizes of the lyrics view itself also ask for a follow.
    lyrics_->installEventFilter(this);

    // A change in any of the three models re-reads everything through refresh().
    connect(&model, &MusicModel::changed, this, &MusicTabView::refresh);
    connect(&model.sources(), &MediaSourcesModel::changed, this, &MusicTabView::refresh);
    connect(&model.systemNowPlaying(), &SystemNowPlayingProvider::changed, this, &MusicTabView::refresh);
    refresh();
}

MusicTabView::~MusicTabView() = default;

double MusicTabView::coverRowWidth() const {
    return header_->coverRowWidth();
}

std::optional<MusicHeaderPlan> MusicTabView::headerPlan() const {
    // The Safari card and the empty state have no header plan.
    if (slots_.featured != P::Featured::trackHeader) return std::nullopt;
    return header_->plan();
}

void MusicTabView::setSafariCardRequested(bool requested) {
    // An unchanged request skips the refresh.
    if (requested == safariCardOpen_) return;
    safariCardOpen_ = requested;
    refresh();
}

MusicTabSafariContext MusicTabView::safariContext() {
    // The Safari widgets keep these callbacks; through the QPointer each does nothing once the tab
    // is destroyed.
    QPointer<MusicTabView> self(this);
    return MusicTabSafariContext{
        *model_,
        safari_.indicator ? safari_.indicator(*model_) : SafariIndicatorState::hidden,
        safariCardOpen_,
        [self] {
            if (self) self->setSafariCardRequested(!self->safariCardOpen_);
        },
        [self] {
            if (self) self->setSafariCardRequested(false);
        },
        [self](const MusicOpenAction& action) {
            if (self && self->callbacks_.onOpenSource) self->callbacks_.onOpenSource(action);
        },
    };
}

void MusicTabView::permissionAction(const std::string& bundleID) {
    if (!model_) return;
    // The player's automation state is read again at click time: depending on the action it maps
    // to, the Automation pane opens or the request is scheduled as the user's own action.
    switch (P::permissionAction(model_->probe(bundleID).automation)) {
        case P::PermissionAction::openAutomationPane:
            model_->openAutomationPane();
            break;
        case P::PermissionAction::scheduleAutomation:
            model_->scheduleAutomation(bundleID, AutomationConsentIntent::userAction);
            break;
    }
}

void MusicTabView::refresh() {
    if (!model_) return;
    MusicModel& model = *model_;
    const std::optional<MediaSource> primary = model.sources().list().primary();
    const SafariIndicatorState indicator = safari_.indicator ? safari_.indicator(model) : SafariIndicatorState::hidden;
    // Lacking players count only while a track exists; without one the list is empty and no
    // permission button is planned.
    const std::vector<PlayerStatus> lacking =
        model.track() ? model.playersLackingPermission() : std::vector<PlayerStatus>{};
    const std::optional<std::string> notice = model.systemNowPlayingNotice();

    P::SlotsInput input;
    input.hasTrack = model.track().has_value();
    input.primary = primary;
    input.safariIndicator = indicator;
    input.safariCardRequested = safariCardOpen_;
    input.hasSystemNotice = notice.has_value();
    input.playersLackingPermission = lacking.size();
    input.hasStatusMessage = model.statusMessage().has_value();
    // columnSlots decides from these inputs alone which blocks show; every step below reads
    // slots_.
    slots_ = P::columnSlots(input);

    // Updates are paused so the many visibility and widget changes repaint once.
    setUpdatesEnabled(false);
    refreshFeatured(primary, indicator);
    refreshHelpCard(indicator);

    // The block's visibility follows slots_, while its text and link come from systemNotice, which
    // also weighs whether the Safari tab reading is enabled; the link shows only when that result
    // has a link title.
    const std::optional<P::SystemNotice> shownNotice = P::systemNotice(notice, model.sources().safari().isEnabled());
    noticeBlock_->setVisible(slots_.systemNotice);
    if (shownNotice) {
        // The text is set only when it differs, sparing a relayout of the wrapping label.
        if (noticeText_->text() != S::qt(shownNotice->text)) noticeText_->setText(S::qt(shownNotice->text));
        noticeLink_->setVisible(shownNotice->linkTitle.has_value());
    }

    refreshPermissions(P::permissionButtons(input.hasTrack, P::isSafariPrimary(primary), lacking));
    permissionBlock_->setVisible(slots_.permissionList);

    status_->setVisible(slots_.statusMessage);
    if (model.statusMessage()) status_->setText(*model.statusMessage());

    lyrics_->setVisible(slots_.lyrics);
    spacer_->setVisible(!slots_.lyrics);
    setUpdatesEnabled(true);

    // The track's identity names the song. Any change, including to or from no track, turns the
    // follow back on and asks for one, so a manual scroll stops the follow only until the next
    // song.
    const std::optional<std::string> song = model.track() ? std::optional(model.track()->identity()) : std::nullopt;
    if (song != followedSong_) {
        followedSong_ = song;
        followsLyrics_ = true;
        scheduleLyricsFollow();
    }
}

bool MusicTabView::eventFilter(QObject* watched, QEvent* event) {
    // The lyrics or one of their lines moved or changed size: the follow looks again.
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) scheduleLyricsFollow();
    return QWidget::eventFilter(watched, event);
}

QAbstractScrollArea* MusicTabView::enclosingScroll() {
    // The area is looked up once and cached; if it is destroyed the QPointer clears and the next
    // call walks the parents again.
    if (scroll_) return scroll_;
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            scroll_ = area;
            // A scroll the user makes (wheel, keys, the bar) stops the follow for this song.
            connect(area->verticalScrollBar(), &QAbstractSlider::actionTriggered, this,
                    [this] { followsLyrics_ = false; });
            break;
        }
    }
    return scroll_;
}

void MusicTabView::scheduleLyricsFollow() {
    // One queued call at a time: many moves in one layout pass collapse into one follow, and
    // nothing is queued while the follow is off.
    if (followPending_ || !followsLyrics_) return;
    followPending_ = true;
    // After the layout has placed everything.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag clears before the follow runs, so a follow that moves the lines can queue
            // another.
            followPending_ = false;
            followLyrics();
        },
        Qt::QueuedConnection);
}

void MusicTabView::followLyrics() {
    // Hidden lyrics have no lines to keep in sight.
    if (!followsLyrics_ || !lyrics_->isVisible()) return;
    QWidget* current = lyrics_->currentLine();
    QWidget* next = lyrics_->nextLine();
    QAbstractScrollArea* area = enclosingScroll();
    if (!current || !next || !area) return;
    QWidget* view = area->viewport();
    // Both positions are in the viewport's coordinates, where 0 is its top edge: top is where the
    // current line starts and bottom where the next line ends.
    const int top = current->mapTo(view, QPoint(0, 0)).y();
    const int bottom = next->mapTo(view, QPoint(0, next->height())).y();
    // Down just enough for the next line's end; never past the current line's start.
    int delta = std::max(0, bottom - view->height());
    // Capping at top keeps the current line's start from going above the view: in a view 300 high
    // with top 50 and bottom 420, the wanted 120 becomes 50; with top 200 and bottom 380 the full
    // 80 applies.
    delta = std::min(delta, top);
    // A current line already above the view, say top −40, scrolls up by 40 whatever the next line
    // needs.
    if (top < 0) delta = top;
    if (delta == 0) return;
    QScrollBar* bar = area->verticalScrollBar();
    // A programmatic setValue emits no actionTriggered, so followsLyrics_ stays on.
    bar->setValue(bar->value() + delta);
}

void MusicTabView::refreshFeatured(const std::optional<MediaSource>& primary, SafariIndicatorState indicator) {
    const P::Featured featured = slots_.featured;
    header_->setVisible(featured == P::Featured::trackHeader);
    emptyBlock_->setVisible(featured == P::Featured::emptyState);

    // A card is built when none exists or the primary source or indicator differs from those it
    // was built for; otherwise the existing card is only shown again.
    if (featured == P::Featured::safariCard && safari_.primaryCard) {
        if (!safariCard_ || safariCardSource_ != primary || safariCardState_ != indicator) {
            QWidget* card = safari_.primaryCard(*primary, safariContext(), featured_);
            replaceWidget(safariCard_, card);
            // Index 0 puts the card above the header and the empty block, both hidden in this
            // case.
            if (safariCard_) featuredColumn_->insertWidget(0, safariCard_);
            safariCardSource_ = primary;
            safariCardState_ = indicator;
        }
        if (safariCard_) safariCard_->show();
    } else if (safariCard_) {
        replaceWidget(safariCard_, nullptr);
        safariCardSource_.reset();
        safariCardState_.reset();
    }

    // The indicator beside the state line (the header) or under the empty state.
    const bool indicatorShown = indicator != SafariIndicatorState::hidden && safari_.indicatorButton;
    // Both indicator buttons are rebuilt only when the indicator state changes; the header's is
    // made without a parent and handed to setStateAccessory.
    if (emptySafariState_ != indicator) {
        emptySafariState_ = indicator;
        QWidget* headerButton = indicatorShown ? safari_.indicatorButton(safariContext(), nullptr) : nullptr;
        header_->setStateAccessory(headerButton);
        QWidget* emptyButton = indicatorShown ? safari_.indicatorButton(safariContext(), emptySafariRow_) : nullptr;
        replaceWidget(emptySafariButton_, emptyButton);
        if (emptySafariButton_)
            static_cast<QHBoxLayout*>(emptySafariRow_->layout())->insertWidget(2, emptySafariButton_);
    }
    // The row under the empty state shows only when the slots ask for it and a button exists.
    emptySafariRow_->setVisible(slots_.safariRow && emptySafariButton_);

    if (featured == P::Featured::trackHeader) header_->refresh();
    if (featured == P::Featured::emptyState) refreshEmptyState(indicator);
}

void MusicTabView::refreshEmptyState(SafariIndicatorState) {
    // The reason comes from the players' statuses; an action that cannot be offered leaves the
    // state without a title or bundle ID.
    P::EmptyState state = P::emptyState(MusicEmptyState::reason(model_->playerStatuses()));
    if (!offersAction(state.actionBundleID, *model_)) {
        state.actionTitle.reset();
        state.actionBundleID.reset();
    }
    // An equal state keeps the current view.
    if (emptyShown_ == state) return;
    emptyShown_ = state;
    std::function<void()> action;
    if (state.actionBundleID) {
        action = [this, bundleID = *state.actionBundleID] { permissionAction(bundleID); };
    }
    auto* view =
        new EmptyStateView(state.symbol, state.title, state.detail, state.actionTitle, std::move(action), emptyBlock_);
    view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // replaceWidget takes a QWidget*&, so the old view goes through a QWidget* local before empty_
    // takes the new one.
    QWidget* slot = empty_;
    replaceWidget(slot, view);
    empty_ = view;
    // Index 0 puts the view above the Safari row.
    static_cast<QVBoxLayout*>(emptyBlock_->layout())->insertWidget(0, empty_);
}

void MusicTabView::refreshHelpCard(SafariIndicatorState) {
    const bool wanted = slots_.safariHelpCard && safari_.helpCard;
    // Nothing to do while the card's presence already matches the wish.
    if (wanted == (helpCard_ != nullptr)) return;
    // The fade runs only while the tab is visible and reduced motion is off.
    const bool animate = !KeloEnvironment::reduceMotion(this) && isVisible();
    // A card still fading from an earlier change is deleted at once before the new change.
    if (leavingHelpCard_) delete leavingHelpCard_;
    if (wanted) {
        helpCard_ = safari_.helpCard(safariContext(), this);
        if (!helpCard_) return;
        // Index 1 puts the card right after the featured area, before the other sources.
        column_->insertWidget(1, helpCard_);
        helpCard_->show();
    } else {
        leavingHelpCard_ = helpCard_;
        helpCard_ = nullptr;
    }
    // Without animation the fade jumps to its end, and one step applies it, which also deletes a
    // leaving card.
    if (!animate) {
        helpFade_.setImmediately(wanted ? 1 : 0);
        helpFadeStep();
        return;
    }
    // The fade starts from the opposite end: 0 to 1 to show, 1 to 0 to hide, over
    // helpCardFadeSeconds.
    helpFade_.setImmediately(wanted ? 0 : 1);
    helpFade_.animateTo(wanted ? 1 : 0, MotionCurve::easeOut(S::helpCardFadeSeconds));
}

void MusicTabView::helpFadeStep() {
    // The value is clamped to 0…1 before it serves as opacity and as the end test below.
    const double value = std::clamp(helpFade_.value(), 0.0, 1.0);
    // The fading card is the new one when it exists, otherwise the leaving one.
    QWidget* card = helpCard_ ? helpCard_ : leavingHelpCard_.data();
    if (card) {
        auto* effect = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
        // Below full opacity an opacity effect is added once and reused; at 1 it is removed, so a
        // fully shown card draws without it.
        if (value < 1) {
            if (!effect) {
                effect = new QGraphicsOpacityEffect(card);
                card->setGraphicsEffect(effect);
            }
            effect->setOpacity(value);
        } else if (effect) {
            card->setGraphicsEffect(nullptr);
        }
    }
    // Gone from sight: the leaving card goes, and the column closes up.
    if (leavingHelpCard_ && value <= 0) {
        leavingHelpCard_->hide();
        leavingHelpCard_->deleteLater();
        leavingHelpCard_ = nullptr;
    }
}

void MusicTabView::refreshPermissions(const std::vector<P::PermissionButton>& wanted) {
    // Only buttons whose action can be offered are kept.
    std::vector<P::PermissionButton> buttons;
    for (const P::PermissionButton& button : wanted) {
        if (offersAction(button.bundleID, *model_)) buttons.push_back(button);
    }
    // An equal list keeps the current buttons.
    if (buttons == permissionsShown_) return;
    permissionsShown_ = buttons;
    // The old buttons are hidden at once and deleted later.
    for (KeloPillButton* button : permissionButtons_) {
        button->hide();
        button->deleteLater();
    }
    permissionButtons_.clear();
    auto* column = static_cast<QVBoxLayout*>(permissionBlock_->layout());
    for (const P::PermissionButton& plan : buttons) {
        auto* button = new KeloPillButton(S::qt(plan.title), permissionBlock_);
        connect(button, &QAbstractButton::clicked, this,
                [this, bundleID = plan.bundleID] { permissionAction(bundleID); });
        // New buttons go after the explanation label, in the plan's order.
        column->addWidget(button, 0, Qt::AlignHCenter);
        permissionButtons_.push_back(button);
    }
}

}  // namespace kelo
