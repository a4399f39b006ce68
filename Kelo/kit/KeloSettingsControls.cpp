#include "Kelo/kit/KeloSettingsControls.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace kelo {

namespace {

constexpr int switchSymbolSide = 16;
constexpr int switchGap = 8;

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
    int width = metrics.horizontalAdvance(text()) + switchGap + trackWidth + 2;
    if (!symbol_.empty()) width += switchSymbolSide + 6;
    return {width, std::max(trackHeight, metrics.height()) + 4};
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    double x = 0;
    const QColor textColor = isEnabled() ? KeloColor::primary() : KeloColor::tertiary();
    if (!symbol_.empty()) {
        const QRectF box(x, (area.height() - switchSymbolSide) / 2, switchSymbolSide, switchSymbolSide);
        SymbolImage::paint(painter, box, symbol_, textColor);
        x += switchSymbolSide + 6;
    }
    painter.setPen(textColor);
    painter.setFont(font());
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    painter.drawText(QRectF(x, 0, textWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    x += textWidth + switchGap;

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

QLabel* settingsCaption(const QString& text, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(keloFont(11));
    label->setStyleSheet("color: " + color.name(QColor::HexArgb));
    return label;
}

QPushButton* keloSettingsButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    const auto css = [](const QColor& c) { return c.name(QColor::HexArgb); };
    button->setStyleSheet(
        "QPushButton { color: " + css(KeloColor::primary()) + "; background: " + css(KeloColor::fill()) +
        "; border: none; border-radius: 6px; padding: 3px 10px; font-size: 12px; }"
        "QPushButton:hover { background: " +
        css(KeloColor::fillHover()) + "; }" + "QPushButton:disabled { color: " + css(KeloColor::tertiary()) + "; }");
    return button;
}

QLineEdit* keloSettingsField(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setFont(keloFont(13));
    const auto css = [](const QColor& c) { return c.name(QColor::HexArgb); };
    field->setStyleSheet("QLineEdit { color: " + css(KeloColor::primary()) +
                         "; background: " + css(QColor::fromRgbF(1, 1, 1, 0.08f)) + "; border: 1px solid " +
                         css(QColor::fromRgbF(1, 1, 1, 0.18f)) + "; border-radius: 6px; padding: 3px 6px; }");
    return field;
}

}  // namespace kelo
