#include "Kelo/notes/NotesEmptyState.hpp"

#include "Kelo/kit/EmptyStateView.hpp"
#include "Kelo/kit/SymbolView.hpp"

#include <QLabel>
#include <QLayout>

namespace kelo {

NotesEmptyState::NotesEmptyState(std::string symbol, std::string title, std::string detail,
                                 std::optional<std::string> actionTitle, std::function<void()> action, QWidget* parent)
    : QWidget(parent),
      view_(new EmptyStateView(std::move(symbol), std::move(title), std::move(detail), std::move(actionTitle),
                               std::move(action), this)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Outside text (a file's reason) may reach the detail: never read as markup.
    view_->titleLabel()->setTextFormat(Qt::PlainText);
    view_->detailLabel()->setTextFormat(Qt::PlainText);
    // Placed by hand: a layout of its own would answer the parent's height
    // questions in place of heightForWidth below.
    view_->setGeometry(rect());
}

bool NotesEmptyState::showsSymbol() const {
    return !view_->symbolView()->isHidden();
}

int NotesEmptyState::symbolRoom() const {
    return view_->symbolView()->sizeHint().height() + std::max(view_->layout()->spacing(), 0);
}

int NotesEmptyState::fullHeightForWidth(int width) const {
    const int shown = view_->layout()->totalHeightForWidth(width);
    return showsSymbol() ? shown : shown + symbolRoom();
}

int NotesEmptyState::heightForWidth(int width) const {
    return fullHeightForWidth(width) - symbolRoom();
}

QSize NotesEmptyState::sizeHint() const {
    const int width = view_->sizeHint().width();
    return {width, heightForWidth(width)};
}

void NotesEmptyState::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    view_->symbolView()->setVisible(height() >= fullHeightForWidth(width()));
    view_->setGeometry(rect());
}

}  // namespace kelo
