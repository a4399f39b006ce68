#pragma once

#include "Kelo/kit/KeloButtons.hpp"

#include <functional>
#include <QPointer>
#include <QWidget>
#include <string>
#include <vector>

class QVBoxLayout;

namespace kelo {

class CalculatorModel;

// The floating card at the top right of the tab: a fixed width, a dark rounded
// background, rows stacked under a small header.
class CalculatorCard : public QWidget {
    Q_OBJECT
public:
    explicit CalculatorCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    QVBoxLayout* rows() const { return rows_; }
    static QWidget* header(const QString& text, QWidget* parent);

private:
    QVBoxLayout* rows_ = nullptr;
};

// A row of text that runs an action; with `highlight`, the kit's hover fill behind it.
class CalculatorTextRowButton final : public KeloHoverButton {
    Q_OBJECT
public:
    CalculatorTextRowButton(const QString& text, const QFont& font, const QColor& color, bool highlight,
                            QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font_;
    QColor color_;
    bool highlight_;
};

// The examples card: one row per example; picking one hands it to `onPick`.
class CalculatorExamplesCard final : public CalculatorCard {
    Q_OBJECT
public:
    explicit CalculatorExamplesCard(std::function<void(const std::string&)> onPick, QWidget* parent = nullptr);
};

// The history card: the newest six calculations, each putting its expression
// back in the field or copying its result, and "Limpar".
class CalculatorHistoryCard final : public CalculatorCard {
    Q_OBJECT
public:
    static constexpr int visibleRows = 6;

    CalculatorHistoryCard(CalculatorModel& model, std::function<void(const std::string&)> onPick,
                          std::function<void()> onClear, QWidget* parent = nullptr);

    int rowCount() const { return static_cast<int>(entryButtons_.size()); }
    // The expression button and the copy button of a row, newest first.
    QAbstractButton* entryButton(int row) const { return entryButtons_.at(static_cast<std::size_t>(row)); }
    QAbstractButton* copyButton(int row) const { return copyButtons_.at(static_cast<std::size_t>(row)); }
    QAbstractButton* clearButton() const { return clear_; }

private:
    void rebuild();

    QPointer<CalculatorModel> model_;
    std::function<void(const std::string&)> onPick_;
    std::function<void()> onClear_;
    QAbstractButton* clear_ = nullptr;
    std::vector<QAbstractButton*> entryButtons_;
    std::vector<QAbstractButton*> copyButtons_;
};

}  // namespace kelo
