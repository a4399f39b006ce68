/*
 * Builds a settings card as a vertical stack: an optional plain-text title over a padded body
 * widget. The card's own paintEvent draws a rounded translucent fill behind the body. The fill's
 * opacity is read from the environment at paint time, and the card repaints on each environment
 * change event.
 */
#include "Kelo/kit/KeloSettingsCard.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/kit/KeloFilledBox.hpp"
#include "Kelo/kit/KeloFont.hpp"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace kelo {

namespace {

constexpr double kCornerRadius = 12;

}  // namespace

KeloSettingsCard::KeloSettingsCard(std::optional<std::string> title, QWidget* content, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // This spacing is the gap between the title and the body when there is a title.
    layout->setSpacing(6);
    if (title) {
        title_ = new QLabel(QString::fromStdString(*title), this);
        title_->setTextFormat(Qt::PlainText);
        title_->setFont(keloFont(13, QFont::DemiBold));
        title_->setStyleSheet("color: " + KeloColor::primary().name(QColor::HexArgb));
        layout->addWidget(title_);
    }
    body_ = new QWidget(this);
    bodyLayout_ = new QVBoxLayout(body_);
    // The body's padding keeps its controls clear of the rounded fill's edges.
    bodyLayout_->setContentsMargins(14, 12, 14, 12);
    bodyLayout_->setSpacing(10);
    layout->addWidget(body_);
    // Adding the content through add() makes it content_ as well.
    if (content) add(content);
}

void KeloSettingsCard::add(QWidget* widget) {
    if (!widget) return;
    // Only the first widget added is remembered as the content.
    if (!content_) content_ = widget;
    bodyLayout_->addWidget(widget);
}

double KeloSettingsCard::fillOpacity() const {
    const bool flat =
        KeloEnvironment::reduceTransparency(this) || KeloEnvironment::rendering(this) == SurfaceRendering::solid;
    return flat ? flatFill : materialFill;
}

void KeloSettingsCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor fill = KeloColor::primary();
    fill.setAlphaF(static_cast<float>(fillOpacity()));
    // The body is a direct child, so its geometry is already in card coordinates. The title's area
    // stays unfilled.
    KeloFilledBox::paintRoundedFill(painter, QRectF(body_->geometry()), kCornerRadius, fill);
}

bool KeloSettingsCard::event(QEvent* event) {
    // Repaints, then still hands the event to QWidget.
    if (event->type() == KeloEnvironment::changeEventType()) update();
    return QWidget::event(event);
}

}  // namespace kelo
