/*
 * Builds the Caffeine tab over CaffeineModel: a cup symbol, a status line, one chip per duration,
 * an on/off pill button, an orange error label and a fixed note. Chips call the model's
 * setDuration and the button its toggle; the view changes nothing on its own. update redraws every
 * part from the model and the tool settings. It runs on the model's changed signal, on the
 * settings' caffeineChanged, and once at the end of construction.
 */
#include "Kelo/caffeine/CaffeineTabView.hpp"

#include "core/caffeine/CaffeineSettings.hpp"
#include "Kelo/caffeine/CaffeineModel.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolView.hpp"
#include "Kelo/kit/TabChip.hpp"
#include "Kelo/tools/ToolsSettingsModel.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kelo {

namespace {

// Colour as an ARGB hex name in a style sheet, so alpha is kept.
QString caffeineColorStyle(const QColor& color) {
    return "color: " + color.name(QColor::HexArgb);
}

}  // namespace

CaffeineTabView::CaffeineTabView(CaffeineModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(12);
    column->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    cup_ = new SymbolView("cup.and.saucer", 34, KeloColor::primary(), SymbolImage::Weight::regular, this);
    column->addWidget(cup_, 0, Qt::AlignHCenter);

    status_ = new QLabel(this);
    status_->setFont(keloFont(14, QFont::DemiBold));
    status_->setStyleSheet(caffeineColorStyle(KeloColor::primary()));
    status_->setAlignment(Qt::AlignCenter);
    column->addWidget(status_, 0, Qt::AlignHCenter);

    // "Duração", its label hidden: one chip per duration under one sliding capsule.
    auto* strip = new QWidget(this);
    strip->setAccessibleName("Duração");
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    selector_ = new KeloTabSelectorNamespace(strip);
    const CaffeineDuration chosen = model_.tools().caffeine().duration;
    for (const CaffeineDuration duration : allCaffeineDurations) {
        // A chip starts selected only when its duration is the stored one; the click handler
        // captures the duration by value.
        auto* chip = new TabChip(
            label(duration), "", duration == chosen, selector_, false, true,
            [this, duration] { model_.setDuration(duration); }, strip);
        // The raw value kept on the chip lets update match chips against the current setting
        // without a separate map.
        chip->setProperty("keloDuration", QVariant::fromValue<qint64>(rawValue(duration)));
        row->addWidget(chip);
        chips_.push_back(chip);
    }
    column->addWidget(strip, 0, Qt::AlignHCenter);

    button_ = new KeloPillButton("Ligar cafeína", this);
    connect(button_, &QAbstractButton::clicked, this, [this] { model_.toggle(); });
    column->addWidget(button_, 0, Qt::AlignHCenter);

    error_ = new QLabel(this);
    error_->setFont(keloFont(11));
    error_->setStyleSheet(caffeineColorStyle(KeloColor::orange()));
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    column->addWidget(error_);

    auto* note = new QLabel(
        "Segura o computador acordado enquanto estiver ligada (o atalho global liga e desliga em qualquer app). "
        "Com a tampa fechada não há garantia (não confirmado).",
        this);
    note->setObjectName("caffeineNote");
    note->setFont(keloFont(10));
    note->setStyleSheet(caffeineColorStyle(KeloColor::secondary()));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    column->addWidget(note);

    connect(&model_, &CaffeineModel::changed, this, &CaffeineTabView::update);
    // Also follows the settings, so a duration picked in the settings window moves the selected
    // chip even when the model itself emits nothing.
    connect(&model_.tools(), &ToolsSettingsModel::caffeineChanged, this, &CaffeineTabView::update);
    update();
}

void CaffeineTabView::update() {
    const bool on = model_.isOn();
    // The filled cup shows while on, the outline while off.
    cup_->setSymbol(on ? "cup.and.saucer.fill" : "cup.and.saucer");
    status_->setText(QString::fromStdString(model_.statusText()));
    button_->setText(on ? "Desligar cafeína" : "Ligar cafeína");
    const std::int64_t chosen = rawValue(model_.tools().caffeine().duration);
    // Reselects from the stored duration each time, so at most one chip stays selected when raw
    // values are distinct.
    for (TabChip* chip : chips_) chip->setSelected(chip->property("keloDuration").toLongLong() == chosen);
    error_->setText(QString::fromStdString(model_.errorMessage()));
    // The label is hidden while there is no message.
    error_->setVisible(!model_.errorMessage().empty());
}

}  // namespace kelo
