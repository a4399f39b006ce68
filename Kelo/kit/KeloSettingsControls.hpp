#pragma once

#include <functional>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

namespace kelo {

// A push button of the settings pages: primary text on the faint fill.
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
