#pragma once

#include "core/calculator/CalculatorLayoutMetrics.hpp"
#include "Kelo/calculator/CalculatorCards.hpp"

#include <optional>
#include <QPointer>
#include <QWidget>

namespace kelo {

class CalculatorInputField;
class CalculatorKeypadSetting;
class CalculatorKeypadView;
class CalculatorModel;
class CalculatorResultRow;
class KeloIconButton;

// The Calculator tab: the input row with its tool buttons, the live result,
// the keypad when there is room for it, and a floating examples or history
// card. Keeps no calculator state of its own besides which card is open.
// Its buttons and keys are the kit's and follow the surface rendering,
// Reduce Transparency and Reduce Motion of the environment; with Reduce
// Motion on, cards also appear and vanish without fading.
class CalculatorTabView final : public QWidget {
    Q_OBJECT
public:
    enum class Card { examples, history };

    CalculatorTabView(CalculatorModel& model, CalculatorKeypadSetting& showKeypad, QWidget* parent = nullptr);

    std::optional<Card> card() const { return card_; }
    // Opens the card, or closes it when it is the one open.
    void toggleCard(Card card);
    void closeCard();

    CalculatorLayoutMetrics::Plan plan() const { return plan_; }
    CalculatorInputField* inputField() const { return inputField_; }
    CalculatorResultRow* resultRow() const { return resultRow_; }
    CalculatorKeypadView* keypad() const { return keypad_; }
    KeloIconButton* historyButton() const { return historyButton_; }
    KeloIconButton* examplesButton() const { return examplesButton_; }
    KeloIconButton* keypadButton() const { return keypadButton_; }
    // The open card's widget; null while no card is open.
    CalculatorCard* cardWidget() const { return cardWidget_; }

    // Only the input and result rows are needed; the tab takes whatever height
    // it is given (it grows vertically), and the keypad plan reads that height.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setCard(std::optional<Card> card);
    void relayout();
    void refreshTools();
    void placeCard();

    QPointer<CalculatorModel> model_;
    QPointer<CalculatorKeypadSetting> showKeypad_;
    std::optional<Card> card_;
    CalculatorLayoutMetrics::Plan plan_;

    QWidget* inputRow_ = nullptr;
    CalculatorInputField* inputField_ = nullptr;
    KeloIconButton* historyButton_ = nullptr;
    KeloIconButton* examplesButton_ = nullptr;
    KeloIconButton* keypadButton_ = nullptr;
    CalculatorResultRow* resultRow_ = nullptr;
    CalculatorKeypadView* keypad_ = nullptr;
    QPointer<CalculatorCard> cardWidget_;
};

}  // namespace kelo
