#include "Kelo/settings/SettingsControls.hpp"

#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <algorithm>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace kelo {

namespace {

constexpr int symbolSide = 16;
constexpr int gap = 8;

}  // namespace

SettingsSwitch::SettingsSwitch(const QString& text, std::string symbol, QWidget* parent)
    : QAbstractButton(parent),
      symbol_(std::move(symbol)) {
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(keloFont(13));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsSwitch::display(bool on) {
    const QSignalBlocker quiet(this);
    setChecked(on);
}

QSize SettingsSwitch::sizeHint() const {
    const QFontMetrics metrics(font());
    int width = metrics.horizontalAdvance(text()) + gap + trackWidth + 2;
    if (!symbol_.empty()) width += symbolSide + 6;
    return {width, std::max(trackHeight, metrics.height()) + 4};
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    double x = 0;
    const QColor textColor = isEnabled() ? KeloColor::primary() : KeloColor::tertiary();
    if (!symbol_.empty()) {
        const QRectF box(x, (area.height() - symbolSide) / 2, symbolSide, symbolSide);
        SymbolImage::paint(painter, box, symbol_, textColor);
        x += symbolSide + 6;
    }
    painter.setPen(textColor);
    painter.setFont(font());
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    painter.drawText(QRectF(x, 0, textWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += textWidth + gap;

    const QRectF track(x, (area.height() - trackHeight) / 2, trackWidth, trackHeight);
    QColor trackColor = isChecked() ? KeloColor::accent() : QColor::fromRgbF(1, 1, 1, 0.2f);
    if (!isEnabled()) trackColor.setAlphaF(trackColor.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const double knob = trackHeight - 4;
    const double knobX = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knob, knob));
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(KeloColor::accent(), 1.5));
        painter.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), trackHeight / 2.0 + 1.5, trackHeight / 2.0 + 1.5);
    }
}

KeloIconButton* settingsArrowButton(const std::string& symbol, const QString& help, QWidget* parent) {
    auto* button = new KeloIconButton(symbol, 22, KeloIconButton::Look::plain, parent);
    button->setSymbolPointSize(11);
    button->setHelpText(help);
    const auto look = [button] {
        button->setSymbolColor(button->isEnabled() ? KeloColor::primary() : KeloColor::tertiary());
    };
    look();
    // The kit's buttons keep one look when disabled; an arrow at its end must read as off.
    struct EnabledWatch final : QObject {
        std::function<void()> changed;
        using QObject::QObject;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::EnabledChange) changed();
            return QObject::eventFilter(watched, event);
        }
    };
    auto* watch = new EnabledWatch(button);
    watch->changed = look;
    button->installEventFilter(watch);
    return button;
}

QLabel* settingsCaption(const QString& text, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(keloFont(11));
    label->setStyleSheet("color: " + color.name(QColor::HexArgb));
    return label;
}

SettingsStepper::SettingsStepper(std::int64_t minimum, std::int64_t maximum, std::int64_t step,
                                 std::function<QString(std::int64_t)> label, QWidget* parent)
    : QWidget(parent),
      minimum_(minimum),
      maximum_(maximum),
      step_(step),
      labelText_(std::move(label)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    label_ = new QLabel(this);
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(keloFont(13));
    label_->setStyleSheet("color: " + KeloColor::primary().name(QColor::HexArgb));
    row->addWidget(label_);
    row->addSpacing(4);
    down_ = settingsArrowButton("chevron.down", "Diminuir", this);
    up_ = settingsArrowButton("chevron.up", "Aumentar", this);
    row->addWidget(down_);
    row->addWidget(up_);
    row->addStretch(1);
    connect(down_, &QAbstractButton::clicked, this, [this] { this->step(-step_); });
    connect(up_, &QAbstractButton::clicked, this, [this] { this->step(step_); });
    setValue(0);
}

void SettingsStepper::setValue(std::int64_t value) {
    value_ = std::clamp(value, minimum_, maximum_);
    label_->setText(labelText_(value_));
    down_->setEnabled(value_ > minimum_);
    up_->setEnabled(value_ < maximum_);
}

void SettingsStepper::step(std::int64_t by) {
    const std::int64_t next = std::clamp(value_ + by, minimum_, maximum_);
    if (next != value_ && onStep) onStep(next);
}

}  // namespace kelo
