#include "Kelo/kit/KeloSettingsCard.hpp"

#include "Kelo/kit/KeloColor.hpp"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelo {

namespace {

constexpr int kPadding = 14;
constexpr double kCornerRadius = 14;

}  // namespace

KeloSettingsCard::KeloSettingsCard(std::optional<std::string> title, QWidget* content, QWidget* parent)
    : QFrame(parent),
      content_(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(8);
    if (title) {
        title_ = new QLabel(QString::fromStdString(*title), this);
        QFont font = title_->font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        title_->setFont(font);
        title_->setStyleSheet("color: " + KeloColor::primary().name(QColor::HexArgb));
        layout->addWidget(title_);
    }
    if (content_) {
        content_->setParent(this);
        layout->addWidget(content_);
    }
}

void KeloSettingsCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius, kCornerRadius);
    p.fillPath(shape, QColor::fromRgbF(1, 1, 1, 0.06f));
    p.strokePath(shape, QPen(QColor::fromRgbF(1, 1, 1, 0.08f), 1));
}

}  // namespace kelo
