#pragma once

#include "core/support/Date.hpp"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kelo {

class CursorModel;

// The Cursor tab: the title, the block of the model's phase, the notice and
// the final note. No state of its own: every change of the model rebuilds
// the block.
class CursorTabView final : public QWidget {
    Q_OBJECT
public:
    // `now` dates the last-read text ("lido há 5 min").
    explicit CursorTabView(CursorModel& model, QWidget* parent = nullptr, DateClock now = currentDate);

    QWidget* phaseBlock() const { return block_; }
    QLabel* noticeLabel() const { return notice_; }

private:
    void update();
    void buildBlock();

    CursorModel& model_;
    DateClock now_;
    QVBoxLayout* column_;
    QWidget* block_ = nullptr;
    QLabel* notice_;
};

}  // namespace kelo
