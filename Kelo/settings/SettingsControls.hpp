#pragma once

#include <cstdint>
#include <functional>
#include <QAbstractButton>
#include <string>

class QLabel;

namespace kelo {

class KeloIconButton;

// A labelled on/off switch of the settings pages: an optional symbol, the
// label, then the switch. The whole row takes the click; Space toggles it
// while it has the keyboard.
class SettingsSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsSwitch(const QString& text, std::string symbol = {}, QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    // Shows `on` without emitting a change (the model already has it).
    void display(bool on);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int trackWidth = 30;
    static constexpr int trackHeight = 18;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string symbol_;
};

// A value moved by a fixed step between two ends: the label, then the two
// arrows (down lowers, up raises), each disabled at its end. It holds no
// value of its own: each press asks for the neighbour through `onStep`, and
// the owner shows what its model kept with `setValue`.
class SettingsStepper final : public QWidget {
    Q_OBJECT
public:
    SettingsStepper(std::int64_t minimum, std::int64_t maximum, std::int64_t step,
                    std::function<QString(std::int64_t)> label, QWidget* parent = nullptr);

    void setValue(std::int64_t value);
    std::int64_t value() const { return value_; }
    QLabel* label() const { return label_; }
    KeloIconButton* upButton() const { return up_; }
    KeloIconButton* downButton() const { return down_; }

    std::function<void(std::int64_t)> onStep;

private:
    void step(std::int64_t by);

    std::int64_t minimum_;
    std::int64_t maximum_;
    std::int64_t step_;
    std::function<QString(std::int64_t)> labelText_;
    std::int64_t value_ = 0;
    QLabel* label_ = nullptr;
    KeloIconButton* up_ = nullptr;
    KeloIconButton* down_ = nullptr;
};

// A borderless arrow of a settings row: the symbol in the primary colour,
// tertiary (and no press) while disabled.
KeloIconButton* settingsArrowButton(const std::string& symbol, const QString& help, QWidget* parent = nullptr);

// A caption-sized text in the given colour on one line.
QLabel* settingsCaption(const QString& text, const QColor& color, QWidget* parent = nullptr);

}  // namespace kelo
