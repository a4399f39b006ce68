/*
 * MediaSourcesSection builds its widget tree once: a list block with a header label, the unpin
 * button and the rows, then a notice label and a system note. refresh() gathers the pin list,
 * featured id, artwork, notice and send-failure count into a SourcesSectionInput.
 * MusicTabPresentation::sourcesSection turns that input into a plan, and refresh() applies the
 * plan by toggling visibility and reusing, adding or dropping row widgets. refresh() runs on the
 * change signals of the music model, its source list and the system reader.
 */
#include "Kelo/music/MediaSourcesSection.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/music/MediaSourceRow.hpp"
#include "Kelo/music/MediaSourcesModel.hpp"
#include "Kelo/music/MusicModel.hpp"
#include "Kelo/music/MusicNoticeLabel.hpp"
#include "Kelo/music/MusicTabStyle.hpp"
#include "Kelo/music/MusicTextButton.hpp"
#include "Kelo/music/SystemNowPlayingProvider.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelo {

namespace P = MusicTabPresentation;
namespace S = MusicTabStyle;

MediaSourcesSection::MediaSourcesSection(MusicModel& model, QWidget* parent) : QWidget(parent), model_(&model) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(static_cast<int>(S::sectionSpacing));

    list_ = new QWidget(this);
    rowsColumn_ = new QVBoxLayout(list_);
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(static_cast<int>(S::sectionSpacing));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(S::label(list_, S::noteFontSize, MusicTextTone::tertiary, false));
    // The header label was the first item added to the header, so itemAt(0) returns it. The cast
    // relies on S::label returning a QLabel.
    static_cast<QLabel*>(header->itemAt(0)->widget())->setText(S::qt(P::otherSourcesTitle));
    header->addStretch(1);
    unpin_ = new MusicTextButton(S::qt(P::unpinTitle), "pin.slash", S::noteFontSize, KeloColor::secondary(), list_);
    unpin_->setAccessibleName(S::qt(P::unpinAccessibleName));
    unpin_->setToolTip(S::qt(P::unpinAccessibleName));
    connect(unpin_, &QAbstractButton::clicked, this, [this] {
        // The notice stays: only a command or a row click replaces it.
        if (model_) model_->sources().clearPin();
    });
    header->addWidget(unpin_);
    rowsColumn_->addLayout(header);
    column->addWidget(list_);

    notice_ = new MusicNoticeLabel("exclamationmark.triangle.fill", S::noteFontSize, KeloColor::orange(), this);
    column->addWidget(notice_);
    systemNote_ = S::label(this, S::noteFontSize, MusicTextTone::tertiary, true);
    column->addWidget(systemNote_);

    connect(&model, &MusicModel::changed, this, &MediaSourcesSection::refresh);
    connect(&model.sources(), &MediaSourcesModel::changed, this, &MediaSourcesSection::refresh);
    connect(&model.systemNowPlaying(), &SystemNowPlayingProvider::changed, this, &MediaSourcesSection::refresh);
    // Called once here so the initial state is shown before any model signal fires.
    refresh();
}

// Reads plan_, so the answer reflects the last refresh, not the models' current state.
bool MediaSourcesSection::isEmpty() const {
    return !plan_.showsList && !plan_.notice && !plan_.systemNote;
}

void MediaSourcesSection::refresh() {
    // model_ is a QPointer; once the music model is gone, refresh leaves the widgets as they were.
    if (!model_) return;
    P::SourcesSectionInput input;
    input.list = model_->sources().list();
    input.featuredSourceID = model_->featuredSourceID();
    input.hasArtwork = !model_->artwork().isNull();
    input.shownNotice = model_->sources().shownNotice();
    input.sendFailures = model_->systemNowPlaying().sendFailures();
    P::SourcesSection plan = P::sourcesSection(input);
    const qint64 artworkKey = model_->artwork().cacheKey();
    // The artwork is not part of the plan, so its cacheKey is compared separately. shown_ forces
    // the first pass even when the new plan equals the default-constructed plan_.
    if (shown_ && plan == plan_ && artworkKey == artworkKey_) return;
    shown_ = true;
    plan_ = std::move(plan);
    artworkKey_ = artworkKey;

    list_->setVisible(plan_.showsList);
    unpin_->setVisible(plan_.showsUnpin);
    // Surplus rows are hidden at once but deleted later. A row's own callback can reach this point
    // through promote or perform and the changed signal, and deleting the row inside that callback
    // would destroy it mid-call.
    while (rows_.size() > plan_.rows.size()) {
        MediaSourceRow* row = rows_.back();
        rows_.pop_back();
        row->hide();
        row->deleteLater();
    }
    while (rows_.size() < plan_.rows.size()) {
        auto* row = new MediaSourceRow(list_);
        // The callbacks capture this and check model_ each time, because a row can be clicked
        // after the music model is gone.
        row->onPromote = [this](const std::string& id) {
            if (model_) model_->sources().promote(id);
        };
        row->onTogglePlayback = [this](const std::string& id) {
            if (model_) model_->sources().perform(MediaCommand::togglePlayPause, id);
        };
        rowsColumn_->addWidget(row);
        rows_.push_back(row);
    }
    // Rows match the plan one-to-one by index after the two loops. Every row is re-set, because
    // either the plan or the artwork changed.
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->setRow(plan_.rows[i], model_->artwork());

    notice_->setVisible(plan_.notice.has_value());
    if (plan_.notice) notice_->setText(*plan_.notice);
    systemNote_->setVisible(plan_.systemNote.has_value());
    if (plan_.systemNote) systemNote_->setText(S::qt(*plan_.systemNote));
    // The whole section hides when there is no list, no notice and no system note.
    setVisible(!isEmpty());
}

}  // namespace kelo
