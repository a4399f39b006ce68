#pragma once

#include "core/calculator/CalculatorEngine.hpp"
#include "Kelo/kit/KeloButtons.hpp"

#include <QPointer>

namespace kelo {

class CalculatorModel;

// The live result under the field: "0" for an empty line, the failure in
// orange, or "= value" that copies the value when clicked and shows a check
// mark while it flashes.
class CalculatorResultRow final : public KeloHoverButton {
    Q_OBJECT
public:
    explicit CalculatorResultRow(CalculatorModel& model, QWidget* parent = nullptr);

    const CalcOutcome& outcome() const { return outcome_; }
    // The copy icon is the green check mark.
    bool showsCopied() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void paintValue(QPainter& painter, const CalcResult& result);
    void paintFailure(QPainter& painter, const std::string& message);

    QPointer<CalculatorModel> model_;
    CalcOutcome outcome_ = CalcOutcome::empty();
};

}  // namespace kelo
