#pragma once

#include "core/calculator/CalcHistory.hpp"
#include "core/calculator/CalcKey.hpp"
#include "core/support/CopyFlash.hpp"
#include "core/support/Date.hpp"
#include "Kelo/calculator/CalculatorFieldBridge.hpp"

#include <chrono>
#include <functional>
#include <QObject>
#include <string>

namespace kelo {

class Pasteboard;

// The calculator's state for the whole process: the line being typed, the
// session history and the "copied" flash. Every tab view shows this one model.
// Main thread only.
class CalculatorModel final : public QObject {
    Q_OBJECT
public:
    // Runs a job on the main thread after a delay.
    using DelayedRunner = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

    struct Environment {
        DateClock now = currentDate;
        // Empty: a single-shot timer on this model.
        DelayedRunner runAfter;
        // Null: the desktop's clipboard.
        Pasteboard* pasteboard = nullptr;
    };

    explicit CalculatorModel(QObject* parent = nullptr);
    explicit CalculatorModel(Environment environment, QObject* parent = nullptr);

    const std::string& input() const { return input_; }
    void setInput(std::string input);
    const CalcHistory& history() const { return history_; }
    const CopyFlash<std::string>& copyFlash() const { return copyFlash_; }
    bool active() const { return active_; }
    void setActive(bool active) { active_ = active; }
    CalculatorFieldBridge& fieldBridge() { return fieldBridge_; }

    // Adds the current line's result to the history; the line stays as it is.
    void commit();
    // Empties the history; ids keep growing.
    void clearHistory();
    // One keypad key at the field's caret; "=" also commits.
    void pressKey(const CalcKey& key);
    // Puts `text` on the clipboard, marked so clipboard histories skip it, and flashes it for a second.
    void copy(const std::string& text);
    // Copy with nothing selected in the field: copies the current result and
    // returns true; returns false when there is a selection or no result, and
    // the field's ordinary copy runs instead.
    bool copyResultWhenNoSelection(int selectionLength);
    // Whether `text` is the one flashing right now.
    bool isCopied(const std::string& text) const;
    // "ligada; histórico da sessão: 3 conta(s) (só em memória)".
    std::string diagnosticText() const;

signals:
    void inputChanged();
    void historyChanged();
    void copyFlashChanged();

private:
    Environment env_;
    std::string input_;
    CalcHistory history_;
    CopyFlash<std::string> copyFlash_;
    bool active_ = false;
    CalculatorFieldBridge fieldBridge_;
};

}  // namespace kelo
