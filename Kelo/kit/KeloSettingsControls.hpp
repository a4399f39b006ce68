#pragma once

#include <QAbstractButton>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo {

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

// A caption-sized text in the given colour on one line.
QLabel* settingsCaption(const QString& text, const QColor& color, QWidget* parent = nullptr);

// A push button of the settings pages: primary text on the fill colour,
// tertiary while disabled.
QPushButton* keloSettingsButton(const QString& title, QWidget* parent = nullptr);

// A one-line text field of the settings pages, with its prompt text.
QLineEdit* keloSettingsField(const QString& placeholder, QWidget* parent = nullptr);

}  // namespace kelo
