/*
 * Builds the calculator tab from the shared model and keypad setting and lays it out by hand
 * rather than with a layout. The constructor creates the input row with three tool buttons, the
 * result row and the keypad. It then wires clicks and model or setting changes to refreshTools and
 * relayout. relayout stacks the rows from the top and asks the layout plan whether the keypad
 * fits. setCard swaps the floating examples or history card, fading the old one out and the new
 * one in.
 */
#include "Kelo/calculator/CalculatorTabView.hpp"

#include "Kelo/calculator/CalculatorCards.hpp"
#include "Kelo/calculator/CalculatorInputField.hpp"
#include "Kelo/calculator/CalculatorKeypadSetting.hpp"
#include "Kelo/calculator/CalculatorKeypadView.hpp"
#include "Kelo/calculator/CalculatorModel.hpp"
#include "Kelo/calculator/CalculatorResultRow.hpp"
#include "Kelo/calculator/CalculatorStyle.hpp"
#include "Kelo/kit/KeloButtons.hpp"
#include "Kelo/kit/KeloColor.hpp"
#include "Kelo/kit/KeloEnvironment.hpp"

#include <cmath>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPropertyAnimation>

namespace kelo {

namespace {

namespace Layout = CalculatorLayoutMetrics;

int px(double points) {
    // Rounds half away from zero, so 27.5 points become 28 pixels.
    return static_cast<int>(std::lround(points));
}

// A round symbol button of the input row; the symbol brightens while its card or keypad is on.
KeloIconButton* toolButton(std::string symbol, QWidget* parent) {
    auto* button =
        new KeloIconButton(std::move(symbol), CalculatorStyle::toolButtonSize, KeloIconButton::Look::plain, parent);
    button->setSymbolPointSize(CalculatorStyle::toolSymbolPoints);
    button->setSymbolWeight(SymbolImage::Weight::medium);
    return button;
}

void setToolActive(KeloIconButton* button, bool active) {
    button->setSymbolColor(active ? KeloColor::primary() : KeloColor::secondary());
}

// Fades a card in, or out and then away. A fade still running on the card
// hands over to the new one from where it is.
void fade(QWidget* card, bool in, bool reduceMotion) {
    // Without motion a fade-in does nothing beyond the caller's show, and a fade-out hides the
    // card at once and deletes it later.
    if (reduceMotion) {
        if (!in) {
            card->hide();
            card->deleteLater();
        }
        return;
    }
    // Stops earlier fades and cuts their finished handlers from the card, so an old fade cannot
    // delete the card or drop its effect once this one owns it.
    for (auto* running : card->findChildren<QPropertyAnimation*>(Qt::FindDirectChildrenOnly)) {
        QObject::disconnect(running, nullptr, card, nullptr);
        running->stop();
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(card->graphicsEffect());
    // A new effect starts at the far end, while an existing one keeps its current opacity; a card
    // closed at 0.4 while fading in fades out from 0.4.
    if (!effect) {
        effect = new QGraphicsOpacityEffect(card);
        effect->setOpacity(in ? 0.0 : 1.0);
        card->setGraphicsEffect(effect);
    }
    auto* animation = new QPropertyAnimation(effect, "opacity", card);
    animation->setDuration(CalculatorStyle::fadeMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    animation->setStartValue(effect->opacity());
    animation->setEndValue(in ? 1.0 : 0.0);
    QObject::connect(animation, &QPropertyAnimation::finished, card, [card, in] {
        if (in) {
            // The effect is removed once fully visible, so the card paints without it afterwards.
            card->setGraphicsEffect(nullptr);
        } else {
            card->deleteLater();
        }
    });
    // The animation deletes itself when it stops, whether it finishes or a later fade stops it.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

CalculatorTabView::CalculatorTabView(CalculatorModel& model, CalculatorKeypadSetting& showKeypad, QWidget* parent)
    : QWidget(parent),
      model_(&model),
      showKeypad_(&showKeypad) {
    // Grows vertically so relayout gets the full height that the keypad plan reads.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    inputRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(inputRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    inputField_ = new CalculatorInputField(model, inputRow_);
    row->addWidget(inputField_, 1);
    historyButton_ = toolButton("clock.arrow.circlepath", inputRow_);
    historyButton_->setHelpText(QStringLiteral("Histórico da sessão"));
    examplesButton_ = toolButton("questionmark.circle", inputRow_);
    examplesButton_->setHelpText(QStringLiteral("Exemplos"));
    keypadButton_ = toolButton("square.grid.3x3", inputRow_);
    for (auto* button : {historyButton_, examplesButton_, keypadButton_}) row->addWidget(button, 0, Qt::AlignVCenter);

    resultRow_ = new CalculatorResultRow(model, this);

    keypad_ = new CalculatorKeypadView(
        Layout::minKeyHeight,
        [this](const CalcKey& key) {
            if (!model_) return;
            // This tab's keypad edits this tab's field, whichever tab view was built last.
            model_->fieldBridge().claim(inputField_->textField());
            model_->pressKey(key);
        },
        this);

    connect(historyButton_, &QAbstractButton::clicked, this, [this] { toggleCard(Card::history); });
    connect(examplesButton_, &QAbstractButton::clicked, this, [this] { toggleCard(Card::examples); });
    connect(keypadButton_, &QAbstractButton::clicked, this, [this] {
        // The click only changes the shared setting; its changed signal then refreshes this view
        // and every other view of the setting.
        if (showKeypad_) showKeypad_->setWanted(!showKeypad_->wanted());
    });
    connect(&showKeypad, &CalculatorKeypadSetting::changed, this, [this] {
        refreshTools();
        relayout();
    });
    connect(&model, &CalculatorModel::historyChanged, this, &CalculatorTabView::refreshTools);

    refreshTools();
    relayout();
}

QSize CalculatorTabView::sizeHint() const {
    return {320, px(2 * Layout::verticalPadding + Layout::fieldHeight + Layout::sectionSpacing + Layout::resultHeight)};
}

void CalculatorTabView::toggleCard(Card card) {
    setCard(card_ == card ? std::nullopt : std::optional<Card>(card));
}

void CalculatorTabView::closeCard() {
    setCard(std::nullopt);
}

void CalculatorTabView::setCard(std::optional<Card> card) {
    // Asking for the card already open does nothing, so nothing is rebuilt or faded.
    if (card == card_) return;
    card_ = card;
    if (cardWidget_) {
        CalculatorCard* old = cardWidget_;
        // Cleared before the fade so that cardWidget_ only ever points at the open card; the old
        // one is deleted once its fade-out ends.
        cardWidget_ = nullptr;
        fade(old, false, KeloEnvironment::reduceMotion(this));
    }
    if (card_ && model_) {
        // Picking closes the card from inside the card's own click; the card is removed through
        // deleteLater, so it outlives the handler that triggered it.
        const auto pick = [this](const std::string& text) {
            if (model_) model_->setInput(text);
            closeCard();
        };
        if (*card_ == Card::examples) {
            cardWidget_ = new CalculatorExamplesCard(pick, this);
        } else {
            cardWidget_ = new CalculatorHistoryCard(
                *model_, pick,
                [this] {
                    if (model_) model_->clearHistory();
                    closeCard();
                },
                this);
        }
        // The card is sized and placed before it is shown, and raised so it floats over the rows
        // and keypad.
        placeCard();
        cardWidget_->show();
        cardWidget_->raise();
        fade(cardWidget_, true, KeloEnvironment::reduceMotion(this));
    }
    refreshTools();
}

void CalculatorTabView::refreshTools() {
    const bool hasHistory = model_ && !model_->history().entries().empty();
    // The history button is hidden while the history is empty.
    historyButton_->setVisible(hasHistory);
    setToolActive(historyButton_, card_ == Card::history);
    setToolActive(examplesButton_, card_ == Card::examples);
    const bool wanted = showKeypad_ && showKeypad_->wanted();
    setToolActive(keypadButton_, wanted);
    keypadButton_->setHelpText(wanted ? QStringLiteral("Esconder o teclado") : QStringLiteral("Mostrar o teclado"));
    // History changes can resize an open card, so it is placed again.
    if (cardWidget_) placeCard();
}

void CalculatorTabView::resizeEvent(QResizeEvent*) {
    relayout();
}

void CalculatorTabView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refreshTools();
    relayout();
    inputField_->focusSoon();
}

void CalculatorTabView::relayout() {
    const int w = width();
    // The plan depends on both the tab height and the keypad wish, so a height change alone can
    // show or hide the keypad.
    plan_ = Layout::plan(height(), showKeypad_ && showKeypad_->wanted());
    // Rows stack from the top: padding, field, spacing, result, spacing, then the keypad.
    int y = px(Layout::verticalPadding);
    inputRow_->setGeometry(0, y, w, px(Layout::fieldHeight));
    y += px(Layout::fieldHeight + Layout::sectionSpacing);
    resultRow_->setGeometry(0, y, w, px(Layout::resultHeight));
    y += px(Layout::resultHeight + Layout::sectionSpacing);
    keypad_->setVisible(plan_.showsKeypad);
    if (plan_.showsKeypad) {
        keypad_->setKeyHeight(plan_.keyHeight);
        // The keypad height comes from its key height and rows, not from the space left below the
        // result.
        keypad_->setGeometry(0, y, w, keypad_->heightForKeys());
    }
    placeCard();
}

void CalculatorTabView::placeCard() {
    if (!cardWidget_) return;
    cardWidget_->adjustSize();
    // Pinned to the right edge at the fixed top offset, over the tab's other contents.
    cardWidget_->move(width() - cardWidget_->width(), CalculatorStyle::cardTopOffset);
}

}  // namespace kelo
