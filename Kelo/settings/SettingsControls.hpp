#pragma once

#include "Kelo/kit/KeloSettingsControls.hpp"

#include <cstdint>
#include <functional>
#include <QAbstractButton>
#include <string>

class QLabel;

namespace kelo {

class KeloIconButton;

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

}  // namespace kelo
