#pragma once

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

class QLabel;
class QPushButton;

namespace kelo {

// The one explanatory empty state of a tab: a symbol, a title, a detail and,
// when both a title and an action are given, a button. Centred in its space.
class EmptyStateView final : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(std::string symbol, std::string title, std::string detail,
                   std::optional<std::string> actionTitle = std::nullopt, std::function<void()> action = nullptr,
                   QWidget* parent = nullptr);

    const std::string& symbol() const { return symbol_; }
    QLabel* titleLabel() const { return title_; }
    QLabel* detailLabel() const { return detail_; }
    // Null unless both an action title and an action were given.
    QPushButton* actionButton() const { return button_; }

private:
    std::string symbol_;
    QLabel* title_ = nullptr;
    QLabel* detail_ = nullptr;
    QPushButton* button_ = nullptr;
};

}  // namespace kelo
