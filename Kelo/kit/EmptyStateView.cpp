#include "kit/EmptyStateView.hpp"

#include "kit/KeloColor.hpp"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelo {

namespace {

QString colorCss(const QColor& c) { return c.name(QColor::HexArgb); }

}  // namespace

EmptyStateView::EmptyStateView(std::string symbol, std::string title, std::string detail,
                               std::optional<std::string> actionTitle, std::function<void()> action, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    layout->addStretch(1);

    title_ = new QLabel(QString::fromStdString(title), this);
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(14);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignHCenter);
    title_->setStyleSheet("color: " + colorCss(KeloColor::primary()));
    layout->addWidget(title_);

    detail_ = new QLabel(QString::fromStdString(detail), this);
    QFont detailFont = detail_->font();
    detailFont.setPointSizeF(11);
    detail_->setFont(detailFont);
    detail_->setAlignment(Qt::AlignHCenter);
    detail_->setWordWrap(true);  // grows to its full height, never truncated
    detail_->setStyleSheet("color: " + colorCss(KeloColor::tertiary()));
    layout->addWidget(detail_);

    if (actionTitle && action) {
        layout->addSpacing(4);
        button_ = new QPushButton(QString::fromStdString(*actionTitle), this);
        button_->setCursor(Qt::PointingHandCursor);
        button_->setStyleSheet("QPushButton { color: " + colorCss(KeloColor::primary()) +
                               "; background: " + colorCss(KeloColor::fill()) +
                               "; border: none; border-radius: 12px; padding: 6px 12px; }"
                               "QPushButton:hover { background: " +
                               colorCss(KeloColor::fillHover()) + "; }");
        connect(button_, &QPushButton::clicked, this, [action] { action(); });
        layout->addWidget(button_, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
}

}  // namespace kelo
