#pragma once

#include <functional>
#include <optional>
#include <QWidget>
#include <string>

class QAbstractButton;
class QLabel;

namespace kelo {

class SymbolView;

// The one explanatory empty state of a tab: a symbol, a title, a detail and,
// when both a title and an action are given, a pill button. Centred in
// whatever space it gets; the detail grows to its full height, never cut.
class EmptyStateView final : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(std::string symbol, std::string title, std::string detail,
                   std::optional<std::string> actionTitle = std::nullopt, std::function<void()> action = nullptr,
                   QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    SymbolView* symbolView() const { return symbolView_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    // Null unless both an action title and an action were given.
    QAbstractButton* actionButton() const { return button_; }

private:
    std::string symbol_;
    SymbolView* symbolView_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QAbstractButton* button_ = nullptr;
};

}  // namespace kelo
