#pragma once

#include <functional>
#include <QAbstractButton>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <string>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelo {

class KeloOneLineLabel;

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

// A row naming a place: the label, then the path on the rest of the line, cut
// in its middle where it does not fit. `path` is set to the path's label.
QWidget* keloSettingsPathRow(const QString& label, KeloOneLineLabel*& path, QWidget* parent = nullptr);

// A one-line text field of the settings pages, with its prompt text.
QLineEdit* keloSettingsField(const QString& placeholder, QWidget* parent = nullptr);

// A push button of the settings pages: primary text on the faint fill (the
// accent when it is its row's default), dimmed while disabled.
QPushButton* keloSettingsButton(const QString& title, QWidget* parent = nullptr);

// A text of a settings card. `points` is the font size; monospaced uses the
// system's fixed-pitch family; secondary dims it; selectable lets the user
// select and copy it with the mouse and the keyboard. Plain text, wrapped
// unless `wraps` is false.
struct KeloSettingsTextStyle {
    double points = 11;
    bool monospaced = false;
    bool secondary = true;
    bool bold = false;
    bool selectable = false;
    bool wraps = true;
};
QLabel* keloSettingsText(const QString& text, KeloSettingsTextStyle style = {}, QWidget* parent = nullptr);

// A labelled choice of a settings card: the title, then a drop-down of the
// options, each with its tag. It holds no value of its own: a pick goes to
// `onPick`, and the owner shows what its model kept with `select`, which emits
// nothing.
class KeloSettingsPicker final : public QWidget {
    Q_OBJECT
public:
    using Options = std::vector<std::pair<QString, QVariant>>;

    KeloSettingsPicker(const QString& title, Options options, QWidget* parent = nullptr);

    // Shows the option tagged `tag`; none when no option has it.
    void select(const QVariant& tag);
    void setOptions(Options options);
    // The shown option's tag; invalid when none is shown.
    QVariant selected() const;
    QComboBox* combo() const { return combo_; }
    QLabel* label() const { return label_; }

    std::function<void(const QVariant& tag)> onPick;

private:
    QLabel* label_ = nullptr;
    QComboBox* combo_ = nullptr;
    bool quiet_ = false;
};

}  // namespace kelo
