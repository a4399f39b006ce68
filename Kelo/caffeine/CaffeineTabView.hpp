#pragma once

#include <QWidget>
#include <vector>

class QLabel;

namespace kelo {

class CaffeineModel;
class KeloPillButton;
class KeloTabSelectorNamespace;
class SymbolView;
class TabChip;

// The Caffeine tab: the cup, the status line, the duration chips, the switch,
// the last error (orange) and the note.
class CaffeineTabView final : public QWidget {
    Q_OBJECT
public:
    explicit CaffeineTabView(CaffeineModel& model, QWidget* parent = nullptr);

    const std::vector<TabChip*>& durationChips() const { return chips_; }
    KeloPillButton* switchButton() const { return button_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* errorLabel() const { return error_; }

private:
    void update();

    CaffeineModel& model_;
    SymbolView* cup_;
    QLabel* status_;
    KeloTabSelectorNamespace* selector_;
    std::vector<TabChip*> chips_;
    KeloPillButton* button_;
    QLabel* error_;
};

}  // namespace kelo
