/*
 * Holds the calculator's shared line, history and copy flash, and runs the keypad, commit and copy
 * operations on them. pressKey reads the current edit state from the field bridge, applies the
 * key, writes the result to the field and then to the model's line. Copies go to the injected or
 * system pasteboard and start a flash whose expiry is scheduled through the environment's runner,
 * which tests replace with a fake clock and queue.
 */
#include "Kelo/calculator/CalculatorModel.hpp"

#include "Kelo/platform/Pasteboard.hpp"

#include "core/calculator/CalcCopyPlan.hpp"
#include "core/calculator/CalculatorEngine.hpp"
#include "core/calculator/CalculatorKeypad.hpp"
#include "core/text/NumberText.hpp"

#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace kelo {

CalculatorModel::CalculatorModel(QObject* parent) : CalculatorModel(Environment{}, parent) {}

CalculatorModel::CalculatorModel(Environment environment, QObject* parent)
    : QObject(parent),
      env_(std::move(environment)) {
    // The default runner ties each timer to this model, so Qt drops a job whose model has been
    // destroyed.
    if (!env_.now) env_.now = currentDate;
    if (!env_.runAfter) {
        env_.runAfter = [this](std::chrono::milliseconds delay, std::function<void()> job) {
            QTimer::singleShot(delay, this, std::move(job));
        };
    }
}

void CalculatorModel::setInput(std::string input) {
    if (input == input_) return;
    input_ = std::move(input);
    emit inputChanged();
}

void CalculatorModel::commit() {
    // record decides whether anything is kept: the tests show an error or a blank line ("1/0", "
    // ") and a repeated commit of the same line add nothing and emit nothing.
    if (history_.record(input_, CalculatorEngine::evaluate(input_))) emit historyChanged();
}

void CalculatorModel::clearHistory() {
    // An already empty history emits no signal.
    if (history_.entries().empty()) return;
    history_.clear();
    emit historyChanged();
}

void CalculatorModel::pressKey(const CalcKey& key) {
    const CalcKeyResult result = CalculatorKeypad::apply(key, fieldBridge_.currentState(input_));
    // The field is written before setInput, so when inputChanged reaches syncFromModel the field
    // already matches and keeps the caret the key set.
    fieldBridge_.apply(result.state);
    setInput(result.state.text);
    // Committing after setInput records the line the key produced: "12,5×2" then equals records
    // 25.
    if (result.confirms) commit();
}

void CalculatorModel::copy(const std::string& text) {
    // A calculator result is not worth a place in any clipboard history.
    Pasteboard& pasteboard = env_.pasteboard ? *env_.pasteboard : Pasteboard::system();
    pasteboard.writeText(text, {.transient = true});
    // Each copy gets a fresh token, which the expiry job below carries.
    const auto token = copyFlash_.begin(text, env_.now());
    emit copyFlashChanged();
    // A weak pointer, because an injected runner may call the job after the model is gone.
    QPointer<CalculatorModel> self(this);
    env_.runAfter(std::chrono::duration_cast<std::chrono::milliseconds>(CopyFlash<std::string>::duration),
                  [self, token] {
                      if (!self) return;
                      Q_ASSERT(QThread::currentThread() == self->thread());
                      // An older copy's expiry finds a newer token and leaves that flash alone.
                      if (self->copyFlash_.expire(token)) emit self->copyFlashChanged();
                  });
}

bool CalculatorModel::copyResultWhenNoSelection(int selectionLength) {
    // The line is evaluated afresh, so the copied value matches the line as currently typed.
    const CalcOutcome outcome = CalculatorEngine::evaluate(input_);
    std::optional<std::string> resultText;
    if (const CalcResult* result = outcome.result()) resultText = result->text;
    const CalcCopyPlan plan = CalcCopyPlan::decide(selectionLength, resultText);
    // Any plan other than a result, such as a selection or a line with no result, returns false so
    // the field copies instead.
    if (plan.kind != CalcCopyPlan::Kind::result) return false;
    copy(plan.text);
    return true;
}

bool CalculatorModel::isCopied(const std::string& text) const {
    return copyFlash_.isActive(text, env_.now());
}

std::string CalculatorModel::diagnosticText() const {
    // Built from the active flag and the history size alone; the current line does not appear.
    return std::string(active_ ? "ligada" : "desligada") +
           "; histórico da sessão: " + text::formatInteger(static_cast<std::int64_t>(history_.entries().size())) +
           " conta(s) (só em memória)";
}

}  // namespace kelo
