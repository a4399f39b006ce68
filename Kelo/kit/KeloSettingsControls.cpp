#include "Kelo/kit/KeloSettingsControls.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"

#include <algorithm>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kelo {

namespace {

QString css(const QColor& color) {
    return color.name(QColor::HexArgb);
}

}  // namespace

QPushButton* keloSettingsButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    // As wide as its title, wherever a row puts it.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStyleSheet(
        "QPushButton { color: " + css(KeloColor::primary()) + "; background: " + css(KeloColor::fill()) +
        "; border: none; border-radius: 6px; padding: 3px 10px; font-size: 12px; }"
        "QPushButton:hover { background: " +
        css(KeloColor::fillHover()) + "; }" + "QPushButton:disabled { color: " + css(KeloColor::tertiary()) + "; }");
    return button;
}

QLabel* keloSettingsText(const QString& text, KeloSettingsTextStyle style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(style.wraps);
    // Sizes in points as the kit reads them (one pixel each), like keloFont.
    QFont font = keloFont(style.points, style.bold ? QFont::Bold : QFont::Normal);
    if (style.monospaced) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPixelSize(std::max(1, qRound(style.points)));
        if (style.bold) font.setWeight(QFont::Bold);
    }
    label->setFont(font);
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, style.secondary ? KeloColor::secondary() : KeloColor::primary());
    label->setPalette(colours);
    if (style.selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setCursor(Qt::IBeamCursor);
    }
    return label;
}

KeloSettingsPicker::KeloSettingsPicker(const QString& title, Options options, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    label_ = new QLabel(title, this);
    label_->setFont(keloFont(13));
    QPalette colours = label_->palette();
    colours.setColor(QPalette::WindowText, KeloColor::primary());
    label_->setPalette(colours);
    combo_ = new QComboBox(this);
    combo_->setAccessibleName(title);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(combo_, 0, Qt::AlignVCenter);
    setOptions(std::move(options));
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (quiet_ || !onPick) return;
        onPick(combo_->itemData(index));
    });
}

void KeloSettingsPicker::setOptions(Options options) {
    quiet_ = true;
    const QVariant kept = selected();
    combo_->clear();
    for (auto& [title, tag] : options) combo_->addItem(title, tag);
    select(kept);
    quiet_ = false;
}

void KeloSettingsPicker::select(const QVariant& tag) {
    quiet_ = true;
    combo_->setCurrentIndex(tag.isValid() ? combo_->findData(tag) : -1);
    quiet_ = false;
}

QVariant KeloSettingsPicker::selected() const {
    const int index = combo_->currentIndex();
    return index < 0 ? QVariant() : combo_->itemData(index);
}

}  // namespace kelo
