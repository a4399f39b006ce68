/*
 * Builders for the controls on settings rows. They make a painted switch with an optional symbol,
 * caption and text labels, a flat push button, a picker pairing a label with a drop-down, a path
 * row with a middle-elided label, and a styled line edit. The free functions each return a new
 * widget under the given parent. The switch and the picker are classes that keep their own state.
 * Colours come from KeloColor, through either style sheets or palettes.
 */
#include "Kelo/kit/KeloSettingsControls.hpp"

#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloFont.hpp"
#include "Kelo/kit/KeloOneLineLabel.hpp"
#include "Kelo/kit/SymbolImage.hpp"

#include <algorithm>
#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace kelo {

namespace {

constexpr int switchSymbolSide = 16;
constexpr int switchGap = 8;

QString css(const QColor& color) {
    return color.name(QColor::HexArgb);
}

}  // namespace

// A checkable QAbstractButton, so clicks toggle it and emit the usual signals. With a fixed size
// policy, sizeHint is its exact size.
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
    // The blocker silences toggled and clicked while the switch shows the model's state, so the
    // update never comes back as a user action.
    const QSignalBlocker quiet(this);
    setChecked(on);
}

QSize SettingsSwitch::sizeHint() const {
    const QFontMetrics metrics(font());
    // Example: text 60 wide gives 60 + 8 + trackWidth + 2. A symbol adds 16 + 6 more, matching the
    // offsets in paintEvent.
    int width = metrics.horizontalAdvance(text()) + switchGap + trackWidth + 2;
    if (!symbol_.empty()) width += switchSymbolSide + 6;
    // The height is the taller of the track and the font's line, plus 4.
    return {width, std::max(trackHeight, metrics.height()) + 4};
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = rect();
    double x = 0;
    // A disabled switch draws its text and symbol in tertiary.
    const QColor textColor = isEnabled() ? KeloColor::primary() : KeloColor::tertiary();
    if (!symbol_.empty()) {
        // The symbol is centred vertically in a 16-pixel square at the left edge.
        const QRectF box(x, (area.height() - switchSymbolSide) / 2, switchSymbolSide, switchSymbolSide);
        SymbolImage::paint(painter, box, symbol_, textColor);
        x += switchSymbolSide + 6;
    }
    painter.setPen(textColor);
    painter.setFont(font());
    const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
    painter.drawText(QRectF(x, 0, textWidth + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    // After the text comes the 8-pixel gap, so the track lands where sizeHint left room for it.
    x += textWidth + switchGap;

    const QRectF track(x, (area.height() - trackHeight) / 2, trackWidth, trackHeight);
    QColor trackColor = isChecked() ? KeloColor::accent() : QColor::fromRgbF(1, 1, 1, 0.2f);
    // Disabled halves the alpha, so the off track's 0.2 white becomes 0.1.
    if (!isEnabled()) trackColor.setAlphaF(trackColor.alphaF() * 0.5f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, trackHeight / 2.0, trackHeight / 2.0);
    const double knob = trackHeight - 4;
    // The knob is inset 2 pixels from the track on every side, so its diameter is trackHeight − 4.
    // It sits at the right end when checked.
    const double knobX = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setBrush(QColor(255, 255, 255));
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knob, knob));
    // The focus ring lies 1.5 pixels outside the track, with its radius grown by the same amount.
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
    // HexArgb gives the #AARRGGBB form, which keeps the colour's alpha in the style sheet.
    label->setStyleSheet("color: " + color.name(QColor::HexArgb));
    return label;
}

QPushButton* keloSettingsButton(const QString& title, QWidget* parent) {
    auto* button = new QPushButton(title, parent);
    button->setCursor(Qt::PointingHandCursor);
    // As wide as its title, wherever a row puts it.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The :default state applies when the button is made default. A disabled button changes only
    // its text colour.
    button->setStyleSheet(
        "QPushButton { color: " + css(KeloColor::primary()) + "; background: " + css(KeloColor::fill()) +
        "; border: none; border-radius: 6px; padding: 3px 10px; font-size: 12px; }"
        "QPushButton:hover { background: " +
        css(KeloColor::fillHover()) + "; }" + "QPushButton:default { background: " + css(KeloColor::accent()) + "; }" +
        "QPushButton:disabled { color: " + css(KeloColor::tertiary()) + "; }");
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
        // Rounded to whole pixels, with at least 1: 12.5 gives 13, and 0.4 gives 1.
        font.setPixelSize(std::max(1, qRound(style.points)));
        if (style.bold) font.setWeight(QFont::Bold);
    }
    label->setFont(font);
    QPalette colours = label->palette();
    // The colour is set through the palette, not a style sheet.
    colours.setColor(QPalette::WindowText, style.secondary ? KeloColor::secondary() : KeloColor::primary());
    label->setPalette(colours);
    if (style.selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setCursor(Qt::IBeamCursor);
    }
    return label;
}

// The title sits at the left and the drop-down at the right, with the stretch between them.
// AdjustToContents makes the drop-down as wide as its longest option.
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
    // activated carries the chosen index. The handler passes that item's tag to onPick, unless the
    // picker is quiet or has no callback.
    connect(combo_, &QComboBox::activated, this, [this](int index) {
        if (quiet_ || !onPick) return;
        onPick(combo_->itemData(index));
    });
}

void KeloSettingsPicker::setOptions(Options options) {
    // Quiet while rebuilding. The tag selected before is chosen again afterwards, or nothing if
    // the new options lack it.
    quiet_ = true;
    const QVariant kept = selected();
    combo_->clear();
    for (auto& [title, tag] : options) combo_->addItem(title, tag);
    select(kept);
    quiet_ = false;
}

void KeloSettingsPicker::select(const QVariant& tag) {
    quiet_ = true;
    // An invalid tag, or one that findData cannot match, gives −1, which clears the selection.
    combo_->setCurrentIndex(tag.isValid() ? combo_->findData(tag) : -1);
    quiet_ = false;
}

QVariant KeloSettingsPicker::selected() const {
    const int index = combo_->currentIndex();
    // No selection returns an invalid QVariant.
    return index < 0 ? QVariant() : combo_->itemData(index);
}

// `path` is set to the new label, so the caller can change the shown path later. The row widget is
// returned.
QWidget* keloSettingsPathRow(const QString& label, KeloOneLineLabel*& path, QWidget* parent) {
    auto* rowWidget = new QWidget(parent);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* title = new QLabel(label, rowWidget);
    title->setFont(keloFont(13));
    title->setStyleSheet("color: " + css(KeloColor::primary()));
    path = new KeloOneLineLabel(rowWidget);
    // Middle elision keeps both the start and the end of a long path. Stretch 1 and right
    // alignment put it flush against the row's right edge.
    path->setElideMode(Qt::ElideMiddle);
    path->setFont(keloFont(13));
    path->setStyleSheet("color: " + css(KeloColor::secondary()));
    path->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(title, 0, Qt::AlignVCenter);
    row->addWidget(path, 1, Qt::AlignVCenter);
    return rowWidget;
}

QLineEdit* keloSettingsField(const QString& placeholder, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setFont(keloFont(13));
    // Translucent white: 0.08 for the background and 0.18 for the border, both written with alpha
    // through css().
    field->setStyleSheet("QLineEdit { color: " + css(KeloColor::primary()) +
                         "; background: " + css(QColor::fromRgbF(1, 1, 1, 0.08f)) + "; border: 1px solid " +
                         css(QColor::fromRgbF(1, 1, 1, 0.18f)) + "; border-radius: 6px; padding: 3px 6px; }");
    return field;
}

}  // namespace kelo
