/*
 * Shows the next meeting as a rounded, filled row with a video symbol, a one-line sentence and a
 * join button, and keeps it in step with MeetingAlertsController through its changed signal. Each
 * change reruns update, which reads the controller's next-meeting sample and sentence, sets
 * visibility and repaints. A click on the join button reads the sample again and hands its link
 * URL to NotificationRouter.
 */
#include "Kelo/agenda/NextMeetingBanner.hpp"

#include "Kelo/agenda/MeetingAlertsController.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFilledBox.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/SymbolView.hpp"
#include "Kelo/tools/NotificationRouter.hpp"

#include <QHBoxLayout>
#include <QPainter>

namespace kelo {

NextMeetingBanner::NextMeetingBanner(MeetingAlertsController& meetings, QWidget* parent)
    : QWidget(parent),
      meetings_(meetings) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    row->addWidget(new SymbolView("video.fill", 14, KeloColor::secondary(), SymbolImage::Weight::regular, this));
    sentence_ = new KeloOneLineLabel(this);
    sentence_->setFont(keloFont(14, QFont::DemiBold));
    sentence_->setStyleSheet("color: " + KeloColor::primary().name(QColor::HexArgb));
    row->addWidget(sentence_, 1);
    join_ = new KeloPillButton("Entrar", this);
    join_->setSymbol("arrow.up.right.square");
    // The meeting is read again at the click: the banner may be older than the controller.
    connect(join_, &QAbstractButton::clicked, this, [this] {
        const auto& next = meetings_.nextMeetingSample();
        // Nothing opens when there is no next meeting or it has no link.
        if (next && next->link) NotificationRouter::openMeetingLink(next->link->url);
    });
    row->addWidget(join_);
    // update also runs once right away, so the banner is correct before the first changed signal.
    connect(&meetings_, &MeetingAlertsController::changed, this, &NextMeetingBanner::update);
    update();
}

QLabel* NextMeetingBanner::sentenceLabel() const {
    return sentence_;
}

void NextMeetingBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    KeloFilledBox::paintRoundedFill(painter, QRectF(rect()), 12, KeloColor::fill());
}

void NextMeetingBanner::update() {
    const auto& next = meetings_.nextMeetingSample();
    // A banner without a parent never becomes a window of its own.
    if (parentWidget() || !next) setVisible(next.has_value());
    sentence_->setFullText(QString::fromStdString(meetings_.nextSentence()));
    // The join button is shown only when the meeting carries a link.
    join_->setVisible(next && next->link);
    // The qualified call is needed because the private update() hides QWidget::update. It
    // schedules the repaint of the rounded fill.
    QWidget::update();
}

}  // namespace kelo
